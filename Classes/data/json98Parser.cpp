// The recursive-descent parser behind json98::Json::parse.
#include <locale.h>

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "data/json98.h"

namespace json98 {

namespace {

// Depth counts from 0 at the top value, and a value is refused only above this limit. So 100
// nested arrays around a number still parse, because the number sits at depth 100. The limit
// bounds the recursion and with it the stack use.
constexpr int kMaxDepth = 100;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The tests rely on ASCII order, digits before capitals before small letters. The caller must
// already have checked the byte with IsHexDigit, since any other byte gives a meaningless number.
int HexValue(char c) {
    if (c <= '9') return c - '0';
    if (c <= 'F') return c - 'A' + 10;
    return c - 'a' + 10;
}

// A byte as it appears in messages: "'x' (120)" when printable, "(-30)" otherwise (signed).
std::string Describe(char c) {
    char buf[24];
    const unsigned char uc = static_cast<unsigned char>(c);
    if (uc >= 0x20 && uc <= 0x7f) {
        std::snprintf(buf, sizeof buf, "'%c' (%d)", c, static_cast<int>(uc));
    } else {
        // The cast through signed char makes the result the same whether plain char is signed or
        // not: byte 0xE2 prints as -30.
        std::snprintf(buf, sizeof buf, "(%d)", static_cast<int>(static_cast<signed char>(c)));
    }
    return buf;
}

// A negative code point appends nothing, so ReadString can flush its pending value without first
// asking whether there is one. Example: 0xE9 takes the two-byte branch and becomes C3 A9.
void AppendUtf8(long pt, std::string& out) {
    if (pt < 0) return;
    if (pt < 0x80) {
        out += static_cast<char>(pt);
    } else if (pt < 0x800) {
        out += static_cast<char>((pt >> 6) | 0xc0);
        out += static_cast<char>((pt & 0x3f) | 0x80);
    } else if (pt < 0x10000) {
        out += static_cast<char>((pt >> 12) | 0xe0);
        out += static_cast<char>(((pt >> 6) & 0x3f) | 0x80);
        out += static_cast<char>((pt & 0x3f) | 0x80);
    } else {
        out += static_cast<char>((pt >> 18) | 0xf0);
        out += static_cast<char>(((pt >> 12) & 0x3f) | 0x80);
        out += static_cast<char>(((pt >> 6) & 0x3f) | 0x80);
        out += static_cast<char>((pt & 0x3f) | 0x80);
    }
}

// Single-precision value of a JSON real, as the C scanner's "%f" reads it in the "C" locale.
float ReadFloat(const char* first, const char* last) {
    float value = 0.0f;
    // from_chars ignores the locale and needs no terminating zero, so it can read straight out of
    // the parser's text. ParseNumber has already checked the syntax, which leaves range as the
    // reason to get past the next line.
    auto res = std::from_chars(first, last, value);
    if (res.ec == std::errc()) return value;
    // Out of range: let strtof decide between infinity and a tiny value, in the "C" locale.
    static locale_t s_cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    // strtof_l needs a terminated string, hence the copy. 1e99 comes back as infinity and 1e-60 as
    // zero.
    std::string text(first, last);
    return strtof_l(text.c_str(), nullptr, s_cLocale);
}

}  // namespace

// One cursor, m_iPos, moves over the parser's own copy of the text. ParseString, ParseArray and
// ParseObject start just after their opening character, while ParseNumber and ExpectLiteral start
// on their first character. Once m_bFailed is set nothing clears it, so the nested calls unwind by
// testing it.
class JsonParser {
public:
    explicit JsonParser(const std::string& text) : m_sText(text) {}

    Json ParseValue(int depth);
    void SkipWhiteSpace();
    bool AtEnd() const { return m_iPos >= m_sText.size(); }

private:
    char NextToken();
    // The '\0' at the end of the text is neither digit, sign, dot nor exponent letter, so the
    // scanning loops in ParseNumber stop there without their own bounds check.
    char Peek() const { return m_iPos < m_sText.size() ? m_sText[m_iPos] : '\0'; }
    Json Fail(std::string message);
    Json ParseNumber();
    Json ParseString();
    Json ParseArray(int depth);
    Json ParseObject(int depth);
    Json ExpectLiteral(const char* literal, Json value);
    // The string reader; false on failure, with the message left in `out`.
    bool ReadString(std::string& out);

    size_t m_iPos = 0;
    std::string m_sText;
    std::string m_sError;
    bool m_bFailed = false;
};

void JsonParser::SkipWhiteSpace() {
    while (m_iPos < m_sText.size()) {
        const char c = m_sText[m_iPos];
        if (c != ' ' && c != '\r' && c != '\n' && c != '\t') break;
        ++m_iPos;
    }
}

// Skips white space and consumes one character. At the end of the text it consumes nothing,
// records the failure and returns '\0', which callers either catch through m_bFailed or reject as
// an unexpected character.
char JsonParser::NextToken() {
    SkipWhiteSpace();
    if (AtEnd()) {
        if (m_sError.empty()) m_sError = "unexpected end of input";
        m_bFailed = true;
        return '\0';
    }
    return m_sText[m_iPos++];
}

Json JsonParser::Fail(std::string message) {
    // Only the first failure is stored, so a follow-up error while unwinding cannot hide the
    // cause. For "[1" m_sError stays "unexpected end of input", although ParseArray then also
    // complains about a missing comma. The copy has to be made before the message is moved below.
    if (!m_bFailed) m_sError = message;
    m_bFailed = true;
    return Json(std::move(message));
}

// Picks the parser from the first character that is not white space. Containers pass depth + 1 for
// their children, and the depth test comes before any input is consumed.
Json JsonParser::ParseValue(int depth) {
    if (depth > kMaxDepth) return Fail("exceeded maximum nesting depth");
    const char ch = NextToken();
    if (m_bFailed) return Json();

    switch (ch) {
        case '"':
            return ParseString();
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            // Gives the character back, because ParseNumber needs the sign or first digit as part
            // of the number. The literal cases below step back for the same reason.
            --m_iPos;
            return ParseNumber();
        case 't':
            --m_iPos;
            return ExpectLiteral("true", Json(true));
        case 'f':
            --m_iPos;
            return ExpectLiteral("false", Json(false));
        case 'n':
            --m_iPos;
            return ExpectLiteral("null", Json());
        case '[':
            return ParseArray(depth);
        case '{':
            return ParseObject(depth);
        default:
            return Fail("expected value, got " + Describe(ch));
    }
}

Json JsonParser::ParseNumber() {
    const size_t start = m_iPos;
    if (Peek() == '-') ++m_iPos;

    // A zero must stand alone before the fraction or exponent: "0" and "0.5" pass, "01" fails.
    if (Peek() == '0') {
        ++m_iPos;
        const char c = Peek();
        if (c >= '0' && c <= '9') return Fail("leading 0s not permitted in numbers");
    } else if (Peek() >= '1' && Peek() <= '9') {
        ++m_iPos;
        while (Peek() >= '0' && Peek() <= '9') ++m_iPos;
    } else {
        return Fail("invalid " + Describe(Peek()) + " in number");
    }

    const char after = Peek();
    // The count includes the minus sign. A whole number of 16 or more characters skips this branch
    // and is stored as a real, like one with a fraction or exponent.
    if (after != '.' && after != 'e' && after != 'E' && m_iPos - start <= 15) {
        // At most 15 characters fit in 64 bits; clamp to the 32-bit range.
        size_t p = start;
        const bool negative = m_sText[p] == '-';
        if (negative) ++p;
        long long magnitude = 0;
        for (; p < m_iPos; ++p) magnitude = magnitude * 10 + (m_sText[p] - '0');
        long long value = negative ? -magnitude : magnitude;
        // Clamping in 64 bits before the cast keeps the narrowing well defined: 3000000000 becomes
        // 2147483647 and -3000000000 becomes -2147483648.
        if (value > INT_MAX) value = INT_MAX;
        if (value < INT_MIN) value = INT_MIN;
        return Json(static_cast<int>(value));
    }

    if (Peek() == '.') {
        ++m_iPos;
        if (!(Peek() >= '0' && Peek() <= '9')) return Fail("at least one digit required in fractional part");
        while (Peek() >= '0' && Peek() <= '9') ++m_iPos;
    }
    if (Peek() == 'e' || Peek() == 'E') {
        ++m_iPos;
        if (Peek() == '+' || Peek() == '-') ++m_iPos;
        if (!(Peek() >= '0' && Peek() <= '9')) return Fail("at least one digit required in exponent");
        while (Peek() >= '0' && Peek() <= '9') ++m_iPos;
    }

    Json real;
    real.m_eType = JSON_FLOAT;
    real.m_dNumber = ReadFloat(m_sText.data() + start, m_sText.data() + m_iPos);
    return real;
}

// Starts after the opening quote and consumes the closing one. On failure the text decoded so far
// is replaced by the message.
bool JsonParser::ReadString(std::string& out) {
    out.clear();
    long pending = -1;
    const size_t n = m_sText.size();
    while (true) {
        if (m_iPos >= n) {
            out = "unexpected end of input in string";
            Fail(out);
            return false;
        }
        // Plain bytes up to the next quote, backslash or control byte go in one append.
        size_t run = m_iPos;
        while (run < n) {
            // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control bytes; they are
            // copied through unchanged.
            const unsigned char c = static_cast<unsigned char>(m_sText[run]);
            if (c == '"' || c == '\\' || c < 0x20) break;
            ++run;
        }
        if (run > m_iPos) {
            AppendUtf8(pending, out);
            pending = -1;
            out.append(m_sText, m_iPos, run - m_iPos);
            m_iPos = run;
            continue;
        }

        const char ch = m_sText[m_iPos++];
        if (ch == '"') {
            AppendUtf8(pending, out);
            return true;
        }
        if (static_cast<unsigned char>(ch) < 0x20) {
            out = "unescaped " + Describe(ch) + " in string";
            Fail(out);
            return false;
        }

        // A backslash.
        if (m_iPos >= n) {
            out = "unexpected end of input in string";
            Fail(out);
            return false;
        }
        const char esc = m_sText[m_iPos++];
        if (esc == 'u') {
            // m_iPos is at most n here, so substr cannot throw. Near the end it returns fewer than
            // four characters, which the size test turns into a bad escape.
            const std::string digits = m_sText.substr(m_iPos, 4);
            bool good = digits.size() == 4;
            for (char d : digits) good = good && IsHexDigit(d);
            if (!good) {
                out = "bad \\u escape: " + digits;
                Fail(out);
                return false;
            }
            long pt = 0;
            for (char d : digits) pt = pt * 16 + HexValue(d);
            if (pending >= 0xD800 && pending <= 0xDBFF && pt >= 0xDC00 && pt <= 0xDFFF) {
                AppendUtf8((((pending - 0xD800) << 10) | (pt - 0xDC00)) + 0x10000, out);
                pending = -1;
            } else {
                // No pair: the older value is written on its own and the new one waits, as it may
                // itself begin a pair.
                AppendUtf8(pending, out);
                pending = pt;
            }
            m_iPos += 4;
            continue;
        }

        AppendUtf8(pending, out);
        pending = -1;
        switch (esc) {
            case '"':
            case '/':
            case '\\':
                out += esc;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            default:
                out = "invalid escape character " + Describe(esc);
                Fail(out);
                return false;
        }
    }
}

// The result of ReadString is not tested here: on failure the text already holds the message, and
// the caller sees m_bFailed.
Json JsonParser::ParseString() {
    std::string text;
    ReadString(text);
    return Json(std::move(text));
}

Json JsonParser::ExpectLiteral(const char* literal, Json value) {
    const size_t len = std::char_traits<char>::length(literal);
    // Only the literal's own length is compared, so "truex" matches and leaves the x for the
    // caller to reject. A text that ends too early compares unequal.
    if (m_sText.compare(m_iPos, len, literal) == 0) {
        m_iPos += len;
        return value;
    }
    return Fail(std::string("parse error: expected ") + literal + ", got " + m_sText.substr(m_iPos, len));
}

Json JsonParser::ParseArray(int depth) {
    Json::array items;
    char ch = NextToken();
    if (ch == ']') return Json(std::move(items));
    while (true) {
        // ParseValue reads its own first character, so the one just consumed is given back. If
        // NextToken hit the end it had not advanced, but then m_bFailed is set and ParseValue
        // returns without parsing.
        --m_iPos;
        items.push_back(ParseValue(depth + 1));
        if (m_bFailed) return Json();
        ch = NextToken();
        if (ch == ']') break;
        if (ch != ',') return Fail("expected ',' in list, got " + Describe(ch));
        // Consumes the first character of the next item, to match the step back at the top of the
        // loop. For "[1,]" that is the bracket, which ParseValue rejects, so a trailing comma is
        // an error.
        NextToken();
    }
    return Json(std::move(items));
}

Json JsonParser::ParseObject(int depth) {
    Json::object members;
    char ch = NextToken();
    if (ch == '}') return Json(std::move(members));
    // Reused for each member. Moving it into the map leaves its content unspecified, which is fine
    // because ReadString clears it first.
    std::string key;
    while (true) {
        if (ch != '"') return Fail("expected '\"' in object, got " + Describe(ch));
        ReadString(key);
        if (m_bFailed) return Json();
        ch = NextToken();
        if (ch != ':') return Fail("expected ':' in object, got " + Describe(ch));
        Json value = ParseValue(depth + 1);
        // A later member of the same key replaces the earlier one.
        members.insert_or_assign(std::move(key), std::move(value));
        // Tested after the insertion, but a failed value never gets out, since the whole map is
        // dropped here.
        if (m_bFailed) return Json();
        ch = NextToken();
        if (ch == '}') break;
        if (ch != ',') return Fail("expected ',' in object, got " + Describe(ch));
        ch = NextToken();
    }
    return Json(std::move(members));
}

Json Json::parse(const std::string& text) {
    JsonParser parser(text);
    Json result = parser.ParseValue(0);
    parser.SkipWhiteSpace();
    // Only white space may follow the top value. "1 2" still returns 1, but marked not valid.
    if (!parser.AtEnd()) result.m_bValid = false;
    return result;
}

}  // namespace json98
