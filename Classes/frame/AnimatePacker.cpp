/*
 * Reads an animation file in two stages. The SAX delegator first collects sheet names and
 * animation records in document order; loadAnimations then loads the sheets, looks up the frames
 * and fills the engine's caches. The static maps remember what each file brought in, so that
 * freeAnimations can undo it when given the same file name. getAnimate works from the engine's
 * animation cache alone.
 */
#include "frame/AnimatePacker.h"

#include <cstring>

#include "engine/core/FileUtils.h"
#include "engine/ui/Animate.h"
#include "engine/ui/Animation.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/Value.h"

std::map<std::string, std::unique_ptr<stAnimate>> AnimatePacker::nameToAnimateMap;
std::map<std::string, std::vector<std::string>> AnimatePacker::pathToPlistsMap;
std::map<std::string, std::set<std::string>> AnimatePacker::pathToNameMap;

namespace {

struct stElement {
    const char* name;
    int state;
};

const stElement kElements[] = {
    {"plist", AnimateSaxDelegator::STATE_PLIST},
    {"animation", AnimateSaxDelegator::STATE_ANIMATION},
    {"name", AnimateSaxDelegator::STATE_NAME},
    {"delay", AnimateSaxDelegator::STATE_DELAY},
    {"flipX", AnimateSaxDelegator::STATE_FLIPX},
    {"flipY", AnimateSaxDelegator::STATE_FLIPY},
    {"spriteFrame", AnimateSaxDelegator::STATE_SPRITE_FRAME},
};

}  // namespace

void AnimateSaxDelegator::startElement(void*, const char* name, const char**) {
    // An unknown element leaves the state at none, so its text is dropped.
    state = STATE_NONE;
    for (const stElement& e : kElements) {
        if (std::strcmp(name, e.name) == 0) state = e.state;
    }
    if (state == STATE_ANIMATION) animates.emplace_back();
}

// Without this reset, the line breaks and indentation after an end tag would be taken as text of
// the element just closed and overwrite its value.
void AnimateSaxDelegator::endElement(void*, const char*) { state = STATE_NONE; }

void AnimateSaxDelegator::textHandler(void*, const char* s, int len) {
    // A negative length has to be stopped here, because the cast to size_t below would turn it
    // into a huge one.
    if (state == STATE_NONE || state == STATE_ANIMATION || len < 0) return;
    const std::string text(s, static_cast<size_t>(len));
    if (state == STATE_PLIST) {
        plists.push_back(text);
        return;
    }
    if (animates.empty()) return;  // before the first animation: belongs to none
    stAnimate& last = animates.back();
    switch (state) {
        case STATE_NAME:
            last.name = text;
            break;
        // Read the same in every locale.
        case STATE_DELAY:
            last.delay = static_cast<float>(engine::parseNumberC(text));
            break;
        case STATE_FLIPX:
            last.flipX = text == "true";
            break;
        case STATE_FLIPY:
            last.flipY = text == "true";
            break;
        case STATE_SPRITE_FRAME:
            last.spriteFrames.push_back(text);
            break;
        default:
            break;
    }
}

void AnimatePacker::loadAnimations(const std::string& xmlFile) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(xmlFile);
    engine::SAXParser parser;
    // Leaves before any map or cache is touched, so an earlier load of the file stays as it was.
    if (!parser.init("UTF-8")) return;
    AnimateSaxDelegator delegator;
    parser.setDelegator(&delegator);
    // A missing file fails here (and is noted in the asset log); it then loads nothing.
    parser.parse(fullPath.empty() ? xmlFile : fullPath);

    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    std::vector<std::string> sheets;
    for (const std::string& plist : delegator.plists) {
        const std::string sheet = files->fullPathFromRelativeFile(plist, fullPath);
        // The sheets must be in the cache before the records are processed, since the frame lookup
        // below finds frames by name there.
        frames->addSpriteFramesWithFile(sheet);
        sheets.push_back(sheet);
    }

    engine::AnimationCache* animations = engine::AnimationCache::getInstance();
    std::set<std::string> names;
    for (stAnimate& record : delegator.animates) {
        // Also noted for an animation that ends up without frames, as its record is stored all the
        // same and has to be freed later.
        names.insert(record.name);
        std::vector<engine::SpriteFrame*> found;
        for (const std::string& frameName : record.spriteFrames) {
            if (engine::SpriteFrame* frame = frames->getSpriteFrameByName(frameName)) found.push_back(frame);
        }
        if (found.empty()) {
            // Nothing to show: callers get null for this name and skip the animation.
            animations->removeAnimation(record.name);
        } else {
            animations->addAnimation(engine::Animation::createWithSpriteFrames(found, record.delay, 1),
                                     record.name);
        }
        // A copy is needed: in an assignment the right side is evaluated first, so record.name
        // would already be moved from when used as the key.
        const std::string name = record.name;
        nameToAnimateMap[name] = std::make_unique<stAnimate>(std::move(record));
    }

    pathToPlistsMap[xmlFile] = std::move(sheets);
    pathToNameMap[xmlFile] = std::move(names);
}

engine::Animate* AnimatePacker::getAnimate(const std::string& name) {
    engine::Animation* animation = engine::AnimationCache::getInstance()->getAnimation(name);
    // Only the cached animation goes into the action. The flip flags stay in the record in
    // nameToAnimateMap.
    return animation ? engine::Animate::create(animation) : nullptr;
}

void AnimatePacker::freeAnimations(const std::string& xmlFile) {
    auto sheets = pathToPlistsMap.find(xmlFile);
    if (sheets != pathToPlistsMap.end()) {
        for (const std::string& sheet : sheets->second)
            engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
        // Erased only after the loop, which still reads the list through this iterator.
        pathToPlistsMap.erase(sheets);
    }
    auto names = pathToNameMap.find(xmlFile);
    if (names != pathToNameMap.end()) {
        for (const std::string& name : names->second) {
            engine::AnimationCache::getInstance()->removeAnimation(name);
            nameToAnimateMap.erase(name);
        }
        pathToNameMap.erase(names);
    }
}
