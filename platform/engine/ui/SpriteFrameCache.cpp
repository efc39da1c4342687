/*
 * Fills a name-to-frame map from sheets and remembers which sheet a loaded frame came from, so
 * that a sheet can be dropped as a unit. A load resolves the property list to its full path, reads
 * it, gets one texture through the texture cache, converts the rectangles from pixels to points
 * and stores the frames. The frame map carries the references, the owner map ties frame names to
 * sheet keys, and the sheet set stops repeated loads. Whatever removes a frame must remove its
 * owner entry too.
 */
#include "engine/ui/SpriteFrameCache.h"

#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/TextureCache.h"
#include "engine/ui/UiCaches.h"
#include "engine/ui/Value.h"

namespace engine {
namespace {

// The numbers of a "{{x,y},{w,h}}" or "{w,h}" text, in order.
std::vector<double> Numbers(const std::string& text) {
    // Braces, commas and spaces merely separate, so "{{2,4},{30,40}}" gives 2, 4, 30, 40. The
    // nesting is not checked; callers check the count instead.
    std::vector<double> out;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            size_t j = i + 1;
            // A sign continues a number only straight after an exponent letter: "1e-3" is one
            // number, while "5-3" is 5 and then -3.
            while (j < text.size() &&
                   ((text[j] >= '0' && text[j] <= '9') || text[j] == '.' || text[j] == 'e' ||
                    text[j] == 'E' ||
                    ((text[j] == '-' || text[j] == '+') && (text[j - 1] == 'e' || text[j - 1] == 'E'))))
                ++j;
            out.push_back(parseNumberC(text.substr(i, j - i)));
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

// A dot before the last slash belongs to a directory: "a.b/sheet" becomes "a.b/sheet.png", while
// "a/sheet.plist" becomes "a/sheet.png".
std::string WithPngExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".png";
    return path.substr(0, dot) + ".png";
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* s_pCache = new SpriteFrameCache();
    ensureUiCachesRegistered();
    return s_pCache;
}

// Falls back to the name as given, so a sheet named by its full path still matches its key when
// the lookup finds no file.
std::string SpriteFrameCache::SheetKey(const std::string& plist) const {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    return full.empty() ? plist : full;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return sheets_.count(SheetKey(plist)) != 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string full = fu->fullPathForFilename(plist);
    if (full.empty()) {
        AssetLog::record(AssetKind::SHEET, plist, "missing");
        return false;
    }
    // Frames removed one by one do not come back through this call while their sheet still counts
    // as loaded.
    if (sheets_.count(full)) return true;
    const ValueMap dict = fu->getValueMapFromFile(full);
    auto framesIt = dict.find("frames");
    if (framesIt == dict.end() || framesIt->second.getType() != Value::Type::MAP) {
        AssetLog::record(AssetKind::SHEET, plist, "no \"frames\" dictionary");
        return false;
    }

    std::string texName;
    auto tn = dict.find("textureFileName");
    if (tn != dict.end()) texName = tn->second.asString();
    if (texName.empty()) {
        auto meta = dict.find("metadata");
        if (meta != dict.end()) {
            const ValueMap& m = meta->second.asValueMap();
            auto mt = m.find("textureFileName");
            if (mt != m.end()) texName = mt->second.asString();
        }
    }
    // A named image is resolved against the sheet's full path; the derived name keeps the form the
    // caller gave and is looked up by addImage.
    const std::string texPath =
        texName.empty() ? WithPngExtension(plist) : fu->fullPathFromRelativeFile(texName, full);
    Texture2D* texture = TextureCache::getInstance()->addImage(texPath);
    // Returning before the sheet is marked as loaded lets a later request try again.
    if (!texture) return false;  // strict images

    const float k = pointsPerPixel();
    for (const auto& kv : framesIt->second.asValueMap()) {
        const ValueMap& f = kv.second.asValueMap();
        auto fr = f.find("frame");
        // An entry without "frame" gives an empty list, so the count check below reports it like a
        // malformed one.
        const std::vector<double> r = fr == f.end() ? std::vector<double>() : Numbers(fr->second.asString());
        if (r.size() != 4 || r[2] < 0 || r[3] < 0) {
            AssetLog::record(AssetKind::SHEET, plist, "bad frame \"" + kv.first + "\"");
            continue;
        }
        Size original;
        auto ss = f.find("sourceSize");
        if (ss != f.end()) {
            const std::vector<double> s = Numbers(ss->second.asString());
            if (s.size() == 2 && s[0] > 0 && s[1] > 0) original = Size(float(s[0]) * k, float(s[1]) * k);
        }
        // With a content scale factor of 2, k is 0.5, and {{10,20},{64,32}} becomes origin 5, 10
        // and size 32 × 16.
        const Rect rect(float(r[0]) * k, float(r[1]) * k, float(r[2]) * k, float(r[3]) * k);
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, original);
        frame->setName(kv.first);
        auto rot = f.find("rotated");
        frame->setRotated(rot != f.end() && rot->second.asBool());
        addSpriteFrame(frame, kv.first);
        // Must follow addSpriteFrame, which erases the owner of the name. In the other order the
        // frame would belong to no sheet and would stay when its sheet is removed.
        owner_[kv.first] = full;
    }
    // Reached even when some entries were skipped, so a bad entry is not read and logged again on
    // the next request.
    sheets_.insert(full);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retain before releasing the old frame: when the same frame is added again under its name,
    // the release could otherwise destroy it.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_[name] = frame;
    }
    // A frame added directly belongs to no sheet, even when it replaces one that a sheet loaded.
    owner_.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    const std::string key = SheetKey(plist);
    sheets_.erase(key);
    for (auto it = owner_.begin(); it != owner_.end();) {
        // A name taken over by a later sheet now carries that sheet's key and is passed over here.
        if (it->second == key) {
            auto f = frames_.find(it->first);
            if (f != frames_.end()) {
                SpriteFrame* frame = f->second;
                frames_.erase(f);
                frame->release();
            }
            it = owner_.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    SpriteFrame* frame = it->second;
    frames_.erase(it);
    owner_.erase(name);
    frame->release();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        if (it->second->getReferenceCount() == 1) {
            SpriteFrame* frame = it->second;
            // The owner entry goes first, because the name is read through the iterator that the
            // next line invalidates.
            owner_.erase(it->first);
            it = frames_.erase(it);
            frame->release();
        } else {
            ++it;
        }
    }
    // A sheet with none of its frames left loads again on the next request.
    std::set<std::string> live;
    // Collects the sheets that still own a frame. A sheet whose names were all replaced by others
    // is forgotten as well, although it was never removed explicitly.
    for (const auto& kv : owner_) live.insert(kv.second);
    for (auto it = sheets_.begin(); it != sheets_.end();)
        it = live.count(*it) ? std::next(it) : sheets_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    // The map is emptied before the releases, so code run by a frame's destruction finds no entry
    // for a frame being released.
    auto all = std::move(frames_);
    frames_.clear();
    owner_.clear();
    sheets_.clear();
    for (auto& kv : all) kv.second->release();
}

// The pointer is not retained for the caller; one who keeps it beyond the cache's hold needs a
// reference of their own.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

}  // namespace engine
