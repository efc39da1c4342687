/*
 * Feeds a whole XML text to Expat in one call and passes the events on to the delegate.
 * parse(path) loads the file and hands its bytes to the in-memory parse, which needs a successful
 * init first. A Session on the stack carries the state of one parse: text pieces pile up in it,
 * and the next start or end tag flushes them as one run before its own event goes out. An error
 * leaves its reason in error_ and, once a file or a parser was tried, an asset-log entry.
 */
#include "engine/ui/SAXParser.h"

#include <expat.h>

#include <cctype>
#include <climits>

#include "engine/core/FileUtils.h"
#include "engine/ui/AssetLog.h"

namespace engine {
namespace {

struct Session {
    SAXParser* owner;
    SAXDelegator* delegator;
    std::string text;
    int depth = 0;

    // Expat splits text at entities and line ends; the delegate gets each run whole.
    void Flush() {
        // Text is buffered even without a delegate, and is dropped here in that case.
        if (!text.empty() && delegator && depth > 0) {
            const int len =
                text.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(text.size());
            delegator->textHandler(owner, text.data(), len);
        }
        text.clear();
    }

    static void OnStart(void* self, const XML_Char* name, const XML_Char** atts) {
        auto* s = static_cast<Session*>(self);
        // Text before this tag belongs to the parent, so it goes out before the depth changes and
        // before startElement.
        s->Flush();
        ++s->depth;
        if (s->delegator) s->delegator->startElement(s->owner, name, atts);
    }
    static void OnEnd(void* self, const XML_Char* name) {
        auto* s = static_cast<Session*>(self);
        // Flush while the depth still counts this element; after the decrement the root's last
        // text would be at depth 0 and be dropped. For <a>x&amp;y</a> the pieces x, & and y arrive
        // here as one "x&y".
        s->Flush();
        --s->depth;
        if (s->delegator) s->delegator->endElement(s->owner, name);
    }
    static void OnText(void* self, const XML_Char* str, int len) {
        static_cast<Session*>(self)->text.append(str, static_cast<size_t>(len));
    }
};

}  // namespace

bool SAXParser::init(const char* encoding) {
    std::string e = encoding ? encoding : "";
    for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The comparison is against upper case because the loop above folded the name. A failed init
    // also switches off a parser that was ready before.
    initialised_ = e == "UTF-8" || e == "UTF8";
    return initialised_;
}

bool SAXParser::parse(const std::string& path) {
    FileUtils* fu = FileUtils::getInstance();
    std::string bytes;
    const Status s = fu->readFile(path, &bytes, FileUtils::kMaxListBytes);
    if (!s.ok() || bytes.empty()) {
        // An unreadable file and a readable one with no bytes both fail, but the recorded reason
        // tells them apart.
        error_ = s.isNotFound() ? "missing" : s.ok() ? "empty" : s.message();
        AssetLog::record(AssetKind::XML, path, error_);
        return false;
    }
    return parse(bytes.data(), bytes.size(), path);
}

bool SAXParser::parse(const char* data, size_t size, const std::string& what) {
    error_.clear();
    if (!initialised_) {
        error_ = "parser not initialised";
        return false;
    }
    XML_Parser p = XML_ParserCreate("UTF-8");
    if (!p) {
        error_ = "no XML parser";
        return false;
    }
    // The delegate is copied here, so calling setDelegator from inside a callback takes effect
    // from the next parse only.
    Session s{this, delegator_, {}, 0};
    XML_SetUserData(p, &s);
    XML_SetElementHandler(p, &Session::OnStart, &Session::OnEnd);
    XML_SetCharacterDataHandler(p, &Session::OnText);
    const int len = size > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
    // XML_TRUE marks this as the last piece, so Expat also reports elements left open at the end,
    // and a text with no element at all.
    if (XML_Parse(p, data, len, XML_TRUE) != XML_STATUS_OK) {
        // The code and line number live in the parser, so the message must be built before
        // XML_ParserFree.
        error_ = std::string(XML_ErrorString(XML_GetErrorCode(p))) + " at line " +
                 std::to_string(XML_GetCurrentLineNumber(p));
    }
    XML_ParserFree(p);
    if (!error_.empty()) {
        AssetLog::record(AssetKind::XML, what, error_);
        return false;
    }
    return true;
}

}  // namespace engine
