// Parser: numbers, errors, strings and escapes, depth, duplicate keys.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "data/json98.h"

using json98::Json;

namespace {

// Takes ints so that bytes above 127 and zero bytes can be listed without a narrowing error or a
// string cut short.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// One input with the expected kind, text and validity. A parse error is not a kind of its own: it
// comes back as a JSON_STRING that holds the message, so error rows look like string rows.
struct ParseCase {
    const char* name;
    std::string text;
    json98::eJSON_TYPE type;
    std::string dump;  // the dump of the result; for string results, the string itself
    // Judged apart from the type: "@" gives an error message and is still valid, while "1 2" gives
    // the int 1 and is not, because of the text after it.
    bool valid;
};

// gtest finds this by argument lookup and prints the case name in a failure instead of the raw
// bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class JsonParseCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(JsonParseCases, ReadsAsExpected) {
    const ParseCase& c = GetParam();
    Json v = Json::parse(c.text);
    EXPECT_EQ(v.type(), c.type);
    // dump() would add quotes and escapes to a string, so the decoded bytes or the error message
    // are compared directly.
    if (c.type == json98::JSON_STRING) {
        EXPECT_EQ(v.string_value(), c.dump);
    } else {
        EXPECT_EQ(v.dump(), c.dump);
    }
    EXPECT_EQ(v.valid(), c.valid);
}

// The length of the number, sign included, picks the kind: up to 15 characters without fraction or
// exponent is an int, clamped to the int range, and 16 digits become a real. Reals are single
// precision, so 1000000000000000 reads as the nearest float, 999999986991104; 1e39 is above the
// largest float and gives inf, and 1e-50 is below the smallest and gives 0. A lone "-" reports
// byte 0 because the input ends there.
const ParseCase kNumbers[] = {
    {"int", "12", json98::JSON_INT, "12", true},
    {"minus_zero_is_int_zero", "-0", json98::JSON_INT, "0", true},
    {"negative_int", "-123", json98::JSON_INT, "-123", true},
    {"real_half", "1.5", json98::JSON_FLOAT, "1.500000", true},
    {"real_exponent", "1e2", json98::JSON_FLOAT, "100.000000", true},
    {"real_exponent_sign", "25E-1", json98::JSON_FLOAT, "2.500000", true},
    {"real_single_precision", "0.1", json98::JSON_FLOAT, "0.100000", true},
    {"fifteen_chars_is_int_clamped", "999999999999999", json98::JSON_INT, "2147483647", true},
    {"fifteen_chars_negative_clamped", "-99999999999999", json98::JSON_INT, "-2147483648", true},
    {"int_max", "2147483647", json98::JSON_INT, "2147483647", true},
    {"int_min", "-2147483648", json98::JSON_INT, "-2147483648", true},
    {"just_above_int_max_clamps", "2147483648", json98::JSON_INT, "2147483647", true},
    {"sixteen_digits_is_real", "1000000000000000", json98::JSON_FLOAT, "999999986991104.000000", true},
    {"huge_real_is_inf", "1e39", json98::JSON_FLOAT, "inf", true},
    {"tiny_real_is_zero", "1e-50", json98::JSON_FLOAT, "0.000000", true},
    {"leading_zero", "012", json98::JSON_STRING, "leading 0s not permitted in numbers", false},
    {"lone_minus", "-", json98::JSON_STRING, "invalid (0) in number", true},
    {"minus_letter", "-a", json98::JSON_STRING, "invalid 'a' (97) in number", false},
    {"no_fraction_digit", "1.", json98::JSON_STRING, "at least one digit required in fractional part", true},
    {"no_exponent_digit", "1e+", json98::JSON_STRING, "at least one digit required in exponent", true},
    {"zero_then_text", "0x", json98::JSON_INT, "0", false},
};
// The lambda turns the case name into the test name, so names must be unique within a table and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Numbers, JsonParseCases, ::testing::ValuesIn(kNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

// How deep an error sits decides what the caller gets. In "[1 2]" the outer list itself fails and
// its message is the result; in "[[1 2]]" the failing list is an element, the message is dropped
// and the whole result is null. "[1,]" is null for the same reason: the missing value is one level
// down. Empty text is null too, so it can't be told from a literal null. Bytes in messages are
// signed: 0xe2 is 226 - 256 = -30.
const ParseCase kStructure[] = {
    {"array_round_trip", "[1,2,3]", json98::JSON_ARRAY, "[1,2,3]", true},
    {"empty_object_spaced", " { } ", json98::JSON_OBJECT, "{}", true},
    {"empty_text", "", json98::JSON_NULL, "null", true},
    {"white_space_only", " \t\r\n", json98::JSON_NULL, "null", true},
    {"trailing_value", "1 2", json98::JSON_INT, "1", false},
    {"missing_comma", "[1 2]", json98::JSON_STRING, "expected ',' in list, got '2' (50)", false},
    {"nested_error_is_null", "[[1 2]]", json98::JSON_NULL, "null", false},
    {"object_error_is_null", "{\"a\":[1 2]}", json98::JSON_NULL, "null", false},
    {"open_array", "[", json98::JSON_NULL, "null", true},
    {"open_array_comma", "[1,", json98::JSON_NULL, "null", true},
    {"cut_string", "\"abc", json98::JSON_STRING, "unexpected end of input in string", true},
    {"literal_true", "true", json98::JSON_BOOL, "true", true},
    {"literal_false", " false ", json98::JSON_BOOL, "false", true},
    {"literal_null", "null", json98::JSON_NULL, "null", true},
    {"bad_literal", "tru", json98::JSON_STRING, "parse error: expected true, got tru", false},
    {"bad_literal_long", "nulx", json98::JSON_STRING, "parse error: expected null, got nulx", false},
    {"bad_value", "@", json98::JSON_STRING, "expected value, got '@' (64)", true},
    {"bad_high_byte", Bytes({0xe2}), json98::JSON_STRING, "expected value, got (-30)", true},
    {"bad_control_byte", Bytes({0x01}), json98::JSON_STRING, "expected value, got (1)", true},
    {"key_not_string", "{1:2}", json98::JSON_STRING, "expected '\"' in object, got '1' (49)", false},
    {"missing_colon", "{\"a\" 1}", json98::JSON_STRING, "expected ':' in object, got '1' (49)", false},
    {"missing_object_comma", "{\"a\":1 \"b\":2}", json98::JSON_STRING,
     "expected ',' in object, got '\"' (34)", false},
    {"trailing_comma_array", "[1,]", json98::JSON_NULL, "null", true},
    {"duplicate_keys_last_wins", "{\"b\":1,\"a\":2,\"b\":3}", json98::JSON_OBJECT, "{\"a\":2,\"b\":3}", true},
    {"nested", "{\"x\":[true,null,{\"y\":\"z\"}],\"w\":-1}", json98::JSON_OBJECT,
     "{\"w\":-1,\"x\":[true,null,{\"y\":\"z\"}]}", true},
};
INSTANTIATE_TEST_SUITE_P(Structure, JsonParseCases, ::testing::ValuesIn(kStructure),
                         [](const auto& info) { return std::string(info.param.name); });

// Escaped surrogates are joined: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
// written as four UTF-8 bytes. One without its partner is not an error but is written alone as
// three bytes, so D83D gives ed a0 bd. In "two_highs" the first high is written alone and the
// second still pairs with the low that follows. An escaped zero byte stays inside the string,
// hence the explicit length of 3 in that row.
const ParseCase kStrings[] = {
    {"plain", "\"hello\"", json98::JSON_STRING, "hello", true},
    {"simple_escapes", "\"\\\"\\/\\\\\\b\\f\\n\\r\\t\"", json98::JSON_STRING, "\"/\\\b\f\n\r\t", true},
    {"u_two_bytes", "\"\\u00e9\"", json98::JSON_STRING, Bytes({0xc3, 0xa9}), true},
    {"u_upper_hex", "\"\\u00E9\"", json98::JSON_STRING, Bytes({0xc3, 0xa9}), true},
    {"u_one_byte", "\"\\u0041b\"", json98::JSON_STRING, "Ab", true},
    {"surrogate_pair", "\"\\uD83D\\uDE00\"", json98::JSON_STRING, Bytes({0xf0, 0x9f, 0x98, 0x80}), true},
    {"lone_low_surrogate", "\"\\uDC00\"", json98::JSON_STRING, Bytes({0xed, 0xb0, 0x80}), true},
    {"lone_high_then_text", "\"\\uD83Dx\"", json98::JSON_STRING, Bytes({0xed, 0xa0, 0xbd, 'x'}), true},
    {"two_highs", "\"\\uD83D\\uD83D\\uDE00\"", json98::JSON_STRING,
     Bytes({0xed, 0xa0, 0xbd, 0xf0, 0x9f, 0x98, 0x80}), true},
    {"u_escape_zero_byte", "\"a\\u0000b\"", json98::JSON_STRING, std::string("a\0b", 3), true},
    {"raw_utf8_kept", "\"" + Bytes({0xe2, 0x82, 0xac}) + "\"", json98::JSON_STRING, Bytes({0xe2, 0x82, 0xac}),
     true},
    {"bad_u_escape", "\"\\u12G4\"", json98::JSON_STRING, "bad \\u escape: 12G4", false},
    {"short_u_escape", "\"\\u12", json98::JSON_STRING, "bad \\u escape: 12", false},
    {"bad_escape", "\"\\x\"", json98::JSON_STRING, "invalid escape character 'x' (120)", false},
    {"backslash_at_end", "\"\\", json98::JSON_STRING, "unexpected end of input in string", true},
    {"unescaped_line_feed", "\"a\nb\"", json98::JSON_STRING, "unescaped (10) in string", false},
};
INSTANTIATE_TEST_SUITE_P(Strings, JsonParseCases, ::testing::ValuesIn(kStrings),
                         [](const auto& info) { return std::string(info.param.name); });

// With an empty `inner` the deepest bracket pair is an empty array, so `levels` brackets reach
// down levels - 1; a value inside them sits at `levels`.
std::string Nested(int levels, const std::string& inner) {
    return std::string(levels, '[') + inner + std::string(levels, ']');
}

TEST(JsonParseDepth, EmptyArrayAtDepthHundredIsAccepted) {
    // 101 brackets: the innermost empty array sits 100 levels below the top-level value.
    Json v = Json::parse(Nested(101, ""));
    EXPECT_EQ(v.type(), json98::JSON_ARRAY);
    EXPECT_TRUE(v.valid());
    EXPECT_EQ(v.dump(), Nested(101, ""));
}

TEST(JsonParseDepth, ValueHundredAndOneLevelsDownFails) {
    // The same 101 brackets that pass when empty fail here, since the 1 lies 101 levels down. With
    // 102 brackets it is the innermost array that lies there.
    EXPECT_EQ(Json::parse(Nested(101, "1")).type(), json98::JSON_NULL);
    EXPECT_EQ(Json::parse(Nested(102, "")).type(), json98::JSON_NULL);
    // With no container around it the message itself is the result.
    Json top = Json::parse(Nested(100, "1"));
    // 100 brackets put the 1 exactly 100 levels down, the deepest place a value is accepted.
    EXPECT_EQ(top.type(), json98::JSON_ARRAY);
}

TEST(JsonParseDepth, DeepInputDoesNotExhaustTheStack) {
    // Parsing has to give up at the depth limit; going one call deeper for each of the 100000
    // brackets could overflow the stack and end the whole test process.
    Json v = Json::parse(std::string(100000, '['));
    EXPECT_EQ(v.type(), json98::JSON_NULL);
    std::string objects;
    // Objects get their own run because they nest through member values rather than list elements.
    // None of the 50000 is closed.
    for (int i = 0; i < 50000; ++i) objects += "{\"a\":";
    Json o = Json::parse(objects);
    EXPECT_EQ(o.type(), json98::JSON_NULL);
}

TEST(JsonParseLocale, NumbersIgnoreTheProcessLocale) {
    // A locale with a decimal comma must not change how reals are read or written.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale call may overwrite the string that the returned pointer
    // refers to.
    const std::string saved = old ? old : "C";
    const char* candidates[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "C.UTF-8"};
    for (const char* loc : candidates) {
        // setlocale returns null and changes nothing when a locale is not installed, so the first
        // one present is used.
        if (std::setlocale(LC_NUMERIC, loc)) break;
    }
    Json v = Json::parse("[1.25,3e-1]");
    std::string text = v.dump();
    // The locale belongs to the whole process, so it is put back before the check, once both
    // parsing and writing have run under the other one.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, "[1.250000,0.300000]");
}

TEST(JsonParseInput, TextWithZeroByteStopsAtIt) {
    // The text is a whole byte string: a zero byte is just an unexpected byte.
    Json v = Json::parse(std::string("[1]\0[2]", 7));
    EXPECT_EQ(v.dump(), "[1]");
    EXPECT_FALSE(v.valid());
}

}  // namespace
