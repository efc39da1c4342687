#pragma once
// Addresses the build sets: the consent screen's web pages, one for Korean (language 10) and one
// for every other language; the game's store page, opened after the player agreed to rate it.

namespace buildsettings {

constexpr const char* kTermsUrlKorean = "https://tovanis.example.com/terms/ko.html";
constexpr const char* kTermsUrl = "https://tovanis.example.com/terms/en.html";
constexpr const char* kPrivacyUrlKorean = "https://tovanis.example.com/privacy/ko.html";
constexpr const char* kPrivacyUrl = "https://tovanis.example.com/privacy/en.html";
constexpr const char* kStorePageUrl = "https://tovanis.example.com/store.html";

}  // namespace buildsettings
