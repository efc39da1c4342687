#pragma once
// Record layouts of the packaged data tables under "data/": widths, field offsets and read-only
// views over a record's bytes. These are file formats: the asset packer (tools/pack) writes exactly
// these layouts (little-endian 32-bit integers, zero-terminated UTF-8 texts in fixed-width slots).
//
// Records are not aligned (the tutorial record is 3122 bytes wide), so every integer is read through
// ReadLE32, never through a cast. A view holds a pointer into its table's buffer and stays valid for
// the table's life; a null view (IsNull) stands for a missing record. Text slots are zero-terminated
// by the table loader, so a slot's text never runs past its slot.
//
// Header only, no engine dependency: the packer includes it too.
#include <cstdint>
#include <cstring>

inline int32_t ReadLE32(const unsigned char* p) {
    unsigned char b[4];
    std::memcpy(b, p, 4);
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

inline void WriteLE32(unsigned char* p, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::memcpy(p, b, 4);
}

// ---- Text slots ---------------------------------------------------------------------------------

constexpr int kLanguageSlots = 15;

// The three record kinds that carry a text in every language.
enum eTEXT_TABLE { TEXT_SHORT = 0, TEXT_LONG = 1, TEXT_TUTORIAL = 2 };

// Slot order: English, Korean, Japanese, German, French, Portuguese, Spanish, Italian, Russian, Thai,
// Indonesian, Vietnamese, Malay, Chinese traditional, Chinese simplified. The Thai slot is wider.
constexpr int kThaiSlot = 9;
constexpr int kTextBase[3] = {4, 4, 92};
constexpr int kTextWidth[3] = {64, 360, 200};
constexpr int kThaiWidth[3] = {80, 600, 230};

constexpr int TextSlotWidth(eTEXT_TABLE table, int slot) {
    return slot == kThaiSlot ? kThaiWidth[table] : kTextWidth[table];
}

constexpr int TextSlotOffset(eTEXT_TABLE table, int slot) {
    return kTextBase[table] + slot * kTextWidth[table] +
           (slot > kThaiSlot ? kThaiWidth[table] - kTextWidth[table] : 0);
}

// The slot (0 to 14) of a language code; English's slot for every code without one of its own.
constexpr int TextSlotOfLanguage(int languageCode) {
    switch (languageCode) {
        case 10:
            return 1;  // Korean
        case 11:
            return 2;  // Japanese
        case 6:
            return 3;  // German
        case 4:
            return 4;  // French
        case 13:
            return 5;  // Portuguese
        case 7:
            return 6;  // Spanish
        case 5:
            return 7;  // Italian
        case 9:
            return 8;  // Russian
        case 23:
            return 9;  // Thai
        case 22:
            return 10;  // Indonesian
        case 26:
            return 11;  // Vietnamese
        case 24:
            return 12;  // Malay
        case 3:
            return 13;  // Chinese, traditional
        case 2:
            return 14;  // Chinese, simplified
        default:
            return 0;  // English and every other code
    }
}

// ---- Record views -------------------------------------------------------------------------------

class RecordView {
public:
    explicit RecordView(const unsigned char* record = nullptr) : m_pRecord(record) {}
    bool IsNull() const { return m_pRecord == nullptr; }
    explicit operator bool() const { return m_pRecord != nullptr; }
    const unsigned char* Data() const { return m_pRecord; }
    // REQUIRES: not null.
    int32_t Key() const { return ReadLE32(m_pRecord); }

protected:
    int32_t Int(int offset) const { return ReadLE32(m_pRecord + offset); }
    const char* Text(int offset) const { return reinterpret_cast<const char*>(m_pRecord + offset); }
    const unsigned char* m_pRecord;
};

// "data/btn_mission.data": the mission kind a map button shows.
class stBtnMission : public RecordView {
public:
    static constexpr int kWidth = 8;
    using RecordView::RecordView;
    int32_t Level() const { return Key(); }
    int32_t Kind() const { return Int(4); }  // raw; the reader maps values outside 0..14 to 0
};

// "data/box.data": gift box gold of a map button.
class stBoxData : public RecordView {
public:
    static constexpr int kWidth = 8;
    using RecordView::RecordView;
    int32_t Level() const { return Key(); }
    int32_t Gold() const { return Int(4); }
};

// "data/short_string.data" and "data/long_string.data": one text in fifteen languages.
class stTextRecord : public RecordView {
public:
    static constexpr int kShortWidth = 980;
    static constexpr int kLongWidth = 5644;
    stTextRecord(const unsigned char* record, eTEXT_TABLE table) : RecordView(record), m_eTable(table) {}
    int32_t Id() const { return Key(); }
    // REQUIRES: slot 0 to 14.
    const char* Text(int slot) const { return RecordView::Text(TextSlotOffset(m_eTable, slot)); }

private:
    eTEXT_TABLE m_eTable;
};

// "data/help.data": one entry of the help page.
class stHelp : public RecordView {
public:
    static constexpr int kWidth = 28;
    enum { KIND_IMAGE = 1, KIND_TEXT = 2 };
    using RecordView::RecordView;
    int32_t Entry() const { return Key(); }
    int32_t Kind() const { return Int(4); }
    int32_t Value() const { return Int(8); }  // picture number ("help/help_%02d.png") or long text id
    int32_t TextHeight() const { return Int(12); }
    int32_t ColorStyle() const { return Int(16); }
    int32_t FontSize() const { return Int(20); }
    int32_t Gap() const { return Int(24); }
};

// "data/tutorial.data": one tutorial step.
class stTutorial : public RecordView {
public:
    static constexpr int kWidth = 3122;
    static constexpr int kCellListOffset = 24;
    static constexpr int kCellListWidth = 60;
    using RecordView::RecordView;
    int32_t Id() const { return Key(); }
    int32_t Level() const { return Int(4); }
    int32_t NextId() const { return Int(8); }
    int32_t HandKind() const { return Int(12); }
    int32_t Target() const { return Int(16); }
    int32_t CellMode() const { return Int(20); }
    // Cell ids (y * 9 + x) separated by commas; "" for none.
    const char* CellList() const { return RecordView::Text(kCellListOffset); }
    int32_t FingerCell() const { return Int(84); }
    // REQUIRES: slot 0 to 14.
    const char* Text(int slot) const { return RecordView::Text(TextSlotOffset(TEXT_TUTORIAL, slot)); }
};

// "data/bezier_break.data", "data/bezier_gold.data", "data/bezier_bottle.data": a fragment's path.
// Points are relative to the start, in points; times in milliseconds.
class stBezierData : public RecordView {
public:
    static constexpr int kWidth = 40;
    using RecordView::RecordView;
    int32_t Number() const { return Key(); }
    int32_t Control1X() const { return Int(4); }
    int32_t Control1Y() const { return Int(8); }
    int32_t Control2X() const { return Int(12); }
    int32_t Control2Y() const { return Int(16); }
    int32_t EndX() const { return Int(20); }
    int32_t EndY() const { return Int(24); }
    int32_t Rotation() const { return Int(28); }
    int32_t FlightTime() const { return Int(32); }
    int32_t FadeTime() const { return Int(36); }
};

// "data/achieve.data": an achievement.
class stAchieveData : public RecordView {
public:
    static constexpr int kWidth = 140;
    static constexpr int kGameIdOffset = 36;
    static constexpr int kGameIdWidth = 96;
    using RecordView::RecordView;
    int32_t Number() const { return Key(); }
    const char* GameId() const { return RecordView::Text(kGameIdOffset); }
    int32_t Kind() const { return Int(132); }
    int32_t Threshold() const { return Int(136); }
};

// "data/leader.data": a leaderboard (board numbers 1 to 3).
class stLeaderBoardData : public RecordView {
public:
    static constexpr int kWidth = 136;
    static constexpr int kGameIdOffset = 36;
    static constexpr int kGameIdWidth = 100;
    using RecordView::RecordView;
    int32_t Number() const { return Key(); }
    const char* GameId() const { return RecordView::Text(kGameIdOffset); }
};

// ---- The tables ---------------------------------------------------------------------------------

struct stTableFile {
    const char* name;  // packaged path
    int width;
};

// The eleven tables, in the order the data manager loads them.
constexpr int kTableCount = 11;
constexpr stTableFile kTableFiles[kTableCount] = {
    {"data/btn_mission.data", stBtnMission::kWidth},
    {"data/short_string.data", stTextRecord::kShortWidth},
    {"data/long_string.data", stTextRecord::kLongWidth},
    {"data/box.data", stBoxData::kWidth},
    {"data/help.data", stHelp::kWidth},
    {"data/tutorial.data", stTutorial::kWidth},
    {"data/bezier_break.data", stBezierData::kWidth},
    {"data/bezier_gold.data", stBezierData::kWidth},
    {"data/bezier_bottle.data", stBezierData::kWidth},
    {"data/achieve.data", stAchieveData::kWidth},
    {"data/leader.data", stLeaderBoardData::kWidth},
};

// A zero-terminated text field of a record.
struct stTextSlot {
    int offset;
    int width;
};

// The text fields of a record of the given width (the widths of the text-bearing kinds all differ).
// Writes at most `max` slots and returns how many the record has.
inline int TextSlotsOfRecord(int width, stTextSlot* out, int max) {
    int n = 0;
    auto add = [&](int offset, int w) {
        if (n < max) out[n] = {offset, w};
        ++n;
    };
    auto languages = [&](eTEXT_TABLE t) {
        for (int s = 0; s < kLanguageSlots; ++s) add(TextSlotOffset(t, s), TextSlotWidth(t, s));
    };
    switch (width) {
        case stTextRecord::kShortWidth:
            languages(TEXT_SHORT);
            break;
        case stTextRecord::kLongWidth:
            languages(TEXT_LONG);
            break;
        case stTutorial::kWidth:
            add(stTutorial::kCellListOffset, stTutorial::kCellListWidth);
            languages(TEXT_TUTORIAL);
            break;
        case stAchieveData::kWidth:
            add(stAchieveData::kGameIdOffset, stAchieveData::kGameIdWidth);
            break;
        case stLeaderBoardData::kWidth:
            add(stLeaderBoardData::kGameIdOffset, stLeaderBoardData::kGameIdWidth);
            break;
        default:
            break;
    }
    return n;
}

constexpr int kMaxTextSlots = kLanguageSlots + 1;
