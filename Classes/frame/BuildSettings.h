#pragma once
// Addresses the build sets: the consent screen's web pages (the settings popup opens the same
// terms page), one for Korean (language 10) and one for every other language; the game's store
// page, opened after the player agreed to rate it; and the settings popup's support mail link.

namespace buildsettings {

constexpr const char* kTermsUrlKorean = "https://tovanis.example.com/terms/ko.html";
constexpr const char* kTermsUrl = "https://tovanis.example.com/terms/en.html";
constexpr const char* kPrivacyUrlKorean = "https://tovanis.example.com/privacy/ko.html";
constexpr const char* kPrivacyUrl = "https://tovanis.example.com/privacy/en.html";
constexpr const char* kStorePageUrl = "https://tovanis.example.com/store.html";

}  // namespace buildsettings

namespace buildsettings {

// The settings popup's support mail link: "mailto:" address "?subject=[" subject "]".
constexpr const char* kSupportMail = "support@tovanis.example.com";
constexpr const char* kMailSubject = "Tovanis";

}  // namespace buildsettings
