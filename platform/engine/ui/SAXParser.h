#pragma once
// SAXParser: a streaming XML reader that hands elements and text to a delegate.
//
// - startElement(ctx, name, atts): atts is a null-terminated list of name/value pairs
//   (atts[0] name, atts[1] value, ...), valid only during the call.
// - endElement(ctx, name).
// - textHandler(ctx, s, len): each run of text between two tags, whitespace included, arrives once,
//   in one chunk, with its entities decoded. s is not null-terminated.
// ctx is the parser. Text outside the root element is not reported.
//
// parse(path) reads the file through FileUtils (search paths apply). A missing file or text that is
// not well-formed XML gives false and an asset-log entry; callbacks already made for the part read
// before an error stand.
//
// Main thread, or one thread per parser.
#include <cstddef>
#include <string>

namespace engine {

class SAXDelegator {
public:
    virtual ~SAXDelegator() = default;
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

class SAXParser {
public:
    SAXParser() = default;
    SAXParser(const SAXParser&) = delete;
    SAXParser& operator=(const SAXParser&) = delete;

    // Only "UTF-8" (any case) is supported; false for anything else.
    bool init(const char* encoding);
    // Not owned; must outlive parse().
    void setDelegator(SAXDelegator* delegator) { delegator_ = delegator; }

    bool parse(const std::string& path);
    // Parses text in memory; false when not well-formed. `what` names it in the asset log.
    bool parse(const char* data, size_t size, const std::string& what = "(memory)");

    // Why the last parse failed; "" after a success.
    const std::string& getError() const { return error_; }

private:
    SAXDelegator* delegator_ = nullptr;
    bool initialised_ = false;
    std::string error_;
};

}  // namespace engine
