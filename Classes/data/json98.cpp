/*
 * Reads numbers and members out of JSON values and writes whole values back as text. Constant
 * lookups fall back to one shared null, while the writable ones hand out a reference that the
 * caller fills in. Output is a recursive walk over the value tree that appends to a single string,
 * with text values and object keys both passing through the same escaping routine. The type tag
 * decides which stored member is looked up or written.
 */
#include "data/json98.h"

#include <cassert>
#include <charconv>
#include <climits>
#include <cmath>

namespace json98 {

// Returned by reference, so chained constant lookups need no checks: after one missing key, each
// further step finds a null and returns this same object.
const Json Json::nul_json;

int Json::int_value() const {
    // Out-of-range reals would make the plain cast undefined.
    if (std::isnan(m_dNumber)) return 0;
    // Both limits are exact as doubles, and infinities end here too. NaN compares false with
    // either limit, so it has to be caught before.
    if (m_dNumber >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (m_dNumber <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(m_dNumber);
}

const Json& Json::operator[](const std::string& key) const {
    if (m_eType != JSON_OBJECT) return nul_json;
    auto it = m_object.find(key);
    return it == m_object.end() ? nul_json : it->second;
}

const Json& Json::operator[](size_t index) const {
    if (m_eType != JSON_ARRAY || index >= m_array.size()) return nul_json;
    return m_array[index];
}

Json& Json::operator[](const std::string& key) {
    // Needed because constant lookups and dump go by the type tag: without it, the inserted member
    // would not be found or written.
    if (m_eType == JSON_NULL) m_eType = JSON_OBJECT;
    return m_object[key];
}

Json& Json::operator[](size_t index) {
    assert(index < m_array.size() && "writable index lookup beyond the end");
    if (index < m_array.size()) return m_array[index];
    // Release builds: hand out a throw-away null rather than touch memory past the end.
    thread_local Json s_scratch;
    // Cleared on each use, so a value written through an earlier fallback reference does not show
    // up in this one.
    s_scratch = Json();
    return s_scratch;
}

void encode(const std::string& value, std::string& out) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    const size_t n = value.size();
    size_t i = 0;
    while (i < n) {
        // Copy runs of bytes that need no escape in one go.
        size_t run = i;
        while (run < n) {
            const unsigned char c = static_cast<unsigned char>(value[run]);
            // 0xe2 ends a run because U+2028 and U+2029 start with it in UTF-8 (e2 80 a8 and e2 80
            // a9). Other bytes from 0x80 up are copied unchanged.
            if (c < 0x20 || c == '"' || c == '\\' || c == 0xe2) break;
            ++run;
        }
        out.append(value, i, run - i);
        i = run;
        if (i >= n) break;

        const unsigned char c = static_cast<unsigned char>(value[i]);
        switch (c) {
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case 0xe2:
                // The length test comes first, so a text cut off after 0xe2 is not read past its
                // end. For e2 82 ac, 0xe2 alone is copied here and the next run takes the other
                // two bytes.
                if (i + 2 < n && static_cast<unsigned char>(value[i + 1]) == 0x80 &&
                    (static_cast<unsigned char>(value[i + 2]) == 0xa8 ||
                     static_cast<unsigned char>(value[i + 2]) == 0xa9)) {
                    out += static_cast<unsigned char>(value[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
                    i += 2;
                } else {
                    out += value[i];
                }
                break;
            default: {
                const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xf]};
                out.append(esc, sizeof esc);
                break;
            }
        }
        ++i;
    }
    out += '"';
}

std::string encode(const std::string& value) {
    std::string out;
    encode(value, out);
    return out;
}

void Json::dump(std::string& out) const {
    switch (m_eType) {
        case JSON_NULL:
            out += "null";
            break;
        case JSON_INT: {
            // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out
            // of room.
            char buf[16];
            auto res = std::to_chars(buf, buf + sizeof buf, int_value());
            out.append(buf, res.ptr);
            break;
        }
        case JSON_FLOAT: {
            // "%f" of the single-precision value; to_chars keeps it in the "C" form. The widest float
            // in fixed notation is 39 digits, a sign, a point and six decimals.
            char buf[64];
            // Narrowing drops digits a float cannot hold: 16777217 is written as 16777216.000000.
            const double value = static_cast<float>(m_dNumber);
            auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
            out.append(buf, res.ptr);
            break;
        }
        case JSON_BOOL:
            out += m_bBool ? "true" : "false";
            break;
        case JSON_STRING:
            encode(m_sString, out);
            break;
        case JSON_ARRAY: {
            out += '[';
            bool first = true;
            for (const Json& item : m_array) {
                if (!first) out += ',';
                first = false;
                item.dump(out);
            }
            out += ']';
            break;
        }
        case JSON_OBJECT: {
            out += '{';
            bool first = true;
            for (const auto& kv : m_object) {
                if (!first) out += ',';
                first = false;
                encode(kv.first, out);
                out += ':';
                kv.second.dump(out);
            }
            out += '}';
            break;
        }
    }
}

std::string Json::dump() const {
    std::string out;
    dump(out);
    return out;
}

}  // namespace json98
