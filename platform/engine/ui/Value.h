#pragma once
// Value: the dynamic value that property lists read into (a dictionary, an array, a string, a
// number or a boolean), and its ValueMap and ValueVector.
//
// Conversions never fail: a number or boolean asked for as a string gives its text; a string asked
// for as a number parses the way the "C" locale does whatever the process locale ("12.5", "1e3";
// text that is no number gives 0); a map or vector asked for as anything else gives 0, false or "".
// asValueMap and asValueVector of another type give an empty container.
//
// Plain values: copy them freely; a Value is used by one thread at a time.
#include <map>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueMap = std::map<std::string, Value>;
using ValueVector = std::vector<Value>;

class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, DOUBLE, STRING, VECTOR, MAP };

    Value() = default;
    explicit Value(bool b) : type_(Type::BOOLEAN), b_(b) {}
    explicit Value(int i) : type_(Type::INTEGER), i_(i) {}
    explicit Value(double d) : type_(Type::DOUBLE), d_(d) {}
    explicit Value(float f) : type_(Type::DOUBLE), d_(f) {}
    explicit Value(const char* s) : type_(Type::STRING), s_(s ? s : "") {}
    explicit Value(std::string s) : type_(Type::STRING), s_(std::move(s)) {}
    explicit Value(ValueVector v);
    explicit Value(ValueMap m);

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::NONE; }

    bool asBool() const;
    int asInt() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    double asDouble() const;
    std::string asString() const;
    // Empty for other types.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    // A one-line description, for failure messages.
    std::string getDescription() const;

private:
    Type type_ = Type::NONE;
    bool b_ = false;
    int i_ = 0;
    double d_ = 0;
    std::string s_;
    // Shared empty containers answer the other types, so these hold only VECTOR and MAP values.
    std::vector<Value> v_;
    std::map<std::string, Value> m_;
};

// Number text read the same in every locale: an optional sign, digits, fraction and exponent.
// Leading blanks are skipped; reading stops at the first character that does not fit. 0 when no
// number starts the text.
double parseNumberC(const std::string& text);

}  // namespace engine
