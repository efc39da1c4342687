#pragma once
// AnimatePacker: frame animations described by small XML files under "px/". A file names sprite
// sheets (property lists, relative to the XML file) and animations made of sprite frames;
// loadAnimations puts the sheets into the engine's sprite-frame cache and each animation into the
// engine's animation cache, and getAnimate hands out ready-to-run actions by name.
//
// File format (UTF-8). Only element names and the text right after a start tag count:
//   <plist>sheet.plist</plist>         a sheet
//   <animation>                        starts an animation; then, for the last one started:
//     <name>n</name> <delay>0.05</delay> <flipX>true</flipX> <flipY>false</flipY>
//     <spriteFrame>frame.png</spriteFrame> ...   (frames in play order)
// Attributes, nesting and other elements are ignored; flips are true only for the exact text
// "true". Text before the first <animation> belongs to none and is ignored.
//
// A missing or broken file loads nothing (its entries become empty). Frame names no loaded sheet
// holds are skipped; an animation left with no frames is not put into the cache, so getAnimate
// gives null for it. A later load of a name replaces the earlier animation and record.
//
// The one instance lives in Singleton<AnimatePacker>; the three maps are static and outlive it.
// Main thread only.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/SAXParser.h"

namespace engine {
class Animate;
}

struct stAnimate {
    std::string name;
    float delay = 0.0f;
    bool flipX = false;
    bool flipY = false;
    std::vector<std::string> spriteFrames;
};

class AnimateSaxDelegator : public engine::SAXDelegator {
public:
    enum eState {
        STATE_NONE = 0,
        STATE_PLIST,
        STATE_ANIMATION,
        STATE_NAME,
        STATE_DELAY,
        STATE_FLIPX,
        STATE_FLIPY,
        STATE_SPRITE_FRAME
    };

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

    int state = STATE_NONE;
    std::vector<std::string> plists;
    std::vector<stAnimate> animates;
};

class AnimatePacker {
public:
    AnimatePacker() = default;
    virtual ~AnimatePacker() = default;

    // Loads `xmlFile` (search paths apply). Loading it again adds its sheets and animations again.
    void loadAnimations(const std::string& xmlFile);
    // A new, autoreleased action of the cached animation; null when the cache has none.
    engine::Animate* getAnimate(const std::string& name);
    // Removes the sheets and animations `xmlFile` loaded; a file never loaded changes nothing.
    void freeAnimations(const std::string& xmlFile);

    static std::map<std::string, std::unique_ptr<stAnimate>> nameToAnimateMap;
    // Keyed by the file name as the caller gave it: the full paths of the sheets it loaded.
    static std::map<std::string, std::vector<std::string>> pathToPlistsMap;
    // Keyed by the file name as the caller gave it: the animation names it defined.
    static std::map<std::string, std::set<std::string>> pathToNameMap;
};
