/*
 * Gives the director one callback that drops what only the caches hold and one that empties them
 * and resets the logs and the asset policy. The caches register through it from their accessors,
 * so repeated calls must do nothing.
 */
#include "engine/ui/UiCaches.h"

#include <mutex>

#include "engine/core/Director.h"
#include "engine/ui/Animation.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/ShaderProgram.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TextureCache.h"
#include "engine/ui/Uniform.h"

namespace engine {

void ensureUiCachesRegistered() {
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        Director::getInstance()->registerCache(
            "engine.ui",
            [] {
                // Each holds the next: animations hold frames, frames and states hold textures.
                SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
                // Must precede the textures: one still held by a state has a count above one and
                // would be kept.
                ProgramState::removeUnusedSharedStates();
                TextureCache::getInstance()->removeUnusedTextures();
            },
            &clearUiCaches);
    });
}

// Ignores reference counts: a frame or texture held elsewhere lives on, but its cache no longer
// finds it.
void clearUiCaches() {
    AnimationCache::getInstance()->removeAllAnimations();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    ProgramState::removeAllSharedStates();
    TextureCache::getInstance()->removeAllTextures();
    UniformLog::clear();
    AssetLog::clear();
    AssetPolicy::lenient();
}

}  // namespace engine
