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

// ---- Fields ------------------------------------------------------------------------------------

// One field of a record: its column name in the packer's table sources, its offset and width. A
// text field holds a zero-terminated text of at most width - 1 bytes; an integer field is 4 bytes.
struct stField {
    const char* name;
    int offset;
    int width;
    bool text;
};

constexpr stField IntField(const char* name, int offset) { return {name, offset, 4, false}; }
constexpr stField TextField(const char* name, int offset, int width) { return {name, offset, width, true}; }

// Every record starts with its key.
constexpr stField kKeyField = IntField("key", 0);

// Column names of the fifteen language slots, in slot order (ISO 639-1 codes; the two Chinese
// scripts spelled out).
constexpr const char* kLanguageNames[kLanguageSlots] = {"en", "ko", "ja", "de", "fr", "pt",    "es",   "it",
                                                        "ru", "th", "id", "vi", "ms", "zh_tw", "zh_cn"};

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
    int32_t Int(const stField& field) const { return ReadLE32(m_pRecord + field.offset); }
    const char* Text(int offset) const { return reinterpret_cast<const char*>(m_pRecord + offset); }
    const char* Text(const stField& field) const { return Text(field.offset); }
    const unsigned char* m_pRecord;
};

// "data/btn_mission.data": the mission kind a map button shows.
class stBtnMission : public RecordView {
public:
    static constexpr int kWidth = 8;
    static constexpr stField kKind = IntField("kind", 4);
    static constexpr stField kFields[] = {kKeyField, kKind};
    using RecordView::RecordView;
    int32_t Level() const { return Key(); }
    int32_t Kind() const { return Int(kKind); }  // raw; the reader maps values outside 0..14 to 0
};

// "data/box.data": gift box gold of a map button.
class stBoxData : public RecordView {
public:
    static constexpr int kWidth = 8;
    static constexpr stField kGold = IntField("gold", 4);
    static constexpr stField kFields[] = {kKeyField, kGold};
    using RecordView::RecordView;
    int32_t Level() const { return Key(); }
    int32_t Gold() const { return Int(kGold); }
};

// "data/short_string.data" and "data/long_string.data": one text in fifteen languages.
class stTextRecord : public RecordView {
public:
    static constexpr int kShortWidth = 980;
    static constexpr int kLongWidth = 5644;
    static constexpr stField kFields[] = {kKeyField};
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
    static constexpr stField kKind = IntField("kind", 4);
    static constexpr stField kValue = IntField("value", 8);  // picture number or long text id
    static constexpr stField kHeight = IntField("height", 12);
    static constexpr stField kStyle = IntField("style", 16);
    static constexpr stField kSize = IntField("size", 20);
    static constexpr stField kGap = IntField("gap", 24);
    static constexpr stField kFields[] = {kKeyField, kKind, kValue, kHeight, kStyle, kSize, kGap};
    using RecordView::RecordView;
    int32_t Entry() const { return Key(); }
    int32_t Kind() const { return Int(kKind); }
    int32_t Value() const { return Int(kValue); }  // picture number ("help/help_%02d.png") or long text id
    int32_t TextHeight() const { return Int(kHeight); }
    int32_t ColorStyle() const { return Int(kStyle); }
    int32_t FontSize() const { return Int(kSize); }
    int32_t Gap() const { return Int(kGap); }
};

// "data/tutorial.data": one tutorial step.
class stTutorial : public RecordView {
public:
    static constexpr int kWidth = 3122;
    static constexpr stField kLevel = IntField("level", 4);
    static constexpr stField kNext = IntField("next", 8);
    static constexpr stField kHand = IntField("hand", 12);
    static constexpr stField kTarget = IntField("target", 16);
    static constexpr stField kCellMode = IntField("cell_mode", 20);
    static constexpr stField kCells = TextField("cells", 24, 60);
    static constexpr stField kFinger = IntField("finger", 84);
    static constexpr stField kFields[] = {kKeyField, kLevel,    kNext,  kHand,
                                          kTarget,   kCellMode, kCells, kFinger};
    using RecordView::RecordView;
    int32_t Id() const { return Key(); }
    int32_t Level() const { return Int(kLevel); }
    int32_t NextId() const { return Int(kNext); }
    int32_t HandKind() const { return Int(kHand); }
    int32_t Target() const { return Int(kTarget); }
    int32_t CellMode() const { return Int(kCellMode); }
    // Cell ids (y * 9 + x) separated by commas; "" for none.
    const char* CellList() const { return RecordView::Text(kCells); }
    int32_t FingerCell() const { return Int(kFinger); }
    // REQUIRES: slot 0 to 14.
    const char* Text(int slot) const { return RecordView::Text(TextSlotOffset(TEXT_TUTORIAL, slot)); }
};

// "data/bezier_break.data", "data/bezier_gold.data", "data/bezier_bottle.data": a fragment's path.
// Points are relative to the start, in points; times in milliseconds.
class stBezierData : public RecordView {
public:
    static constexpr int kWidth = 40;
    static constexpr stField kControl1X = IntField("c1x", 4);
    static constexpr stField kControl1Y = IntField("c1y", 8);
    static constexpr stField kControl2X = IntField("c2x", 12);
    static constexpr stField kControl2Y = IntField("c2y", 16);
    static constexpr stField kEndX = IntField("ex", 20);
    static constexpr stField kEndY = IntField("ey", 24);
    static constexpr stField kRotation = IntField("rotation", 28);
    static constexpr stField kTime = IntField("time", 32);
    static constexpr stField kFade = IntField("fade", 36);
    static constexpr stField kFields[] = {kKeyField, kControl1X, kControl1Y, kControl2X, kControl2Y,
                                          kEndX,     kEndY,      kRotation,  kTime,      kFade};
    using RecordView::RecordView;
    int32_t Number() const { return Key(); }
    int32_t Control1X() const { return Int(kControl1X); }
    int32_t Control1Y() const { return Int(kControl1Y); }
    int32_t Control2X() const { return Int(kControl2X); }
    int32_t Control2Y() const { return Int(kControl2Y); }
    int32_t EndX() const { return Int(kEndX); }
    int32_t EndY() const { return Int(kEndY); }
    int32_t Rotation() const { return Int(kRotation); }
    int32_t FlightTime() const { return Int(kTime); }
    int32_t FadeTime() const { return Int(kFade); }
};

// "data/achieve.data": an achievement.
class stAchieveData : public RecordView {
public:
    static constexpr int kWidth = 140;
    static constexpr stField kGameId = TextField("game_id", 36, 96);
    static constexpr stField kKind = IntField("kind", 132);
    static constexpr stField kThreshold = IntField("threshold", 136);
    static constexpr stField kFields[] = {kKeyField, kGameId, kKind, kThreshold};
    using RecordView::RecordView;
    int32_t Number() const { return Key(); }
    const char* GameId() const { return RecordView::Text(kGameId); }
    int32_t Kind() const { return Int(kKind); }
    int32_t Threshold() const { return Int(kThreshold); }
};

// "data/leader.data": a leaderboard (board numbers 1 to 3).
class stLeaderBoardData : public RecordView {
public:
    static constexpr int kWidth = 136;
    static constexpr stField kGameId = TextField("game_id", 36, 100);
    static constexpr stField kFields[] = {kKeyField, kGameId};
    using RecordView::RecordView;
    int32_t Number() const { return Key(); }
    const char* GameId() const { return RecordView::Text(kGameId); }
};

// ---- The tables ---------------------------------------------------------------------------------

// A table file and the layout of its records: the one description the game reads by and the asset
// packer writes by.
struct stTableFile {
    const char* name;       // packaged path, "data/<table>.data"
    int width;              // record width in bytes
    const stField* fields;  // the key first
    int fieldCount;
    int languages;  // the eTEXT_TABLE whose fifteen language slots follow the fields, or -1
};

template <typename View>
constexpr stTableFile TableOf(const char* name, int width, int languages = -1) {
    return {name, width, View::kFields, static_cast<int>(sizeof View::kFields / sizeof View::kFields[0]),
            languages};
}

// The eleven tables, in the order the data manager loads them.
constexpr int kTableCount = 11;
constexpr stTableFile kTableFiles[kTableCount] = {
    TableOf<stBtnMission>("data/btn_mission.data", stBtnMission::kWidth),
    TableOf<stTextRecord>("data/short_string.data", stTextRecord::kShortWidth, TEXT_SHORT),
    TableOf<stTextRecord>("data/long_string.data", stTextRecord::kLongWidth, TEXT_LONG),
    TableOf<stBoxData>("data/box.data", stBoxData::kWidth),
    TableOf<stHelp>("data/help.data", stHelp::kWidth),
    TableOf<stTutorial>("data/tutorial.data", stTutorial::kWidth, TEXT_TUTORIAL),
    TableOf<stBezierData>("data/bezier_break.data", stBezierData::kWidth),
    TableOf<stBezierData>("data/bezier_gold.data", stBezierData::kWidth),
    TableOf<stBezierData>("data/bezier_bottle.data", stBezierData::kWidth),
    TableOf<stAchieveData>("data/achieve.data", stAchieveData::kWidth),
    TableOf<stLeaderBoardData>("data/leader.data", stLeaderBoardData::kWidth),
};

// A zero-terminated text field of a record.
struct stTextSlot {
    int offset;
    int width;
};

// The text fields of a record of the given width, from its table's layout (the widths of the
// text-bearing kinds all differ). Writes at most `max` slots and returns how many the record has.
inline int TextSlotsOfRecord(int width, stTextSlot* out, int max) {
    int n = 0;
    for (const stTableFile& table : kTableFiles) {
        if (table.width != width) continue;
        for (int f = 0; f < table.fieldCount; ++f) {
            if (!table.fields[f].text) continue;
            if (n < max) out[n] = {table.fields[f].offset, table.fields[f].width};
            ++n;
        }
        if (table.languages >= 0) {
            const auto kind = static_cast<eTEXT_TABLE>(table.languages);
            for (int slot = 0; slot < kLanguageSlots; ++slot) {
                if (n < max) out[n] = {TextSlotOffset(kind, slot), TextSlotWidth(kind, slot)};
                ++n;
            }
        }
        break;
    }
    return n;
}

constexpr int kMaxTextSlots = kLanguageSlots + 1;
