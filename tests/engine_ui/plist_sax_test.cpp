// The property-list reader, FileUtils' plist readers and the SAX parser.
#include <climits>
#include <clocale>
#include <cstring>

#include "UiFixture.h"
#include "engine/ui/PlistReader.h"
#include "engine/ui/SAXParser.h"
#include "engine/ui/Value.h"

namespace {

using engine::AssetKind;
using engine::AssetLog;
using engine::FileUtils;
using engine::Value;
using engine::ValueMap;

// Checks the path from XML text to values: the property-list parser, the conversions of Value, the
// file readers built on them, and the event-based SAX parser. Parser tests feed text straight from
// memory, while file tests use the UI fixture because they need stored files and the asset log.
// Failures are expected to come back as false, null or empty results with an error text or a log
// entry, never as exceptions. This helper wraps a body in the usual XML header and plist element.
std::string Plist(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
}

struct PlistCase {
    const char* what;
    std::string text;
    const char* expected;  // Value::getDescription of the root, or null when the parse fails
};

TEST(PlistReader, ReadsEveryElementKind) {
    // The results are compared as text, which fixes several rules at once: keys come out sorted,
    // strings are quoted, and whole reals print without a fraction, so 1e2 gives 100. A key
    // followed by another key has no value and is dropped, and an integer too large for an int
    // stops at 2147483647.
    const PlistCase cases[] = {
        {"scalars",
         Plist("<dict><key>s</key><string>a b</string><key>i</key><integer>-12</integer>"
               "<key>r</key><real>2.5</real><key>t</key><true/><key>f</key><false/></dict>"),
         "{f: false, i: -12, r: 2.5, s: \"a b\", t: true}"},
        {"date and data are strings",
         Plist("<dict><key>d</key><date>2020-01-01T00:00:00Z</date>"
               "<key>b</key><data>AAEC</data></dict>"),
         "{b: \"AAEC\", d: \"2020-01-01T00:00:00Z\"}"},
        {"nesting",
         Plist("<dict><key>a</key><array><integer>1</integer><array/><dict><key>k</key>"
               "<string>v</string></dict></array></dict>"),
         "{a: [1, [], {k: \"v\"}]}"},
        {"entities decoded", Plist("<dict><key>&lt;k&gt;</key><string>a &amp; b &#x41;</string></dict>"),
         "{<k>: \"a & b A\"}"},
        {"whitespace kept inside strings", Plist("<dict><key>k</key><string>  two\n lines </string></dict>"),
         "{k: \"  two\n lines \"}"},
        {"empty string element", Plist("<dict><key>k</key><string/></dict>"), "{k: \"\"}"},
        {"array root", Plist("<array><string>x</string><real>1e2</real></array>"), "[\"x\", 100]"},
        {"root without plist element", "<dict><key>a</key><integer>3</integer></dict>", "{a: 3}"},
        {"key without value is dropped", Plist("<dict><key>a</key><key>b</key><integer>1</integer></dict>"),
         "{b: 1}"},
        {"unknown elements ignored", Plist("<dict><key>a</key><integer>1</integer><junk>x</junk></dict>"),
         "{a: 1}"},
        {"huge integer saturates", Plist("<dict><key>n</key><integer>99999999999999</integer></dict>"),
         "{n: 2147483647}"},
        {"not xml", "<dict><key>a</key>", nullptr},
        {"no container", Plist("<string>x</string>"), nullptr},
        {"empty text", "", nullptr},
    };
    for (const PlistCase& c : cases) {
        SCOPED_TRACE(c.what);
        Value root;
        std::string error;
        const bool ok = engine::parsePlist(c.text.data(), c.text.size(), &root, &error);
        // A failed parse must explain itself and leave the root null, so a caller never sees half
        // a tree.
        if (!c.expected) {
            EXPECT_FALSE(ok);
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(root.isNull());
            continue;
        }
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(root.getDescription(), c.expected);
    }
}

TEST(PlistReader, DeepNestingIsRefused) {
    std::string text;
    // The text is well formed, with as many closing as opening tags, so only the depth limit can
    // refuse it.
    for (int i = 0; i < 1000; ++i) text += "<array>";
    for (int i = 0; i < 1000; ++i) text += "</array>";
    Value root;
    std::string error;
    EXPECT_FALSE(engine::parsePlist(text.data(), text.size(), &root, &error));
    EXPECT_EQ(error, "nesting too deep");
}

TEST(PlistReader, NumbersReadTheSameInAnyLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that the pointer
    // refers to.
    const std::string saved = old ? old : "C";
    // Any installed locale with a decimal comma will do; without one the check still runs in "C".
    for (const char* loc : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "C"}) {
        if (std::setlocale(LC_NUMERIC, loc)) break;
    }
    const std::string text =
        Plist("<dict><key>r</key><real>0.75</real><key>s</key><string>1.5</string></dict>");
    Value root;
    std::string error;
    ASSERT_TRUE(engine::parsePlist(text.data(), text.size(), &root, &error));
    EXPECT_DOUBLE_EQ(root.asValueMap().at("r").asDouble(), 0.75);
    // The string is turned into a number only here, so the foreign locale has to stay set until
    // after this check.
    EXPECT_FLOAT_EQ(root.asValueMap().at("s").asFloat(), 1.5f);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ValueTest, ConversionsNeverFail) {
    // A value of the wrong kind gives a neutral result instead of an error: 0 for text that is no
    // number, an empty container for a scalar, an empty string for a map. Reals are cut towards
    // zero, so 2.9 gives 2, and are held at the int limit, so 1e300 gives INT_MAX.
    EXPECT_EQ(Value("42").asInt(), 42);
    EXPECT_EQ(Value("x").asInt(), 0);
    EXPECT_EQ(Value(2.9).asInt(), 2);
    EXPECT_EQ(Value(1e300).asInt(), INT_MAX);
    EXPECT_EQ(Value(3).asString(), "3");
    EXPECT_TRUE(Value("true").asBool());
    EXPECT_FALSE(Value("0").asBool());
    EXPECT_TRUE(Value(3).asValueMap().empty());
    EXPECT_TRUE(Value().asValueVector().empty());
    EXPECT_EQ(Value(ValueMap{{"a", Value(1)}}).asString(), "");
}

class PlistFilesTest : public uitest::UiTest {};

TEST_F(PlistFilesTest, FileReadersAreEmptyOnEveryFailureAndLogIt) {
    put("particle/p.plist", Plist("<dict><key>duration</key><real>-1</real></dict>"));
    put("list.plist", Plist("<array><integer>1</integer></array>"));
    put("bad.plist", "<dict>");
    FileUtils* fu = FileUtils::getInstance();
    EXPECT_EQ(fu->getValueMapFromFile("particle/p.plist").at("duration").asInt(), -1);
    EXPECT_EQ(fu->getValueVectorFromFile("list.plist").size(), 1u);
    // The log must still be empty here, so that the count of four below belongs to the four
    // failing reads alone.
    expectAssetLogEmpty();

    EXPECT_TRUE(fu->getValueMapFromFile("missing.plist").empty());
    EXPECT_TRUE(fu->getValueMapFromFile("bad.plist").empty());
    // The file itself is fine, but its root is an array, and the map reader treats that as a
    // failure too. The next line checks the opposite mix.
    EXPECT_TRUE(fu->getValueMapFromFile("list.plist").empty());
    EXPECT_TRUE(fu->getValueVectorFromFile("particle/p.plist").empty());
    EXPECT_EQ(AssetLog::size(), 4u) << AssetLog::describe();
    EXPECT_TRUE(AssetLog::contains(AssetKind::PLIST, "missing.plist"));
}

// Records every callback as one line.
class Recorder : public engine::SAXDelegator {
public:
    void startElement(void*, const char* name, const char** atts) override {
        std::string line = std::string("<") + name;
        // Names and values alternate and a null ends the list, hence the step of two. The list
        // itself may be null as well.
        for (int i = 0; atts && atts[i]; i += 2) line += std::string(" ") + atts[i] + "=" + atts[i + 1];
        log.push_back(line + ">");
    }
    void endElement(void*, const char* name) override { log.push_back(std::string("</") + name + ">"); }
    void textHandler(void*, const char* s, int len) override {
        // The length is used because the text need not end in a zero. The brackets show where one
        // chunk stops and the next begins.
        log.push_back("[" + std::string(s, static_cast<size_t>(len)) + "]");
    }
    std::vector<std::string> log;
};

struct SaxCase {
    const char* what;
    std::string xml;
    std::vector<std::string> expected;
};

TEST(SAXParserTest, TextNodesArriveWholeWithEntitiesDecoded) {
    // Text between two tags must arrive as a single chunk, even where entities, line ends or a
    // CDATA section interrupt it: "p", "<q>" and "r" arrive as "p<q>r". A carriage return with
    // line feed becomes a plain line feed.
    const SaxCase cases[] = {
        {"entities split no chunk",
         "<a>x &amp; y &lt;z&gt; &#233;</a>",
         {"<a>", "[x & y <z> \xC3\xA9]", "</a>"}},
        {"whitespace runs are chunks",
         "<a>\n  <b>t</b>\n</a>",
         {"<a>", "[\n  ]", "<b>", "[t]", "</b>", "[\n]", "</a>"}},
        {"multi-line text is one chunk", "<a>one\ntwo\r\nthree</a>", {"<a>", "[one\ntwo\nthree]", "</a>"}},
        {"cdata joins its text", "<a>p<![CDATA[<q>]]>r</a>", {"<a>", "[p<q>r]", "</a>"}},
        {"attributes in pairs", "<a k=\"1\" m='&quot;2'/>", {"<a k=1 m=\"2>", "</a>"}},
        {"empty element", "<a></a>", {"<a>", "</a>"}},
        {"case kept", "<flipX>True</flipX>", {"<flipX>", "[True]", "</flipX>"}},
    };
    for (const SaxCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the parser, which holds a pointer to it, so the recorder is destroyed
        // after the parser.
        Recorder r;
        engine::SAXParser p;
        ASSERT_TRUE(p.init("UTF-8"));
        p.setDelegator(&r);
        EXPECT_TRUE(p.parse(c.xml.data(), c.xml.size()));
        EXPECT_EQ(r.log, c.expected);
    }
}

TEST(SAXParserTest, OnlyUtf8Initialises) {
    engine::SAXParser p;
    EXPECT_TRUE(p.init("utf-8"));
    // A refused encoding also undoes the earlier successful init, which is why the parse at the
    // end fails on valid XML.
    EXPECT_FALSE(p.init("ISO-8859-1"));
    EXPECT_FALSE(p.init(nullptr));
    const char xml[] = "<a/>";
    EXPECT_FALSE(p.parse(xml, std::strlen(xml))) << "not initialised";
}

class SaxFilesTest : public uitest::UiTest {};

TEST_F(SaxFilesTest, MissingOrBrokenFilesGiveFalseAndALogEntry) {
    put("px/effect.xml", "<animations><animation><name>light_1</name></animation></animations>");
    put("px/broken.xml", "<animations><animation>");
    Recorder r;
    engine::SAXParser p;
    p.init("UTF-8");
    p.setDelegator(&r);
    EXPECT_TRUE(p.parse("px/effect.xml"));
    // Three opening tags, one text and three closing tags.
    EXPECT_EQ(r.log.size(), 7u);
    expectAssetLogEmpty();

    EXPECT_FALSE(p.parse("px/none.xml"));
    EXPECT_TRUE(AssetLog::contains(AssetKind::XML, "px/none.xml"));
    // The file exists but its elements are never closed, so it fails while being parsed and not
    // while being opened. Both failures are logged under the XML kind.
    EXPECT_FALSE(p.parse("px/broken.xml"));
    EXPECT_TRUE(AssetLog::contains(AssetKind::XML, "px/broken.xml"));
    EXPECT_FALSE(p.getError().empty());
}

}  // namespace
