#pragma once
// The bounds on waits for things that may never come: the one place to tune them. Each fallback
// fires once; a late real event then only does what it does outside the wait.

namespace timecaps {

// The intro waits this long for the host's consent region status, then shows the consent scene.
constexpr float kConsentAnswerSeconds = 10.0f;
// The quit waits this long for the saves to reach the disk, then ends anyway (one error line).
constexpr float kQuitSaveWaitSeconds = 5.0f;

// A full-screen ad whose close never comes is closed this long after its show.
constexpr float kAdCloseSeconds = 120.0f;
// A sign-in screen that never answers counts as signed out after this long.
constexpr float kSignInSeconds = 30.0f;
// A cloud save or read that never answers fails after this long; the settings popup's cloud flow
// (sign-in and read, or save) gives up after it as well, and ignores the late answer.
constexpr float kCloudSeconds = 30.0f;

}  // namespace timecaps
