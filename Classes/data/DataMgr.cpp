// The data manager's construction and teardown, the language with its font, localized texts and
// the money format.
#include "data/DataMgr.h"

#include <cassert>
#include <cctype>
#include <cstdio>
#include <vector>

#include "data/ZoDataBase.h"
#include "frame/ZoSound.h"
#include "host/HostBridge.h"
#include "services/CheckAchieve.h"
#include "services/CheckLeaderboard.h"

// Construction publishes the object, picks the language, then loads in dependency order: tables
// before the two checkers built on them, settings before the sound layer that takes its switches
// from them. A language code selects one row of kLanguages; that row sets the font and image tag,
// and `language` then selects the text slot in TextOf. Teardown clears the global pointer first
// and frees the tables after their users.
DataMgr* g_pDataMgr = nullptr;
int DataMgr::s_iInstances = 0;

namespace {

constexpr const char* kGameFont = "fonts/PoetsenOne-Regular.ttf";
constexpr const char* kSystemFamily = "Arial";

struct stLanguage {
    int code;
    const char* font;
    bool systemFont;
    const char* imageTag;
};

// The first row is the fallback of LanguageOf, so English has to stay on top; the other rows are
// found by code and may stand in any order.
const stLanguage kLanguages[] = {
    {0, kGameFont, false, "en"},
    {2, kSystemFamily, true, "cn"},
    {3, kSystemFamily, true, "tw"},
    {4, kGameFont, false, "fr"},
    {5, kGameFont, false, "it"},
    {6, kGameFont, false, "de"},
    {7, kGameFont, false, "es"},
    {9, "fonts/arial.ttf", false, "ru"},
    {10, "fonts/NanumGothicExtraBold.ttf", false, "ko"},
    {11, kSystemFamily, true, "jp"},
    {13, kGameFont, false, "pt"},
    {22, kGameFont, false, "in"},
    {23, kSystemFamily, true, "th"},
    {24, kGameFont, false, "ms"},
    {26, "fonts/arial.ttf", false, "vi"},
};

// Every code the table does not name reads as English.
const stLanguage& LanguageOf(int code) {
    for (const stLanguage& lang : kLanguages) {
        if (lang.code == code) return lang;
    }
    return kLanguages[0];
}

// The tables in the order they load, beside their files.
std::unique_ptr<ZoDataBase> DataMgr::*const kTableMembers[kTableCount] = {
    &DataMgr::btnMissionTable,  &DataMgr::shortStringTable, &DataMgr::longStringTable,
    &DataMgr::boxTable,         &DataMgr::helpTable,        &DataMgr::tutorialTable,
    &DataMgr::bezierBreakTable, &DataMgr::bezierGoldTable,  &DataMgr::bezierBottleTable,
    &DataMgr::achieveTable,     &DataMgr::leaderTable,
};

// Splits "ll_Ssss_RR" (or with '-') into lower-case parts.
std::vector<std::string> LocaleParts(const std::string& locale) {
    // Starts with one empty part, so parts[0] exists even for an empty locale. "zh-Hant_TW"
    // becomes "zh", "hant", "tw".
    std::vector<std::string> parts(1);
    for (char c : locale) {
        if (c == '_' || c == '-') {
            parts.emplace_back();
        } else {
            // std::tolower is undefined for negative values other than EOF, which a plain char
            // above 127 can be, hence the unsigned cast.
            parts.back().push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return parts;
}

}  // namespace

int DataMgr::sLanguageFromLocale(const std::string& locale) {
    const std::vector<std::string> parts = LocaleParts(locale);
    const std::string& lang = parts[0];
    // Chinese is the one language where the later parts count: "zh_TW" and "zh-Hant-HK" give 3,
    // while "zh_CN" and a bare "zh" give 2.
    if (lang == "zh") {
        for (size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] == "tw" || parts[i] == "hant") return 3;
        }
        return 2;
    }
    // Indonesian is listed twice because "in" is the older tag for what is now "id".
    static const struct {
        const char* tag;
        int code;
    } kCodes[] = {{"fr", 4},  {"it", 5},  {"de", 6},  {"es", 7},  {"ru", 9},  {"ko", 10}, {"ja", 11},
                  {"pt", 13}, {"in", 22}, {"id", 22}, {"th", 23}, {"ms", 24}, {"vi", 26}};
    for (const auto& entry : kCodes) {
        if (lang == entry.tag) return entry.code;
    }
    return 0;
}

DataMgr::DataMgr() {
    assert(g_pDataMgr == nullptr);
    // Set before anything loads, so code called from the loaders can already reach the object;
    // fields filled further down still hold their defaults then.
    g_pDataMgr = this;
    // Comes before LoadConsent because SetCitizen, which takes the host's answer, chooses between
    // two statuses by `language`.
    SetLanguage(sLanguageFromLocale(host::bridge()->deviceLocale()));

    bezierCoin = std::make_unique<stBezierCoinData>();
    LoadBezierCoinJson();
    LoadTables();
    setting.LoadSettingFile();
    LoadConsent();
    checkAchieve = std::make_unique<CheckAchieve>(*achieveTable);
    checkLeaderboard = std::make_unique<CheckLeaderboard>(*leaderTable);
    splineBubble = std::make_unique<stSplineBubble>();
    LoadSplineBubbleJson();
    for (int row = 0; row < stSpline::kRows; ++row) {
        splines[row] = std::make_unique<stSpline>();
        LoadSplineJson(row);
    }

    newUser = false;
    newUserMinutes = 0;
    // A progress file that is there but did not load still means a returning player.
    const bool hadProgress = LoadDataJsonFile() || m_eProgressLoad != eSAVE_LOAD::MISSING;
    const bool hadTime = LoadNewUserTimeFile();
    // A player from before the minute counter existed is never new.
    newUser = newUserMinutes <= 59 && !(hadProgress && !hadTime);

    g_pSound = new ZoSound();
    g_pSound->OnOff(setting.fx);
    g_pSound->OnOffBG(setting.bgm);
}

DataMgr::~DataMgr() {
    g_pDataMgr = nullptr;
    levelStores.clear();
    bezierCoin.reset();
    splineBubble.reset();
    for (auto& row : splines) row.reset();
    checkAchieve.reset();
    checkLeaderboard.reset();
    // Freed after checkAchieve and checkLeaderboard, which were constructed from references to two
    // of these tables.
    for (auto member : kTableMembers) (this->*member).reset();
    delete g_pSound;
    g_pSound = nullptr;
}

void DataMgr::SetLanguage(int code) {
    const stLanguage& lang = LanguageOf(code);
    // Stores the row's code, not the argument: an unlisted code such as 1 leaves 0 here, so text,
    // font and image tag agree.
    language = lang.code;
    useSystemFont = lang.systemFont;
    std::snprintf(fontName, sizeof fontName, "%s", lang.font);
}

void DataMgr::LoadTables() {
    // The index pairs kTableFiles[i] with kTableMembers[i], so both lists must keep the same order
    // or a file lands in another table's member.
    for (int i = 0; i < kTableCount; ++i) {
        auto table = std::make_unique<ZoDataBase>();
        table->init(kTableFiles[i].name, kTableFiles[i].width, false);
        this->*kTableMembers[i] = std::move(table);
    }
}

const char* DataMgr::TextOf(const ZoDataBase* table, eTEXT_TABLE kind, int id) const {
    const stTextRecord record(table ? table->GetIndex(id) : nullptr, kind);
    return record ? record.Text(TextSlotOfLanguage(language)) : "";
}

const char* DataMgr::GetShortString(int id) const { return TextOf(shortStringTable.get(), TEXT_SHORT, id); }

const char* DataMgr::GetLongString(int id) const { return TextOf(longStringTable.get(), TEXT_LONG, id); }

const char* DataMgr::GetLangaueText() const { return LanguageOf(language).imageTag; }

const char* DataMgr::GetNumberFontName() const { return kGameFont; }

const char* DataMgr::ConvertMoneyString(int amount) {
    const int n = amount;
    if (n < 1000) {
        std::snprintf(textBuffer, sizeof textBuffer, "%d", n);
    } else if (n < 1000000) {
        // The lower groups are padded to three digits: 1005 splits into 1 and 5 and must read
        // "1,005".
        std::snprintf(textBuffer, sizeof textBuffer, "%d,%03d", n / 1000, n % 1000);
    } else if (n < 1000000000) {
        std::snprintf(textBuffer, sizeof textBuffer, "%d,%03d,%03d", n / 1000000, (n / 1000) % 1000,
                      n % 1000);
    } else {
        // Four groups cover the whole int range; the largest value, "2,147,483,647", takes 13
        // characters of the buffer.
        std::snprintf(textBuffer, sizeof textBuffer, "%d,%03d,%03d,%03d", n / 1000000000,
                      (n / 1000000) % 1000, (n / 1000) % 1000, n % 1000);
    }
    return textBuffer;
}
