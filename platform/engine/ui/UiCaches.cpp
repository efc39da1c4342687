#include "engine/ui/UiCaches.h"

#include "engine/core/Director.h"
#include "engine/ui/Animation.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/ShaderProgram.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TextureCache.h"
#include "engine/ui/Uniform.h"

namespace engine {

void ensureUiCachesRegistered() {
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    Director::getInstance()->registerCache(
        "engine.ui",
        [] {
            // Each holds the next: animations hold frames, frames and states hold textures.
            SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
            ProgramState::removeUnusedSharedStates();
            TextureCache::getInstance()->removeUnusedTextures();
        },
        &clearUiCaches);
}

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
