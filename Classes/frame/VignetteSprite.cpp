/*
 * Covers the window with a black sprite whose shader is driven by tweened uniforms. Creation loads
 * the image and the shader; SetStageShadow then sets the start values and queues one action
 * sequence, whose tween steps come back through updateTweenAction into setRadius. An opening also
 * ends in EndStageShadow, which ties the overlay to the scene-change guard in ZoScene. Both
 * sequences finish by removing the sprite, so one overlay serves one closing or one opening.
 */
#include "frame/VignetteSprite.h"

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/ui/ShaderProgram.h"
#include "engine/ui/TextureCache.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"

namespace {
constexpr const char* kImage = "bg/bg_vignette.png";
constexpr const char* kVertexShader = "shaders/vignette.vsh";
constexpr const char* kFragmentShader = "shaders/vignette.fsh";
constexpr const char* kRendererRecreated = "event_renderer_recreated";
constexpr float kClosePause = 0.1f;
}  // namespace

VignetteSprite* VignetteSprite::create(const engine::Size& size) { return create(size.width, size.height); }

VignetteSprite* VignetteSprite::create(float width, float height) {
    auto* sprite = new VignetteSprite();
    if (!sprite->InitVignette(width, height)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool VignetteSprite::InitVignette(float width, float height) {
    if (!initWithFile(kImage)) return false;
    engine::Texture2D::TexParams params;
    params.minFilter = engine::Texture2D::Filter::LINEAR;
    params.magFilter = engine::Texture2D::Filter::LINEAR;
    // The texture rectangle set below has the requested size, not the image's; REPEAT tiles the
    // image beyond its edges instead of stretching its border.
    params.wrapS = engine::Texture2D::Wrap::REPEAT;
    params.wrapT = engine::Texture2D::Wrap::REPEAT;
    if (getTexture()) getTexture()->setTexParameters(params);
    setTextureRect(engine::Rect(0.0f, 0.0f, width, height));
    setColor(engine::Color3B::BLACK);
    setPosition(g_WinCenter);
    LoadVignetteShader();

    auto* listener = engine::EventListenerCustom::create(kRendererRecreated, [this](engine::EventCustom*) {
        // The old state goes first: if the reload fails, the uniform setters find no state and
        // skip.
        setProgramState(nullptr);
        LoadVignetteShader();
    });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
    return true;
}

void VignetteSprite::LoadVignetteShader() {
    engine::ShaderProgram* program =
        engine::ShaderProgram::createWithFilenames(kVertexShader, kFragmentShader);
    if (!program) return;
    setProgramState(engine::ProgramState::getOrCreate(program));
}

void VignetteSprite::SetStageShadow(std::function<void()> callback, float delay) {
    using namespace engine;
    if (callback) {
        setRadius(kRadiusOpen);
        setResolution(1.0f);
        // The callback comes 0.4 + 0.2 + 0.1 = 0.7 s after the start; `delay` plays no part here.
        // It runs before RemoveSelf, so the overlay still covers the window while the scene is
        // swapped.
        runAction(Sequence::create(ActionTween::create(0.4f, "radius", kRadiusOpen, kRadiusStep),
                                   ActionTween::create(0.2f, "radius", kRadiusStep, kRadiusClosed),
                                   DelayTime::create(kClosePause), CallFunc::create(std::move(callback)),
                                   RemoveSelf::create(true)));
        return;
    }
    if (changeSerial < 0) changeSerial = ZoScene::s_iChangeSerial;
    setRadius(kRadiusClosed);
    setResolution(1.0f);
    // A negative delay counts as 0. EndStageShadow stands before RemoveSelf because removal may
    // free the sprite it is called on.
    runAction(Sequence::create(DelayTime::create(delay > 0.0f ? delay : 0.0f),
                               ActionTween::create(0.2f, "radius", kRadiusClosed, kRadiusStep),
                               ActionTween::create(0.4f, "radius", kRadiusStep, kRadiusOpen),
                               CallFunc::create([this] { EndStageShadow(); }), RemoveSelf::create(true)));
}

// A change accepted since this scene was built (a failed level load returning to the map) keeps
// its guard until its own opening ends.
void VignetteSprite::EndStageShadow() {
    // An opening for change 4 that ends after change 5 was accepted compares 4 with 5 and leaves
    // the guard set.
    if (changeSerial < 0 || changeSerial == ZoScene::s_iChangeSerial) ZoScene::s_bChangeScene = false;
}

void VignetteSprite::setResolution(float factor) {
    resolution =
        engine::Size(g_WinSize.width * factor * g_fScaleFactorX, g_WinSize.height * factor * g_fScaleFactorY);
    if (engine::ProgramState* state = getProgramState())
        state->setUniformVec2("resolution", engine::Vec2(resolution.width, resolution.height));
}

void VignetteSprite::setRadius(float value) {
    if (engine::ProgramState* state = getProgramState()) state->setUniformFloat("radius", value);
}

// The key is ignored: a tween of another property on this sprite would move the radius too.
void VignetteSprite::updateTweenAction(float value, const std::string&) { setRadius(value); }
