// XML fuzzing: any bytes given to the property-list reader and to the streaming reader end without
// a crash or hang, and a delegate sees balanced elements and well-formed attribute lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ui/PlistReader.h"
#include "engine/ui/SAXParser.h"
#include "engine/ui/Value.h"

namespace {

class CountingDelegate : public engine::SAXDelegator {
public:
    CountingDelegate() = default;
    void startElement(void*, const char* name, const char** atts) override {
        if (!name) std::abort();
        for (const char** a = atts; a && *a; a += 2) {
            if (!a[1]) std::abort();  // attributes come in name/value pairs
        }
        ++depth_;
    }
    void endElement(void*, const char* name) override {
        if (!name || depth_ == 0) std::abort();
        --depth_;
    }
    void textHandler(void*, const char* s, int len) override {
        if (!s || len < 0) std::abort();
        text_ += size_t(len);
    }

private:
    size_t depth_ = 0;
    size_t text_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);

    engine::Value root;
    std::string error;
    if (!engine::parsePlist(text, size, &root, &error) && error.empty()) std::abort();

    engine::SAXParser parser;
    if (!parser.init("UTF-8")) std::abort();
    CountingDelegate delegate;
    parser.setDelegator(&delegate);
    parser.parse(text, size, "fuzz");
    return 0;
}
