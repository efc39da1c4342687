/*
 * Turns tab-separated source text into the fixed-width records of one data table, using schemas
 * derived once from the record layouts and shared by every call. The header line maps each source
 * cell to a schema column, so it has to come before any row. Each later row is parsed into a
 * zero-filled record, completed with English text where a language column was left out, checked
 * for values that would be off range, and appended. The first bad line stops the build with its
 * line number. The result is still unscrambled, so the caller has to scramble it before writing.
 */
#include "TableSource.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>

#include "data/ZoDataRecords.h"

namespace pack {

namespace {

// One field of a record: where it sits, in bytes from the start of the record, and how to fill it.
// Number cells are parsed and stored as 32-bit values, and text cells have to leave one byte of
// width for the zero.
struct Column {
    std::string name;
    bool text;
    int offset;
    int width;  // text: slot width including the terminating zero
};

// Column order matters: the plain fields come first and the language slots last, so everything
// after firstLanguage is a translation that can fall back to English.
struct Schema {
    int width = 0;
    std::vector<Column> columns;  // columns[0] is always "key" at offset 0
    int firstLanguage = -1;       // index of the "en" column, -1 for tables without languages
};

// The sources' columns come from the record layouts the game reads by, so the two never differ.
const std::map<std::string, Schema>& Schemas() {
    // Built on the first call and kept until the program ends, so iterators and references taken
    // from one call stay good for comparison with later calls.
    static const std::map<std::string, Schema> s_schemas = [] {
        std::map<std::string, Schema> m;
        for (const stTableFile& table : kTableFiles) {
            Schema s;
            s.width = table.width;
            for (int f = 0; f < table.fieldCount; ++f) {
                const stField& field = table.fields[f];
                s.columns.push_back({field.name, field.text, field.offset, field.width});
            }
            // A negative value marks a table without languages; firstLanguage then stays -1 and
            // the English fallback is skipped.
            if (table.languages >= 0) {
                const auto kind = static_cast<eTEXT_TABLE>(table.languages);
                // Taken before the slots are appended, so it is the index the first of them is
                // about to get: after 3 plain fields it is 3.
                s.firstLanguage = static_cast<int>(s.columns.size());
                for (int slot = 0; slot < kLanguageSlots; ++slot) {
                    s.columns.push_back(
                        {kLanguageNames[slot], true, TextSlotOffset(kind, slot), TextSlotWidth(kind, slot)});
                }
            }
            // "data/<table>.data" is known by its stem.
            std::string stem = table.name;
            // "data/tutorial.data" becomes "tutorial.data" here and "tutorial" on the next line. A
            // name without a slash stays whole, since npos + 1 wraps to 0.
            stem = stem.substr(stem.find('/') + 1);
            stem = stem.substr(0, stem.rfind('.'));
            m[stem] = s;
        }
        return m;
    }();
    return s_schemas;
}

// Keeps empty cells, so "5\t\tx" gives three cells and a line ending in a tab gives a last empty
// one. The count thus equals the number of tabs plus one, which the row check against the header
// relies on.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return cells;
}

// Accepts an optional minus and decimal digits only; a plus sign, spaces, an empty cell or a lone
// "-" fail. *out is written only on success.
bool ParseInt(const std::string& cell, int32_t* out) {
    if (cell.empty()) return false;
    size_t i = cell[0] == '-' ? 1 : 0;
    if (i == cell.size()) return false;
    for (size_t j = i; j < cell.size(); ++j) {
        if (cell[j] < '0' || cell[j] > '9') return false;
    }
    // strtoll reports overflow through errno alone, so errno is cleared first. ERANGE catches what
    // exceeds 64 bits, and the comparisons catch the rest, such as 2147483648.
    errno = 0;
    const long long v = std::strtoll(cell.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// Decodes each sequence to its code point and checks the value as well as the byte pattern. For
// example C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is in range for two bytes.
bool ValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            extra = 1;
            cp = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2;
            cp = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence needs its last byte at i + extra, so a text cut off in the middle of a
        // character fails here before anything past the end is read.
        if (i + static_cast<size_t>(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        static const uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // The minimum per length refuses overlong forms: C0 80 decodes to 0, below the 0x80 that
        // two bytes must reach. Surrogates and values above 0x10FFFF are refused too.
        if (cp < kMin[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += extra + 1;
    }
    return true;
}

// Cell escapes: \t, \n, \r and \\; any other backslash sequence is an error.
bool Unescape(const std::string& cell, std::string* out, std::string* why) {
    out->clear();
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\') {
            *out += cell[i];
            continue;
        }
        if (i + 1 == cell.size()) {
            *why = "backslash at the end of a cell";
            return false;
        }
        // Steps onto the character after the backslash, so the loop's own increment then moves
        // past the pair and "\\\\n" reads as a backslash followed by a plain n.
        switch (cell[++i]) {
            case 't':
                *out += '\t';
                break;
            case 'n':
                *out += '\n';
                break;
            case 'r':
                *out += '\r';
                break;
            case '\\':
                *out += '\\';
                break;
            default:
                *why = std::string("unknown escape \\") + cell[i];
                return false;
        }
    }
    return true;
}

// Values the game reads as board cells or mission kinds must name one; "" when the record is fine.
std::string CheckRecord(const std::string& table, const std::string& record) {
    const auto* r = reinterpret_cast<const unsigned char*>(record.data());
    if (table == "btn_mission") {
        const int32_t kind = stBtnMission(r).Kind();
        if (kind < 0 || kind > 14)
            return "column \"kind\": mission kind " + std::to_string(kind) + " is not 0 to 14";
    }
    if (table == "tutorial") {
        const stTutorial step(r);
        const int32_t finger = step.FingerCell();
        if (finger > 80)
            return "column \"finger\": cell " + std::to_string(finger) + " is off the board (0 to 80)";
        const std::string cells(step.CellList());
        size_t start = 0;
        // An empty list is fine. The <= lets a trailing comma through for one more pass: in "3,"
        // start becomes 2, the size, and the empty cell found there is refused. For "3" start
        // becomes 2 against a size of 1 and the loop ends.
        while (!cells.empty() && start <= cells.size()) {
            size_t comma = cells.find(',', start);
            if (comma == std::string::npos) comma = cells.size();
            const std::string cell = cells.substr(start, comma - start);
            int32_t id = -1;
            if (!ParseInt(cell, &id) || id < 0 || id > 80) {
                return "column \"cells\": \"" + cell + "\" is not a board cell (0 to 80)";
            }
            start = comma + 1;
        }
    }
    return "";
}

}  // namespace

std::vector<std::string> KnownTables() {
    std::vector<std::string> names;
    for (const auto& kv : Schemas()) names.push_back(kv.first);
    return names;
}

bool IsKnownTable(const std::string& name) { return Schemas().count(name) != 0; }

bool BuildTable(const std::string& name, const std::string& source, const std::string& sourceName,
                std::string* table, std::string* error) {
    auto it = Schemas().find(name);
    if (it == Schemas().end()) {
        *error = sourceName + ": no table named \"" + name + "\"";
        return false;
    }
    const Schema& schema = it->second;
    table->clear();

    int lineNo = 0;
    // Returns false so that a check can report and leave in one statement. It captures lineNo by
    // reference and so names the line being read at the time of the call.
    auto fail = [&](const std::string& why) {
        *error = sourceName + ":" + std::to_string(lineNo) + ": " + why;
        return false;
    };

    std::vector<int> headerToColumn;  // for each source column, its schema column
    bool haveHeader = false;
    std::set<int32_t> keys;
    size_t pos = 0;
    while (pos < source.size()) {
        size_t end = source.find('\n', pos);
        if (end == std::string::npos) end = source.size();
        std::string line = source.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in an editor.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.find('\0') != std::string::npos) return fail("zero byte in the line");

        std::vector<std::string> cells = SplitTabs(line);
        if (!haveHeader) {
            std::set<int> seen;
            for (const std::string& cell : cells) {
                int found = -1;
                for (size_t c = 0; c < schema.columns.size(); ++c) {
                    if (schema.columns[c].name == cell) found = static_cast<int>(c);
                }
                if (found < 0) return fail("unknown column \"" + cell + "\" for table " + name);
                // Two source columns for one field would overwrite each other in the record, so a
                // repeated name is refused.
                if (!seen.insert(found).second) return fail("column \"" + cell + "\" given twice");
                headerToColumn.push_back(found);
            }
            if (headerToColumn.empty() || headerToColumn[0] != 0)
                return fail("the first column must be \"key\"");
            haveHeader = true;
            continue;
        }

        if (cells.size() != headerToColumn.size()) {
            return fail("expected " + std::to_string(headerToColumn.size()) + " tab-separated cells, found " +
                        std::to_string(cells.size()));
        }
        // Starting from zeros gives numeric columns missing from the header the value 0, and puts
        // the terminating zero behind every text without writing it.
        std::string record(static_cast<size_t>(schema.width), '\0');
        std::vector<bool> given(schema.columns.size(), false);
        std::string english;
        for (size_t i = 0; i < cells.size(); ++i) {
            const Column& col = schema.columns[static_cast<size_t>(headerToColumn[i])];
            given[static_cast<size_t>(headerToColumn[i])] = true;
            if (!col.text) {
                int32_t v = 0;
                if (!ParseInt(cells[i], &v)) {
                    return fail("column \"" + col.name + "\": \"" + cells[i] + "\" is not a 32-bit integer");
                }
                // The key is the column at offset 0, so this check and the duplicate check below
                // apply to it alone.
                if (col.offset == 0 && v <= 0)
                    return fail("key " + cells[i] + " is not 1 or more: the game never looks it up");
                if (col.offset == 0 && !keys.insert(v).second)
                    return fail("key " + cells[i] + " given twice");
                WriteLE32(reinterpret_cast<unsigned char*>(&record[static_cast<size_t>(col.offset)]), v);
                continue;
            }
            std::string text, why;
            if (!Unescape(cells[i], &text, &why)) return fail("column \"" + col.name + "\": " + why);
            if (!ValidUtf8(text)) return fail("column \"" + col.name + "\": not valid UTF-8");
            // Measured in bytes after unescaping, not in characters: a slot of 32 takes at most 31
            // bytes, and an escaped newline counts as one.
            if (text.size() + 1 > static_cast<size_t>(col.width)) {
                return fail("column \"" + col.name + "\": text of " + std::to_string(text.size()) +
                            " bytes does not fit its slot of " + std::to_string(col.width - 1));
            }
            // Replaces exactly as many bytes as it inserts, so the record keeps its width and
            // later offsets stay right.
            record.replace(static_cast<size_t>(col.offset), text.size(), text);
            if (static_cast<int>(headerToColumn[i]) == schema.firstLanguage) english = text;
        }
        // A language column left out of the header takes the English text.
        if (schema.firstLanguage >= 0) {
            for (size_t c = static_cast<size_t>(schema.firstLanguage) + 1; c < schema.columns.size(); ++c) {
                const Column& col = schema.columns[c];
                // Only a column absent from the header falls back; an empty cell in a column that
                // is present stays empty.
                if (given[c]) continue;
                // The slots may differ in width, so text that fitted the English slot is measured
                // again for each slot it is copied to.
                if (english.size() + 1 > static_cast<size_t>(col.width)) {
                    return fail("column \"en\": text of " + std::to_string(english.size()) +
                                " bytes does not fit the \"" + col.name + "\" slot of " +
                                std::to_string(col.width - 1));
                }
                record.replace(static_cast<size_t>(col.offset), english.size(), english);
            }
        }
        // Runs once the record is complete, because it reads the values back through the record
        // layouts.
        const std::string bad = CheckRecord(name, record);
        if (!bad.empty()) return fail(bad);
        *table += record;
    }
    if (!haveHeader) {
        lineNo = 0;
        return fail("no header line");
    }
    // Two trailing bytes that the loader never reads.
    table->append(2, '\0');
    return true;
}

}  // namespace pack
