// The data manager's construction and teardown, the language with its font, localized texts, the
// money format and the data-table readers.
#include "data/DataMgr.h"

#include <cassert>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/ZoDataBase.h"
#include "frame/ZoSound.h"
#include "host/HostBridge.h"
#include "services/CheckAchieve.h"
#include "services/CheckLeaderboard.h"

DataMgr* g_pDataMgr = nullptr;

namespace {

constexpr const char* kGameFont = "fonts/PoetsenOne-Regular.ttf";
constexpr const char* kSystemFamily = "Arial";

struct stLanguage {
    int code;
    const char* font;
    bool systemFont;
    const char* imageTag;
    int slot;  // text slot 1 to 15 of the text tables
};

const stLanguage kLanguages[] = {
    {0, kGameFont, false, "en", 1},
    {2, kSystemFamily, true, "cn", 15},
    {3, kSystemFamily, true, "tw", 14},
    {4, kGameFont, false, "fr", 5},
    {5, kGameFont, false, "it", 8},
    {6, kGameFont, false, "de", 4},
    {7, kGameFont, false, "es", 7},
    {9, "fonts/arial.ttf", false, "ru", 9},
    {10, "fonts/NanumGothicExtraBold.ttf", false, "ko", 2},
    {11, kSystemFamily, true, "jp", 3},
    {13, kGameFont, false, "pt", 6},
    {22, kGameFont, false, "in", 11},
    {23, kSystemFamily, true, "th", 10},
    {24, kGameFont, false, "ms", 13},
    {26, "fonts/arial.ttf", false, "vi", 12},
};

// Every code the table does not name reads as English.
const stLanguage& LanguageOf(int code) {
    for (const stLanguage& lang : kLanguages) {
        if (lang.code == code) return lang;
    }
    return kLanguages[0];
}

// Offsets of the fifteen text slots in the short and long text records; the Thai slot (10) is
// wider than the others.
struct stTextSlots {
    int width;       // record width
    int offset[15];  // slot 1 to 15
};

constexpr stTextSlots kShortSlots = {980, {4, 68, 132, 196, 260, 324, 388, 452, 516, 580, 660, 724, 788, 852, 916}};
constexpr stTextSlots kLongSlots = {
    5644, {4, 364, 724, 1084, 1444, 1804, 2164, 2524, 2884, 3244, 3844, 4204, 4564, 4924, 5284}};

struct stTableFile {
    std::unique_ptr<ZoDataBase> DataMgr::*table;
    const char* file;
    int width;
};

const stTableFile kTables[] = {
    {&DataMgr::btnMissionTable, "data/btn_mission.data", 8},
    {&DataMgr::shortStringTable, "data/short_string.data", kShortSlots.width},
    {&DataMgr::longStringTable, "data/long_string.data", kLongSlots.width},
    {&DataMgr::boxTable, "data/box.data", 8},
    {&DataMgr::helpTable, "data/help.data", 28},
    {&DataMgr::tutorialTable, "data/tutorial.data", 3122},
    {&DataMgr::bezierBreakTable, "data/bezier_break.data", 40},
    {&DataMgr::bezierGoldTable, "data/bezier_gold.data", 40},
    {&DataMgr::bezierBottleTable, "data/bezier_bottle.data", 40},
    {&DataMgr::achieveTable, "data/achieve.data", 140},
    {&DataMgr::leaderTable, "data/leader.data", 136},
};

// Splits "ll_Ssss_RR" (or with '-') into lower-case parts.
std::vector<std::string> LocaleParts(const std::string& locale) {
    std::vector<std::string> parts(1);
    for (char c : locale) {
        if (c == '_' || c == '-') {
            parts.emplace_back();
        } else {
            parts.back().push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return parts;
}

}  // namespace

int DataMgr::sLanguageFromLocale(const std::string& locale) {
    const std::vector<std::string> parts = LocaleParts(locale);
    const std::string& lang = parts[0];
    if (lang == "zh") {
        for (size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] == "tw" || parts[i] == "hant") return 3;
        }
        return 2;
    }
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
    g_pDataMgr = this;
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
    const bool hadProgress = LoadDataJsonFile();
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
    for (const stTableFile& entry : kTables) (this->*entry.table).reset();
    delete g_pSound;
    g_pSound = nullptr;
}

void DataMgr::SetLanguage(int code) {
    const stLanguage& lang = LanguageOf(code);
    language = lang.code;
    useSystemFont = lang.systemFont;
    std::snprintf(fontName, sizeof fontName, "%s", lang.font);
}

void DataMgr::LoadTables() {
    for (const stTableFile& entry : kTables) {
        auto table = std::make_unique<ZoDataBase>();
        table->init(entry.file, entry.width, false);
        this->*entry.table = std::move(table);
    }
}

const char* DataMgr::TextOf(const ZoDataBase* table, int id, bool longText) const {
    const unsigned char* record = table ? table->GetIndex(id) : nullptr;
    if (!record) return "";
    const stTextSlots& slots = longText ? kLongSlots : kShortSlots;
    return reinterpret_cast<const char*>(record + slots.offset[LanguageOf(language).slot - 1]);
}

const char* DataMgr::GetShortString(int id) const { return TextOf(shortStringTable.get(), id, false); }

const char* DataMgr::GetLongString(int id) const { return TextOf(longStringTable.get(), id, true); }

const char* DataMgr::GetLangaueText() const { return LanguageOf(language).imageTag; }

const char* DataMgr::GetNumberFontName() const { return kGameFont; }

const char* DataMgr::ConvertMoneyString(int amount) {
    const int n = amount;
    if (n < 1000) {
        std::snprintf(textBuffer, sizeof textBuffer, "%d", n);
    } else if (n < 1000000) {
        std::snprintf(textBuffer, sizeof textBuffer, "%d,%03d", n / 1000, n % 1000);
    } else if (n < 1000000000) {
        std::snprintf(textBuffer, sizeof textBuffer, "%d,%03d,%03d", n / 1000000, (n / 1000) % 1000, n % 1000);
    } else {
        std::snprintf(textBuffer, sizeof textBuffer, "%d,%03d,%03d,%03d", n / 1000000000, (n / 1000000) % 1000,
                      (n / 1000) % 1000, n % 1000);
    }
    return textBuffer;
}
