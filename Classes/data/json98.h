#pragma once
// json98: the game's JSON value, parser and writer (levels, saves, path files, cloud snapshot).
//
// Lookups never fail: a missing member reads as the shared null value `Json::nul_json`, and the
// typed accessors with a default give that default for a null value only. The parser never throws
// and reports no error: the value at which a syntax error is found becomes a string value holding
// the message, and every container around it becomes null. Numbers keep their kind: integers are
// 32-bit (integer text outside that range clamps), reals single precision.
//
// Number text is always in the "C" locale form, whatever the process locale.
//
// Thread rules: a value belongs to one thread at a time. `nul_json` is never written and may be read
// from any thread.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace json98 {

enum eJSON_TYPE : int {
    JSON_NULL = 0,
    JSON_INT = 1,
    JSON_FLOAT = 2,
    JSON_BOOL = 3,
    JSON_STRING = 4,
    JSON_ARRAY = 5,
    JSON_OBJECT = 6,
};

class Json {
public:
    using array = std::vector<Json>;
    // Keys ordered by unsigned byte-wise comparison (std::string's own ordering).
    using object = std::map<std::string, Json>;

    // The one shared null value that lookups of missing members return.
    static const Json nul_json;

    Json() = default;
    Json(std::nullptr_t) {}
    Json(int value) : m_dNumber(value), m_eType(JSON_INT) {}
    Json(bool value) : m_eType(JSON_BOOL), m_bBool(value) {}
    Json(const std::string& value) : m_sString(value), m_eType(JSON_STRING) {}
    Json(std::string&& value) : m_sString(std::move(value)), m_eType(JSON_STRING) {}
    Json(const char* value) : m_sString(value ? value : ""), m_eType(JSON_STRING) {}
    Json(const array& values) : m_array(values), m_eType(JSON_ARRAY) {}
    Json(array&& values) : m_array(std::move(values)), m_eType(JSON_ARRAY) {}
    Json(const object& values) : m_object(values), m_eType(JSON_OBJECT) {}
    Json(object&& values) : m_object(std::move(values)), m_eType(JSON_OBJECT) {}

    // Copies are deep; assignment replaces the whole value (no member of the old value survives).
    Json(const Json&) = default;
    Json(Json&&) noexcept = default;
    Json& operator=(const Json&) = default;
    Json& operator=(Json&&) noexcept = default;
    virtual ~Json() = default;

    eJSON_TYPE type() const { return m_eType; }

    // The number truncated toward zero, saturated to the int range; NaN gives 0. A boolean gives 0.
    int int_value() const;
    // `def` for a null value, else int_value() (so a present string or array gives 0, not `def`).
    int int_value(int def) const { return m_eType == JSON_NULL ? def : int_value(); }
    // The boolean; false for every other kind (numbers included).
    bool bool_value() const { return m_bBool; }
    bool bool_value(bool def) const { return m_eType == JSON_NULL ? def : m_bBool; }
    // Empty for values of other kinds.
    const std::string& string_value() const { return m_sString; }
    const array& array_items() const { return m_array; }

    // Constant lookups: the member, or `nul_json` when it is missing or this is not an object (or
    // the element, or `nul_json` beyond the end or on a non-array). Never change the value; use
    // these on parsed input.
    const Json& operator[](const std::string& key) const;
    const Json& operator[](size_t index) const;

    // Writable key lookup: a null value first becomes an object, then a null member is inserted
    // under a missing key. The type of a value that is neither null nor an object is left as it is.
    Json& operator[](const std::string& key);
    // Writable index lookup. REQUIRES: index below the number of elements (asserted).
    Json& operator[](size_t index);

    // Compact text: no white space, members in key order, integers "%d", reals "%f" (a real too
    // large for a float prints as "inf"). The second form appends to `out`.
    std::string dump() const;
    void dump(std::string& out) const;

    // The value the text holds; never throws. `valid` is cleared when anything but white space
    // follows the value.
    static Json parse(const std::string& text);

    bool valid() const { return m_bValid; }

private:
    friend class JsonParser;

    double m_dNumber = 0.0;
    std::string m_sString;
    array m_array;
    object m_object;
    eJSON_TYPE m_eType = JSON_NULL;
    bool m_bBool = false;
    bool m_bValid = true;
};

// The quoted, escaped form of a string (also used for object keys); the second form appends.
std::string encode(const std::string& value);
void encode(const std::string& value, std::string& out);

}  // namespace json98
