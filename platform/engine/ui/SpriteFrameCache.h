#pragma once
// SpriteFrameCache: sprite frames by name, loaded from sheets.
//
// A sheet is a property list of our own format, in pixels:
//   "frames": { name: { "frame": "{{x,y},{w,h}}", "sourceSize": "{w,h}", "rotated": bool }, ... }
//   ("rotated", optional: the frame's pixels lie in the sheet a quarter turn clockwise; see
//   SpriteFrame)
//   "textureFileName" (at the top or under "metadata"): the image, relative to the sheet; without
//   it, the sheet's path with its extension replaced by ".png".
// A missing or broken sheet adds nothing and is noted in the asset log (so is each unreadable
// frame entry). Loading a sheet that is already loaded does nothing. A frame name that another sheet
// loaded is taken over by the later sheet.
//
// The cache holds one reference to each frame. Main thread only.
#include <map>
#include <set>
#include <string>

#include "engine/ui/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // True when the sheet is loaded (now or before).
    bool addSpriteFramesWithFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Removes the frames that this sheet loaded and still owns.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    // Drops the frames that only the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

    // Null when there is none (not logged: callers may probe).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Every frame loaded so far, by name; the cache holds one reference to each.
    const std::map<std::string, SpriteFrame*>& getSpriteFrames() const { return frames_; }

private:
    SpriteFrameCache() = default;
    std::string SheetKey(const std::string& plist) const;

    std::map<std::string, SpriteFrame*> frames_;  // retained
    std::map<std::string, std::string> owner_;    // frame name -> sheet key
    std::set<std::string> sheets_;                // loaded sheet keys
};

}  // namespace engine
