#pragma once
// DataMgr: the one game-wide data object, reached through g_pDataMgr. It holds the player's
// progress, gold and boosters, the daily timer, the settings and consent values, the language and
// its font, the packaged data tables and path data, and it creates the sound layer.
//
// Other parts read and write the plain fields directly and call the operations for the rest.
// Outside input (tables, path files, save files, the key-value store, host answers) is checked:
// anything missing or out of range leaves or restores a default, never a crash.
//
// Thread rules: main thread only. Saves take a copy of the fields on the main thread and build
// their documents from that copy on the IO worker.
#include <cassert>
#include <cstdint>
#include <map>
#include <memory>

#include "data/JsonFile.h"
#include "data/LevelStore.h"
#include "data/PathData.h"
#include "data/SaveSetting.h"
#include "data/SaveSnapshot.h"
#include "data/ZoDataRecords.h"
#include "data/json98.h"

class ZoDataBase;
class CheckAchieve;
class CheckLeaderboard;

// Three booster counts seen as their own array; a view into DataMgr::boosterCount.
class BoosterCounts {
public:
    explicit BoosterCounts(int* first) : m_pFirst(first) {}
    // REQUIRES: 0 <= i < 3
    int& operator[](int i) const {
        assert(i >= 0 && i < 3);
        return m_pFirst[i];
    }
    int* data() const { return m_pFirst; }

private:
    int* m_pFirst;
};

class DataMgr {
public:
    static constexpr int kLastLevel = 840;
    static constexpr int kBoosterKinds = 6;
    static constexpr int kMaxBoosterCount = 4;
    static constexpr int64_t kDailyWait = 43200;  // seconds between two free daily rewards
    static constexpr int kNotificationId = 1;
    static constexpr const char* kProgressFileName = "/data.jenc";
    static constexpr const char* kTimeFileName = "/time.jenc";

    // Builds the whole data layer: coin path, tables, settings, consent, achievement and
    // leaderboard tables, bubble and decoration paths, progress and time files, then the sound
    // layer into g_pSound. Sets g_pDataMgr first. REQUIRES: no other DataMgr exists.
    DataMgr();
    // Clears g_pDataMgr, frees everything it made and deletes the sound layer (clearing g_pSound).
    ~DataMgr();
    DataMgr(const DataMgr&) = delete;
    DataMgr& operator=(const DataMgr&) = delete;

    // ---- Language, texts and names ----

    // Language code of a device locale ("ll", "ll_RR", "ll_Ssss", "ll_Ssss_RR"); 0 (English) for
    // every language the game does not carry.
    static int sLanguageFromLocale(const std::string& locale);

    // Text of the current language; "" when the table lacks the id. Valid for the whole run.
    const char* GetShortString(int id) const;
    const char* GetLongString(int id) const;
    // Tag of localized image names ("en", "ko", "cn", ...).
    const char* GetLangaueText() const;
    const char* GetNumberFontName() const;
    // `amount` with thousands commas, in textBuffer (valid until the next call that writes it).
    const char* ConvertMoneyString(int amount);

    // Image file names; "unknownp.png" for any argument outside a table.
    const char* GetPieceFileName(int kind, int colour) const;
    const char* GetPanelFileName(int kind, int strength) const;
    const char* GetDefaultPanelFileName(int n) const;
    const char* GetShadeFileName(int level, bool hidden) const;
    const char* GetHiddenFileName(int kind) const;
    const char* GetConveyorInOutFile(int end) const;
    // Type 1 with a special-piece index writes textBuffer.
    const char* GetMissionSpriteFileName(int type, int index);
    const char* GetGoldItemFileName() const;

    // ---- Data tables (records stay valid for the whole run; a null view when missing) ----

    int GetBtnMission(int level) const;   // mission kind 0 to 14, else 0
    int GetBoxDataGold(int level) const;  // gift box gold, 0 when none
    stTutorial GetTutorialData(int id) const;
    // The first step, in ascending id order, that opens at the start of `level`.
    stTutorial GetLevelTutorialData(int level) const;
    stBezierData GetBezierBreakData(int n) const;
    stBezierData GetBezierGoldData(int n) const;
    stBezierData GetBezierBottleData(int n) const;
    stLeaderBoardData GetLeaderBoardData(int id) const;

    // ---- Progress document and saving ----

    // Fills `doc` (a null value) with the progress document of the current fields.
    void GetSaveDataJsonString(json98::Json& doc) const;
    // Applies a document to the fields; a document without "level_state" changes nothing. Levels
    // are kept within 1 to 841, stars within 0 to 3, booster counts within 0 to 4 and the daily
    // time at 0 or more; every other value is taken as it is. The flag is not used.
    void LoadDataByJson(json98::Json& doc, bool);
    bool IsValidSaveData(json98::Json& doc) const;
    // Resets progress, gold and boosters before a cloud document is applied; keeps the daily
    // time, its video flag, the rate answer and the reminder time.
    void InitSaveData();
    // Reads the progress file; true when it had content (whatever it held). A file that could not
    // be read is never saved over in this run; one that did not load (no progress document, no
    // regular file, too large) is kept as "data.jenc.damaged" before the first save over it.
    bool LoadDataJsonFile();
    // Asks for a save of the progress file and returns at once. At most one save is being built;
    // requests meanwhile collapse into one more save, which takes the fields when it starts.
    void SaveDataJsonFile();
    // Completion of a progress save, on the main thread.
    void afterAsyncSaveData(void*);
    // The fields a progress save writes.
    stSaveSnapshot TakeSaveSnapshot() const;
    // True when every save asked for (progress, settings, time) is on disk or was dropped by the
    // writer: none requested, queued, being built or being written. Never blocks; the quit polls
    // it once per frame.
    bool IsSaveAllDone() const;

    static std::string sProgressFilePath();

    // ---- Levels, gold and boosters ----

    // Records a clear; true when the score is a new best. Does not save.
    bool ClearLevel(int level, int score, int stars, int, bool logEvent, int);
    // Records a failed attempt and saves.
    void AddLevelFailCount(int level, int);
    int GetLevelFailCount(int level) const;
    // False for a level above the unlocked one; score and stars 0 when there is no record.
    bool GetLevelScoreStar(int level, int& score, int& star) const;
    int GetGold() const { return gold; }
    // Adds (or spends, when negative) without a lower bound; clamped to the int range. Does not save.
    void AddGold(int amount);
    void SetLevleScoreStarCount(int level, int score, int stars, bool& newBest);
    void SetLevleAddFailCount(int level);

    // ---- Daily reward, reminders, new-user minutes ----

    // 1 free reward ready; in the wait: 0 video reward taken, 2 a video is ready, 3 none is.
    int GetDailyButtonStatus();
    // Seconds until the free reward; 0 when it is ready.
    int GaetDailyRewardsRemainTime() const;
    // A daily reward was paid (the caller saves).
    void SetDailyTime();
    void ShowLocalNotification(int seconds);
    void AutoShowDaily();
    bool LoadNewUserTimeFile();
    // Writes the current minute count and counts one minute on.
    void SaveNewUserTimeFile();

    static std::string sTimeFilePath();

    // ---- Settings and consent ----

    void SaveSettingFile() { setting.SaveSettingFile(); }
    // Services may start at launch: consent given, or no consent needed.
    bool IsSdkboxInitGameApplication() const { return agree || citizen == 4; }
    bool IsEuCitien() const { return citizen == 1; }
    // The host's consent region answer, on the main thread.
    void SetCitizen(int status);
    void SaveUserDefalutAgree(bool agreed);

    // ---- Path files ----

    bool LoadBezierCoinJson();
    bool LoadSplineBubbleJson();
    bool LoadSplineJson(int row);

    // ---- Fields ----

    bool useSystemFont = false;
    int language = 0;
    char fontName[64] = {};
    char textBuffer[32] = {};
    SaveSetting setting;
    bool agree = false;
    int citizen = 0;
    int unlockLevel = 1;
    int playLevel = 1;
    bool rated = false;
    int failLevel = 0;
    int failCount = 0;
    int gold = 0;
    int64_t dailyTime = 0;
    bool usedDailyByAd = false;
    int64_t likeValue = 0;
    std::map<int, std::unique_ptr<stLevelStore>> levelStores;
    // Counts by booster kind: 0 hammer, 1 cross bomb, 2 lightning, 3 to 5 the ready items.
    int boosterCount[kBoosterKinds] = {4, 4, 4, 4, 4, 4};
    BoosterCounts itemCount{boosterCount};           // kinds 0 to 2
    BoosterCounts readyItemCount{boosterCount + 3};  // kinds 3 to 5
    std::unique_ptr<CheckLeaderboard> checkLeaderboard;
    std::unique_ptr<CheckAchieve> checkAchieve;
    bool saveIdle = true;
    bool savePending = false;
    int totalStar = 0;
    std::unique_ptr<stSplineBubble> splineBubble;
    std::unique_ptr<stSpline> splines[stSpline::kRows];
    std::unique_ptr<ZoDataBase> btnMissionTable;
    std::unique_ptr<ZoDataBase> shortStringTable;
    std::unique_ptr<ZoDataBase> longStringTable;
    std::unique_ptr<ZoDataBase> boxTable;
    std::unique_ptr<ZoDataBase> helpTable;
    std::unique_ptr<ZoDataBase> tutorialTable;
    std::unique_ptr<ZoDataBase> bezierBreakTable;
    std::unique_ptr<ZoDataBase> bezierGoldTable;
    std::unique_ptr<ZoDataBase> bezierBottleTable;
    std::unique_ptr<ZoDataBase> achieveTable;
    std::unique_ptr<ZoDataBase> leaderTable;
    std::unique_ptr<stBezierCoinData> bezierCoin;
    int64_t notificationTime = 0;
    bool newUser = false;
    int newUserMinutes = 0;

private:
    // now - then in seconds, saturated (a damaged time must not overflow).
    static int64_t sElapsedSince(int64_t then);
    void SetLanguage(int code);
    void LoadTables();
    void LoadConsent();
    const char* TextOf(const ZoDataBase* table, eTEXT_TABLE kind, int id) const;

    eSAVE_LOAD m_eProgressLoad = eSAVE_LOAD::MISSING;

    // Tells this data manager's save completions from those of one that came before it.
    static int s_iInstances;
    const int m_iInstance = ++s_iInstances;
};

extern DataMgr* g_pDataMgr;
