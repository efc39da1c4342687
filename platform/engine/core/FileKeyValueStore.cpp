/*
 * Keeps boolean and integer settings in memory and saves them as one small JSON object in the
 * writable directory. The first get or set loads the file through Reader; later calls work on the
 * map alone, and a set that changes something marks it dirty. Nothing reaches the disk until
 * flush, which serialises the whole map and replaces the file atomically. How the load went
 * decides what flush may do: an unreadable file is never written over, and a damaged one is first
 * renamed. The state has no lock, so calls belong on the main thread.
 */
#include <cassert>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "engine/core/KeyValueStore.h"
#include "engine/core/MainQueue.h"
#include "engine/os/AtomicFile.h"
#include "engine/os/Env.h"

namespace engine {
namespace {

// One entry: a boolean or an integer, as last set.
struct Entry {
    // True and 1 both have value 1; this flag keeps them apart when entries are compared and
    // written.
    bool isBool = false;
    int value = 0;
};
using Entries = std::map<std::string, Entry>;

// Far above the few entries the game keeps.
constexpr uint64_t kMaxStoreBytes = uint64_t{1} << 20;

// The reader takes exactly what the writer below makes, plus any JSON whitespace: an object whose
// members are true, false or integers. Anything else means the file is damaged.
class Reader {
public:
    // Keeps a reference to text, so the string must outlive the reader.
    explicit Reader(const std::string& text) : s_(text) {}

    // Returns false at the first thing that does not fit. Entries parsed by then stay in out, so
    // the caller passes a scratch map. A repeated key takes its last value that is in range.
    bool ParseObject(Entries* out) {
        SkipSpace();
        if (!Eat('{')) return false;
        SkipSpace();
        if (Eat('}')) return AtEnd();
        for (;;) {
            std::string key;
            Entry entry;
            SkipSpace();
            if (!ParseString(&key)) return false;
            SkipSpace();
            if (!Eat(':')) return false;
            SkipSpace();
            bool inRange = true;
            if (!ParseValue(&entry, &inRange)) return false;
            // A number no entry can hold drops that entry alone, not the others.
            if (inRange) (*out)[key] = entry;
            SkipSpace();
            if (Eat('}')) return AtEnd();
            // After a comma the loop demands another key, so a trailing comma as in {"a":1,} is
            // damage.
            if (!Eat(',')) return false;
        }
    }

private:
    // Whitespace may follow the closing brace, such as the newline Serialise adds; anything else
    // makes the parse fail.
    bool AtEnd() {
        SkipSpace();
        return pos_ == s_.size();
    }
    void SkipSpace() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool Eat(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool EatWord(const char* w) {
        size_t n = std::char_traits<char>::length(w);
        // compare shortens the range at the end of the text, so a cut-off word such as tru is
        // merely unequal.
        if (s_.compare(pos_, n, w) != 0) return false;
        pos_ += n;
        return true;
    }

    // False means damage. True with inRange cleared means a well-formed number that no int holds,
    // such as 1.5 or 2147483648. inRange is written in that case only, so the caller must set it
    // to true beforehand.
    bool ParseValue(Entry* e, bool* inRange) {
        if (EatWord("true")) {
            *e = {true, 1};
            return true;
        }
        if (EatWord("false")) {
            *e = {true, 0};
            return true;
        }
        size_t start = pos_;
        Eat('-');
        size_t digits = pos_;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
        if (pos_ == digits) return false;
        // JSON forbids leading zeros: 0 and -0 pass, 01 does not.
        if (s_[digits] == '0' && pos_ - digits > 1) return false;
        // JSON allows a fraction and an exponent; no entry holds one, but the number is well formed.
        bool whole = true;
        if (Eat('.')) {
            whole = false;
            if (!EatDigits()) return false;
        }
        if (Eat('e') || Eat('E')) {
            whole = false;
            if (!Eat('+')) Eat('-');
            if (!EatDigits()) return false;
        }
        // Ten digits are enough for every int and keep strtoll far from overflow. 2147483648 has
        // ten, so it passes here and is caught by the range test below.
        if (!whole || pos_ - digits > 10) {
            *inRange = false;
            return true;
        }
        long long v = std::strtoll(s_.c_str() + start, nullptr, 10);
        if (v < INT_MIN || v > INT_MAX) {
            *inRange = false;
            return true;
        }
        *e = {false, static_cast<int>(v)};
        return true;
    }

    bool EatDigits() {
        const size_t from = pos_;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
        return pos_ > from;
    }

    bool ParseHex4(unsigned* out) {
        // pos_ never exceeds the size, so the subtraction cannot wrap around.
        if (s_.size() - pos_ < 4) return false;
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = s_[pos_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= unsigned(c - 'A' + 10);
            else
                return false;
        }
        *out = v;
        return true;
    }

    // Encodes one code point in one to four bytes: 0xE9 takes the two-byte branch and gives C3 A9.
    // ParseString has already ruled out lone surrogates.
    static void AppendUtf8(unsigned cp, std::string* out) {
        if (cp < 0x80) {
            out->push_back(char(cp));
        } else if (cp < 0x800) {
            out->push_back(char(0xC0 | (cp >> 6)));
            out->push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out->push_back(char(0xE0 | (cp >> 12)));
            out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out->push_back(char(0xF0 | (cp >> 18)));
            out->push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back(char(0x80 | (cp & 0x3F)));
        }
    }

    bool ParseString(std::string* out) {
        if (!Eat('"')) return false;
        while (pos_ < s_.size()) {
            char c = s_[pos_++];
            if (c == '"') return true;
            // JSON wants control characters escaped, as AppendQuoted does. Bytes from 0x80 up are
            // copied as they stand, without a check that they form UTF-8.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out->push_back(c);
                continue;
            }
            if (pos_ >= s_.size()) return false;
            char esc = s_[pos_++];
            switch (esc) {
                case '"':
                    out->push_back('"');
                    break;
                case '\\':
                    out->push_back('\\');
                    break;
                case '/':
                    out->push_back('/');
                    break;
                case 'b':
                    out->push_back('\b');
                    break;
                case 'f':
                    out->push_back('\f');
                    break;
                case 'n':
                    out->push_back('\n');
                    break;
                case 'r':
                    out->push_back('\r');
                    break;
                case 't':
                    out->push_back('\t');
                    break;
                case 'u': {
                    unsigned cp;
                    if (!ParseHex4(&cp)) return false;
                    if (cp >= 0xD800 && cp < 0xDC00) {
                        unsigned lo;
                        if (!EatWord("\\u") || !ParseHex4(&lo) || lo < 0xDC00 || lo > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp < 0xE000) {
                        return false;
                    }
                    AppendUtf8(cp, out);
                    break;
                }
                default:
                    return false;
            }
        }
        // Reached when the text ends before the closing quote, as in a file cut short.
        return false;
    }

    const std::string& s_;
    size_t pos_ = 0;
};

void AppendQuoted(const std::string& text, std::string* out) {
    static const char kHex[] = "0123456789abcdef";
    out->push_back('"');
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out->push_back('\\');
            out->push_back(c);
        } else if (u < 0x20) {
            out->append("\\u00");
            out->push_back(kHex[u >> 4]);
            out->push_back(kHex[u & 0xF]);
        } else {
            out->push_back(c);
        }
    }
    out->push_back('"');
}

// The map is ordered by key, so equal entries give identical text whatever order they were set in.
std::string Serialise(const Entries& entries) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, e] : entries) {
        if (!first) out.push_back(',');
        first = false;
        AppendQuoted(key, &out);
        out.push_back(':');
        if (e.isBool)
            out.append(e.value ? "true" : "false");
        else
            out.append(std::to_string(e.value));
    }
    out.append("}\n");
    return out;
}

class FileKeyValueStore : public KeyValueStore {
public:
    // Stores the pointer only: env must outlive the store, and the file is not read yet.
    explicit FileKeyValueStore(Env* env) : env_(env) {}

    // The getters convert between the kinds: an integer reads as true unless it is 0, and a
    // boolean reads as 1 or 0 through getInt. The default serves only for a key with no entry.
    bool getBool(const std::string& key, bool def) override {
        const Entry* e = Find(key);
        return e ? e->value != 0 : def;
    }
    int getInt(const std::string& key, int def) override {
        const Entry* e = Find(key);
        return e ? e->value : def;
    }
    void setBool(const std::string& key, bool v) override { Set(key, {true, v ? 1 : 0}); }
    void setInt(const std::string& key, int v) override { Set(key, {false, v}); }

    void flush() override {
        assert(isMainThread());
        if (!dirty_) return;
        if (protected_) {
            // Said once when it failed to read; the desktop host names it again at exit.
            noteUnwritten(Path(), "not saved over: it could not be read at start");
            return;
        }
        Status s = Write(Serialise(entries_));
        if (s.ok()) {
            dirty_ = false;
        } else {
            // dirty_ stays set, so the next flush tries the whole write again.
            env_->writeError("[ERROR] key-value store not saved: " + s.toString());
        }
    }

private:
    std::string Path() { return env_->writableDir() + "/kvstore.json"; }

    void Load() {
        if (loaded_) return;
        // Set before the read, so the load is tried once whatever its outcome and its errors are
        // not logged on every access.
        loaded_ = true;
        std::string bytes;
        const Status s = env_->readFileBounded(Path(), &bytes, kMaxStoreBytes);
        // No file yet is an ordinary first run: the store starts empty and may be written.
        if (s.isNotFound()) return;
        if (!s.ok() && !s.isDamaged()) {
            // Taken for an empty store, the next flush would destroy the player's answers.
            protected_ = true;
            env_->writeError("[ERROR] key-value store could not be read (" + s.message() +
                             "), not saved over in this run: " + Path());
            return;
        }
        // A scratch map, so a file broken halfway leaves entries_ empty instead of half filled.
        Entries parsed;
        if (s.ok() && Reader(bytes).ParseObject(&parsed)) {
            entries_.swap(parsed);
            return;
        }
        if (!env_->fileExists(Path())) {
            env_->writeError("[ERROR] key-value store is a folder, no flush can replace it: " + Path());
            return;
        }
        keepDamaged_ = true;
        env_->writeError("[ERROR] key-value store damaged, kept as " + Path() +
                         ".damaged at the next flush: " + Path());
    }

    const Entry* Find(const std::string& key) {
        assert(isMainThread());
        Load();
        auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }

    void Set(const std::string& key, Entry e) {
        assert(isMainThread());
        Load();
        auto it = entries_.find(key);
        // Storing the same value again leaves the store clean and spares a write. Changing true to
        // 1 does count, since the file text differs.
        if (it != entries_.end() && it->second.isBool == e.isBool && it->second.value == e.value) return;
        entries_[key] = e;
        dirty_ = true;
    }

    // A crash leaves the old file or the new one whole; a damaged file is moved aside first.
    Status Write(const std::string& text) {
        const std::string path = Path();
        if (keepDamaged_ && env_->fileExists(path)) {
            Status k = env_->renameFile(path, path + ".damaged");
            // NotFound means the file went away after the check, so nothing is left to keep. Any
            // other failure returns before the write, with keepDamaged_ still set for the next
            // flush.
            if (!k.ok() && !k.isNotFound()) {
                noteUnwritten(path, "the damaged file could not be kept as " + path + ".damaged");
                return Status::IOError(path, "the damaged file could not be kept: " + k.message());
            }
        }
        // Cleared once the old file is out of the way; left set, a later flush would move the good
        // new file aside too.
        keepDamaged_ = false;
        Status dirSync;
        Status s = writeFileAtomically(env_, path, text, &dirSync);
        // A failed directory sync counts as a failed save, so flush keeps the store dirty.
        return s.ok() ? dirSync : s;
    }

    Env* env_;
    Entries entries_;
    bool loaded_ = false;
    bool dirty_ = false;
    bool protected_ = false;    // the file could not be read: never written over
    bool keepDamaged_ = false;  // the file did not load: moved aside before the first write
};

}  // namespace

// The caller owns the returned store.
KeyValueStore* newFileKeyValueStore(Env* env) { return new FileKeyValueStore(env); }

}  // namespace engine
