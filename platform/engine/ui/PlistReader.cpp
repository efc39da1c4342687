/*
 * Builds a tree of values from property-list XML in one pass of the Expat parser. Its callbacks
 * feed a Reader that keeps two stacks: the open elements, which say what an end tag closes, and
 * the unfinished containers, which collect values. Text gathers until an end tag turns it into a
 * key or a scalar, and a finished container is put into its parent or becomes the root. The caller
 * gets the tree only if the whole input parses without error.
 */
#include "engine/ui/PlistReader.h"

#include <expat.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// Counts dicts and arrays inside each other, not other elements: 256 levels are accepted and the
// next one fails.
constexpr size_t kMaxDepth = 256;

enum class Elem { OTHER, DICT, ARRAY, KEY, STRING, INTEGER, REAL, TRUE_, FALSE_ };

// Dates and data are kept as their plain text, with no conversion. Unknown names, such as the
// outer plist element, become OTHER and do not affect the containers inside them.
Elem Classify(const char* name) {
    if (!std::strcmp(name, "dict")) return Elem::DICT;
    if (!std::strcmp(name, "array")) return Elem::ARRAY;
    if (!std::strcmp(name, "key")) return Elem::KEY;
    if (!std::strcmp(name, "string") || !std::strcmp(name, "date") || !std::strcmp(name, "data"))
        return Elem::STRING;
    if (!std::strcmp(name, "integer")) return Elem::INTEGER;
    if (!std::strcmp(name, "real")) return Elem::REAL;
    if (!std::strcmp(name, "true")) return Elem::TRUE_;
    if (!std::strcmp(name, "false")) return Elem::FALSE_;
    return Elem::OTHER;
}

// A dict or array still being filled. The pending key is stored per container, so a nested dict
// can use its own keys while its parent's key waits for it.
struct Container {
    bool isMap = true;
    ValueMap map;
    ValueVector vec;
    std::string key;
    bool hasKey = false;
};

struct Reader {
    XML_Parser parser = nullptr;
    std::vector<Container> stack;
    std::vector<Elem> open;  // every open element, to know what text belongs to
    std::string text;
    Value root;
    // Needed apart from root because an empty dict is a valid result.
    bool haveRoot = false;
    std::string error;

    // The first reason is kept. Stopping makes XML_Parse return an error, and parsePlist then
    // leaves this message in place of Expat's own.
    void Fail(const std::string& why) {
        if (error.empty()) error = why;
        XML_StopParser(parser, XML_FALSE);
    }

    void Put(Value v) {
        if (stack.empty()) return;  // a scalar outside any container is ignored
        Container& top = stack.back();
        if (top.isMap) {
            // A key serves one value: after key a, the values 1 and 2 give a = 1 and the 2 is
            // dropped. A repeated key replaces the earlier value.
            if (!top.hasKey) return;
            top.map[top.key] = std::move(v);
            top.hasKey = false;
        } else {
            top.vec.push_back(std::move(v));
        }
    }

    void Start(const char* name) {
        const Elem e = Classify(name);
        open.push_back(e);
        text.clear();
        if (e != Elem::DICT && e != Elem::ARRAY) return;
        if (haveRoot && stack.empty()) return;  // a second root is ignored
        if (stack.size() >= kMaxDepth) {
            Fail("nesting too deep");
            return;
        }
        Container c;
        c.isMap = e == Elem::DICT;
        stack.push_back(std::move(c));
    }

    void End() {
        if (open.empty()) return;
        const Elem e = open.back();
        // Popped before any early return, so the stack stays in step with the tags.
        open.pop_back();
        switch (e) {
            case Elem::DICT:
            case Elem::ARRAY: {
                // The end of an ignored second root arrives here, as its start pushed no
                // container.
                if (stack.empty()) return;
                Container c = std::move(stack.back());
                // The child must leave the stack before Put, which writes to the container on top.
                stack.pop_back();
                Value v = c.isMap ? Value(std::move(c.map)) : Value(std::move(c.vec));
                if (stack.empty()) {
                    if (!haveRoot) {
                        root = std::move(v);
                        haveRoot = true;
                    }
                } else {
                    Put(std::move(v));
                }
                return;
            }
            case Elem::KEY:
                if (!stack.empty() && stack.back().isMap) {
                    stack.back().key = text;
                    stack.back().hasKey = true;
                }
                break;
            case Elem::STRING:
                Put(Value(text));
                break;
            case Elem::INTEGER: {
                const double d = parseNumberC(text);
                int i = 0;
                // Converting a double outside int's range is undefined in C++, so NaN becomes 0
                // and large values are clamped: 3000000000 gives 2147483647. Within range the
                // fraction is cut, so 7.9 gives 7.
                if (std::isnan(d))
                    i = 0;
                else if (d >= INT_MAX)
                    i = INT_MAX;
                else if (d <= INT_MIN)
                    i = INT_MIN;
                else
                    i = static_cast<int>(d);
                Put(Value(i));
                break;
            }
            case Elem::REAL:
                Put(Value(parseNumberC(text)));
                break;
            case Elem::TRUE_:
                Put(Value(true));
                break;
            case Elem::FALSE_:
                Put(Value(false));
                break;
            case Elem::OTHER:
                break;
        }
        text.clear();
    }

    static void OnStart(void* self, const XML_Char* name, const XML_Char**) {
        static_cast<Reader*>(self)->Start(name);
    }
    static void OnEnd(void* self, const XML_Char*) { static_cast<Reader*>(self)->End(); }
    static void OnText(void* self, const XML_Char* s, int len) {
        // Expat may deliver one run of text in several pieces, hence the append.
        static_cast<Reader*>(self)->text.append(s, static_cast<size_t>(len));
    }
};

}  // namespace

// On failure root is left null and error, if given, holds the reason; on success error is not
// touched.
bool parsePlist(const char* data, size_t size, Value* root, std::string* error) {
    *root = Value();
    Reader r;
    r.parser = XML_ParserCreate("UTF-8");
    if (!r.parser) {
        if (error) *error = "no XML parser";
        return false;
    }
    XML_SetUserData(r.parser, &r);
    XML_SetElementHandler(r.parser, &Reader::OnStart, &Reader::OnEnd);
    XML_SetCharacterDataHandler(r.parser, &Reader::OnText);
    const int len = size > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
    // The final flag marks this as the whole document, so elements left open are an error.
    const XML_Status st = XML_Parse(r.parser, data, len, XML_TRUE);
    if (st != XML_STATUS_OK && r.error.empty()) {
        // The message and line number must be fetched before the parser is freed.
        r.error = std::string(XML_ErrorString(XML_GetErrorCode(r.parser))) + " at line " +
                  std::to_string(XML_GetCurrentLineNumber(r.parser));
    }
    XML_ParserFree(r.parser);
    if (r.error.empty() && !r.haveRoot) r.error = "no dict or array";
    if (!r.error.empty()) {
        if (error) *error = r.error;
        return false;
    }
    *root = std::move(r.root);
    return true;
}

}  // namespace engine
