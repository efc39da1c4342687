#pragma once
// The drawing-layer test fixture: a clean engine (EngineTest, with its in-memory Env) plus helpers
// to put assets, sheets and a manifest of the test's own under the asset root.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/FileUtils.h"
#include "engine/os/Env.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/UiCaches.h"
#include "support/EngineTest.h"
#include "support/MemEnv.h"

namespace uitest {

// The first bytes of a PNG of the given size: enough for the header reader.
inline std::string pngHeader(uint32_t w, uint32_t h) {
    std::string b("\x89PNG\r\n\x1a\n", 8);
    b += std::string("\0\0\0\x0dIHDR", 8);
    for (uint32_t v : {w, h}) {
        b += char(v >> 24);
        b += char(v >> 16);
        b += char(v >> 8);
        b += char(v);
    }
    b += std::string("\x08\x06\0\0\0", 5);
    return b;
}

// A baseline JPEG start: SOI, an APP0 segment, then SOF0 with the size.
inline std::string jpegHeader(uint16_t w, uint16_t h) {
    std::string b("\xFF\xD8", 2);
    b += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    b += std::string("\xFF\xC0\x00\x11\x08", 5);
    b += char(h >> 8);
    b += char(h);
    b += char(w >> 8);
    b += char(w);
    b += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return b;
}

// A sheet in the engine's own format; `frames` is the inner dict text of "frames".
inline std::string sheetPlist(const std::string& frames, const std::string& textureFileName = "") {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n<key>frames</key><dict>" +
        frames + "</dict>\n";
    if (!textureFileName.empty()) s += "<key>textureFileName</key><string>" + textureFileName + "</string>\n";
    return s + "</dict></plist>\n";
}

inline std::string sheetFrame(const std::string& name, int x, int y, int w, int h) {
    const std::string r = "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) +
                          "," + std::to_string(h) + "}}";
    const std::string s = "{" + std::to_string(w) + "," + std::to_string(h) + "}";
    return "<key>" + name + "</key><dict><key>frame</key><string>" + r +
           "</string><key>sourceSize</key><string>" + s + "</string></dict>";
}

class UiTest : public ptest::EngineTest {
protected:
    // A file under the asset root.
    void put(const std::string& path, const std::string& bytes) { env().putFile("/assets/" + path, bytes); }
    // The asset manifest, shadowing the packaged one.
    void manifest(const std::string& lines) {
        put("manifest.txt", lines);
        engine::FileUtils::getInstance()->reset();
    }
    // Empty caches and asset log, as after a reset, with the rest of the engine left as it is.
    void freshAssets() { engine::clearUiCaches(); }
    void expectAssetLogEmpty() { EXPECT_EQ(engine::AssetLog::size(), 0u) << engine::AssetLog::describe(); }
};

}  // namespace uitest
