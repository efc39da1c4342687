/*
 * Implements a tagged value whose readers convert between types rather than fail: a type that does
 * not fit gives 0, false, empty text or an empty container. Text becomes a number through
 * parseNumberC, which does not depend on the locale and also serves the sheet loader. Containers
 * nest values, so comparison and description recurse.
 */
#include "engine/ui/Value.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

// The container readers return references, so their empty results need objects that outlive the
// call.
const ValueVector g_vEmptyVector;
const ValueMap g_mEmptyMap;

std::string FormatDouble(double d) {
    char buf[64];
    // 17 significant digits are enough to read back the same double, at the price of longer text:
    // 0.1 becomes 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.17g", d);
    // snprintf follows the C locale of the process, which the engine never changes from "C".
    return buf;
}

}  // namespace

Value::Value(ValueVector v) : type_(Type::VECTOR), v_(std::move(v)) {}
Value::Value(ValueMap m) : type_(Type::MAP), m_(std::move(m)) {}

double parseNumberC(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    // from_chars accepts neither leading white space nor a plus sign, so both are skipped by hand.
    if (i < text.size() && text[i] == '+') ++i;
    double out = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    auto res = std::from_chars(first, last, out, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        return (first < last && *first == '-') ? -HUGE_VAL : HUGE_VAL;
    }
    // Text that does not start with a number gives 0. Text after a number is ignored, so "12px"
    // gives 12.
    if (res.ec != std::errc()) return 0;
    return out;
}

bool Value::asBool() const {
    switch (type_) {
        case Type::BOOLEAN:
            return b_;
        case Type::INTEGER:
            return i_ != 0;
        case Type::DOUBLE:
            return d_ != 0;
        case Type::STRING:
            // Other text counts as true, including "no", "False" and "0.0".
            return !(s_.empty() || s_ == "0" || s_ == "false");
        default:
            return false;
    }
}

// Fractions are cut towards zero: "3.9" gives 3 and "-3.9" gives -3. Numeric text passes through
// double, so 3e9 ends at INT_MAX where int has 32 bits.
int Value::asInt() const {
    double d = 0;
    switch (type_) {
        case Type::BOOLEAN:
            return b_ ? 1 : 0;
        case Type::INTEGER:
            return i_;
        case Type::DOUBLE:
            d = d_;
            break;
        case Type::STRING:
            d = parseNumberC(s_);
            break;
        default:
            return 0;
    }
    // Saturate: a huge or broken number in a file must not be undefined behaviour.
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

// Unlike asInt, this neither clamps nor replaces NaN, so callers must expect infinities and NaN.
double Value::asDouble() const {
    switch (type_) {
        case Type::BOOLEAN:
            return b_ ? 1 : 0;
        case Type::INTEGER:
            return i_;
        case Type::DOUBLE:
            return d_;
        case Type::STRING:
            return parseNumberC(s_);
        default:
            return 0;
    }
}

std::string Value::asString() const {
    switch (type_) {
        case Type::BOOLEAN:
            return b_ ? "true" : "false";
        case Type::INTEGER:
            return std::to_string(i_);
        case Type::DOUBLE:
            return FormatDouble(d_);
        case Type::STRING:
            return s_;
        default:
            // Null and containers give empty text; a sheet's "frame" entry that is a dictionary
            // therefore yields no numbers and is reported as bad.
            return "";
    }
}

const ValueVector& Value::asValueVector() const { return type_ == Type::VECTOR ? v_ : g_vEmptyVector; }
// Returning an empty map for other types lets callers search nested data without a type check. The
// reference points into this value and must not outlive it.
const ValueMap& Value::asValueMap() const { return type_ == Type::MAP ? m_ : g_mEmptyMap; }

bool Value::operator==(const Value& o) const {
    // There is no conversion here: integer 1 and double 1.0 differ, though asDouble gives the same
    // for both.
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::NONE:
            return true;
        case Type::BOOLEAN:
            return b_ == o.b_;
        case Type::INTEGER:
            return i_ == o.i_;
        case Type::DOUBLE:
            return d_ == o.d_;
        case Type::STRING:
            return s_ == o.s_;
        case Type::VECTOR:
            return v_ == o.v_;
        case Type::MAP:
            return m_ == o.m_;
    }
    return false;
}

// Meant for reading, not for parsing back: quotes inside strings are not escaped, and map keys
// stand bare, as in {x: [1, "a"]}.
std::string Value::getDescription() const {
    switch (type_) {
        case Type::NONE:
            return "null";
        case Type::STRING:
            return "\"" + s_ + "\"";
        case Type::VECTOR: {
            std::string out = "[";
            for (size_t i = 0; i < v_.size(); ++i) out += (i ? ", " : "") + v_[i].getDescription();
            return out + "]";
        }
        case Type::MAP: {
            std::string out = "{";
            bool first = true;
            for (const auto& kv : m_) {
                out += (first ? "" : ", ") + kv.first + ": " + kv.second.getDescription();
                first = false;
            }
            return out + "}";
        }
        default:
            return asString();
    }
}

}  // namespace engine
