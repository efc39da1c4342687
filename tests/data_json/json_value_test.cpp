// Values: accessors and their defaults, lookups, assignment, the writer and the string encoder.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "data/json98.h"

using json98::Json;

namespace {

// A parsed document that holds one member of every kind.
const Json& Doc() {
    // Parsed once and returned as const, so lookups on it pick the constant operator, which adds
    // nothing. A writable lookup of "missing" would insert a member and change what later tests
    // see.
    static const Json s_doc = Json::parse(
        "{\"i\":5,\"r\":-2.75,\"big\":3e10,\"small\":-3e10,\"t\":true,\"f\":false,\"s\":\"txt\","
        "\"a\":[1,2],\"o\":{\"k\":1},\"n\":null}");
    return s_doc;
}

// Expected results for one member of Doc(): int_value() with no default and with 7, then
// bool_value() with no default and with true.
struct AccessorCase {
    const char* key;
    int intPlain;
    int intDef7;
    bool boolPlain;
    bool boolDefTrue;
};

void PrintTo(const AccessorCase& c, std::ostream* os) { *os << c.key; }

class JsonAccessorCases : public ::testing::TestWithParam<AccessorCase> {};

TEST_P(JsonAccessorCases, DefaultsApplyToNullOnly) {
    const AccessorCase& c = GetParam();
    // A reference into the shared document, or to the shared null when the key is absent; both
    // outlive the test.
    const Json& v = Doc()[c.key];
    EXPECT_EQ(v.int_value(), c.intPlain);
    EXPECT_EQ(v.int_value(7), c.intDef7);
    EXPECT_EQ(v.bool_value(), c.boolPlain);
    EXPECT_EQ(v.bool_value(true), c.boolDefTrue);
}

// The 7 and the true come through only for "n" and "missing", so an absent member and an explicit
// null read alike. Any other wrong kind gives 0 or false whatever the default: the string "s"
// gives 0, not 7. Reals are cut toward zero, -2.75 to -2, and 3e10 is clamped to INT_MAX. Bools
// and numbers don't convert into each other.
const AccessorCase kAccessors[] = {
    {"i", 5, 5, false, false},
    {"r", -2, -2, false, false},
    {"big", INT_MAX, INT_MAX, false, false},
    {"small", INT_MIN, INT_MIN, false, false},
    {"t", 0, 0, true, true},
    {"f", 0, 0, false, false},
    {"s", 0, 0, false, false},
    {"a", 0, 0, false, false},
    {"o", 0, 0, false, false},
    {"n", 0, 7, false, true},
    {"missing", 0, 7, false, true},
};
INSTANTIATE_TEST_SUITE_P(Kinds, JsonAccessorCases, ::testing::ValuesIn(kAccessors),
                         [](const auto& info) { return std::string(info.param.key); });

TEST(JsonAccessors, NanAndInfinitySaturate) {
    // 1e39 is beyond single precision and reads as infinity. Casting that to int is undefined in
    // C++, so the accessor has to clamp before it casts.
    Json inf = Json::parse("1e39");
    Json ninf = Json::parse("-1e39");
    EXPECT_EQ(inf.int_value(), INT_MAX);
    EXPECT_EQ(ninf.int_value(), INT_MIN);
}

TEST(JsonAccessors, StringAndArrayOfOtherKindsAreEmpty) {
    EXPECT_EQ(Doc()["i"].string_value(), "");
    EXPECT_TRUE(Doc()["s"].array_items().empty());
    EXPECT_EQ(Doc()["s"].string_value(), "txt");
    ASSERT_EQ(Doc()["a"].array_items().size(), 2u);
    EXPECT_EQ(Doc()["a"].array_items()[1].int_value(), 2);
}

TEST(JsonLookups, ConstantLookupsGiveTheSharedNull) {
    // Addresses are compared, not values, to show that a failed lookup returns the one shared
    // object and not a fresh null.
    EXPECT_EQ(&Doc()["missing"], &Json::nul_json);
    EXPECT_EQ(&Doc()["i"]["k"], &Json::nul_json);        // not an object
    EXPECT_EQ(&Doc()["a"][size_t{2}], &Json::nul_json);  // beyond the end
    EXPECT_EQ(&Doc()["o"][size_t{0}], &Json::nul_json);  // not an array
    EXPECT_EQ(Doc()["a"][size_t{0}].int_value(), 1);
    EXPECT_EQ(Doc()["o"]["k"].int_value(), 1);
    EXPECT_EQ(Json::nul_json.type(), json98::JSON_NULL);
}

TEST(JsonLookups, ConstantLookupChangesNothing) {
    const Json doc = Json::parse("{\"a\":1}");
    (void)doc["b"]["c"];
    EXPECT_EQ(doc.dump(), "{\"a\":1}");
}

TEST(JsonLookups, WritableLookupMakesNullAnObjectWithANullMember) {
    Json v;
    // Taking the reference is enough to turn the null into an object and insert "k"; nothing has
    // been assigned yet.
    Json& member = v["k"];
    EXPECT_EQ(member.type(), json98::JSON_NULL);
    EXPECT_EQ(v.type(), json98::JSON_OBJECT);
    EXPECT_EQ(v.dump(), "{\"k\":null}");
}

TEST(JsonLookups, WritableLookupOnParsedDocumentAddsNullMembers) {
    Json doc = Json::parse("{\"a\":{}}");
    // Even a read changes a writable document: "x" is added as null, then becomes an object when
    // "y" is looked up in it. The 9 comes back because "y" is null.
    EXPECT_EQ(doc["x"]["y"].int_value(9), 9);
    EXPECT_EQ(doc.dump(), "{\"a\":{},\"x\":{\"y\":null}}");
}

TEST(JsonLookups, WritableLookupKeepsTheTypeOfOtherKinds) {
    Json v(3);
    (void)v["k"];
    EXPECT_EQ(v.type(), json98::JSON_INT);
    EXPECT_EQ(v.dump(), "3");
    // The cast selects the constant lookup, which finds no member, so the writable lookup above
    // has stored nothing in the int.
    EXPECT_EQ(&static_cast<const Json&>(v)["k"], &Json::nul_json);
}

TEST(JsonLookups, WritableIndexReachesTheElement) {
    Json v(Json::array{Json(1), Json(2)});
    // The index returns the element itself, so the assignment changes it in place, and its kind
    // from int to string.
    v[size_t{1}] = Json("x");
    EXPECT_EQ(v.dump(), "[1,\"x\"]");
}

TEST(JsonAssignment, ReplacesTheWholeValue) {
    Json v = Json::parse("{\"a\":1,\"s\":\"x\"}");
    v = Json();
    EXPECT_EQ(v.type(), json98::JSON_NULL);
    // Nothing of the old object survives: a writable lookup now starts from an empty object.
    (void)v["b"];
    EXPECT_EQ(v.dump(), "{\"b\":null}");

    Json s("text");
    s = Json(4);
    // The old text must not show through once the value is an int.
    EXPECT_EQ(s.string_value(), "");
    EXPECT_EQ(s.int_value(), 4);

    Json b(true);
    b = Json(1);
    // A true left over from before the assignment would show here, since an int reads as false.
    EXPECT_FALSE(b.bool_value());
}

TEST(JsonAssignment, CopiesAreDeep) {
    Json a = Json::parse("{\"l\":[1,{\"m\":2}]}");
    Json b = a;
    // The change is made three levels down, so a list or object shared between the copies at any
    // level would make a.dump() show the 3 as well.
    b["l"][size_t{1}]["m"] = Json(3);
    EXPECT_EQ(a.dump(), "{\"l\":[1,{\"m\":2}]}");
    EXPECT_EQ(b.dump(), "{\"l\":[1,{\"m\":3}]}");
}

TEST(JsonConstruction, EveryKindDumps) {
    Json::object o;
    // Members go in out of order, "z" first; the dump comes out sorted by key.
    o["z"] = Json(-7);
    o["b"] = Json(false);
    o["s"] = Json(std::string("q"));
    o["n"] = Json(nullptr);
    o["a"] = Json(Json::array{});
    o["o"] = Json(Json::object{});
    Json v(o);
    EXPECT_EQ(v.dump(), "{\"a\":[],\"b\":false,\"n\":null,\"o\":{},\"s\":\"q\",\"z\":-7}");
    EXPECT_TRUE(v.valid());
}

TEST(JsonOrder, KeysSortByUnsignedBytes) {
    Json v;
    v["b"] = Json(1);
    v["ab"] = Json(2);
    v["a"] = Json(3);
    // As a signed char 0xc3 is negative and would sort before "Z"; as an unsigned byte it is 195
    // and comes last. "a" precedes "ab" because a prefix sorts first.
    v[std::string("\xc3\xa9")] = Json(4);
    v["Z"] = Json(5);
    EXPECT_EQ(v.dump(), "{\"Z\":5,\"a\":3,\"ab\":2,\"b\":1,\"\xc3\xa9\":4}");
}

// `in` is the raw string and `out` the encoded text, surrounding quotes included.
struct EncodeCase {
    const char* name;
    std::string in;
    std::string out;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class JsonEncodeCases : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(JsonEncodeCases, Encodes) {
    EXPECT_EQ(json98::encode(GetParam().in), GetParam().out);
    // Every encoded string reads back as itself.
    EXPECT_EQ(Json::parse(GetParam().out).string_value(), GetParam().in);
}

// Only two sequences starting with e2 are escaped: e2 80 a8 and e2 80 a9, the line and paragraph
// separators U+2028 and U+2029. Others, such as e2 82 ac, pass through, and so does e2 80 at the
// end of the string, where the encoder must not look for a third byte. The control row gives its
// length, as it ends in a zero byte.
const EncodeCase kEncode[] = {
    {"plain", "abc", "\"abc\""},
    {"named_escapes", "\b\t\n\f\r\"\\", "\"\\b\\t\\n\\f\\r\\\"\\\\\""},
    {"other_control", std::string("\x01\x1f\0", 3), "\"\\u0001\\u001f\\u0000\""},
    {"slash_and_del_unchanged", "/\x7f", "\"/\x7f\""},
    {"line_separator", "a\xe2\x80\xa8z", "\"a\\u2028z\""},
    {"paragraph_separator", "\xe2\x80\xa9", "\"\\u2029\""},
    {"other_e2_sequence", "\xe2\x82\xac", "\"\xe2\x82\xac\""},
    {"cut_e2", "\xe2\x80", "\"\xe2\x80\""},
};
INSTANTIATE_TEST_SUITE_P(Strings, JsonEncodeCases, ::testing::ValuesIn(kEncode),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonDump, StringWithLineFeedAndQuote) { EXPECT_EQ(Json("a\n\"b").dump(), "\"a\\n\\\"b\""); }

TEST(JsonDump, KeysAreEncodedSoTheTextReadsBack) {
    Json v;
    v["q\"k\n"] = Json(1);
    const std::string text = v.dump();
    // Without escaping, the quote in the key would end it early and the line feed would be
    // rejected by the parser.
    EXPECT_EQ(text, "{\"q\\\"k\\n\":1}");
    Json back = Json::parse(text);
    EXPECT_TRUE(back.valid());
    EXPECT_EQ(back["q\"k\n"].int_value(), 1);
}

TEST(JsonDump, RealsPrintSixDecimals) {
    // The digits show single precision: the float nearest 123456.7 is 123456.703125. The largest
    // float takes 39 digits before the point, 46 characters in all, so the writer needs room for
    // that much.
    EXPECT_EQ(Json::parse("[0.5,-0.25,123456.7,3.4028235e38]").dump(),
              "[0.500000,-0.250000,123456.703125,340282346638528859811704183484516925440.000000]");
}

TEST(JsonDump, ProgressLikeDocumentRoundTrips) {
    const std::string text =
        "{\"daily\":{\"enc64\":\"x\",\"ori64\":\"1700000000\"},\"fail\":{\"count\":0,\"level\":0},"
        "\"item\":[4,4,4],\"level\":[{\"clear\":1,\"id\":1,\"play\":2,\"score\":1500,\"star\":3}],"
        "\"level_state\":{\"play\":1,\"unlock\":2},\"rate\":false,\"version\":1}";
    // Text and dump can match byte for byte only because the text is already in the writer's form:
    // keys sorted at every level, no spaces and no reals, which would gain decimals.
    EXPECT_EQ(Json::parse(text).dump(), text);
}

}  // namespace
