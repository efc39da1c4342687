#pragma once
// Addresses the build sets: the terms and privacy web pages (of the consent screen; the settings
// popup opens the same terms page), one for Korean (language 10) and one for every other language,
// and the support mail link.

namespace buildsettings {

constexpr const char* kTermsUrlKorean = "https://tovanis.example.com/terms/ko.html";
constexpr const char* kTermsUrl = "https://tovanis.example.com/terms/en.html";
constexpr const char* kPrivacyUrlKorean = "https://tovanis.example.com/privacy/ko.html";
constexpr const char* kPrivacyUrl = "https://tovanis.example.com/privacy/en.html";

}  // namespace buildsettings

namespace buildsettings {

// The settings popup's support mail link: "mailto:" address "?subject=[" subject "]".
constexpr const char* kSupportMail = "support@tovanis.example.com";
constexpr const char* kMailSubject = "Tovanis";

}  // namespace buildsettings
