#pragma once
// VignetteSprite: the full-window overlay that closes like an iris over the old scene before a
// scene change and opens over the new one afterwards. Its shader's "radius" uniform runs from 0.7
// (open, invisible) to -10 (closed, covering); "resolution" is the window in pixels.
//
// Closing (with a callback): 0.7 to -2 in 0.4 s, -2 to -10 in 0.2 s, a fixed 0.1 s pause, the
// callback, then the overlay removes itself. Opening (without): a pause of `delay`, -10 to -2 in
// 0.2 s, -2 to 0.7 in 0.4 s, EndStageShadow (the scene-change guard clears, unless a later change
// has set it since), then it removes itself.
// Without a shader (the program could not be built) both sequences still run.
//
// When the graphics context is rebuilt (event "event_renderer_recreated") the overlay reloads its
// shader and goes on with the next radius step. Main thread only.
#include <functional>
#include <string>

#include "engine/core/ActionLook.h"
#include "engine/ui/Sprite.h"

class VignetteSprite : public engine::Sprite, public engine::ActionTweenDelegate {
public:
    static constexpr float kRadiusOpen = 0.7f;
    static constexpr float kRadiusStep = -2.0f;
    static constexpr float kRadiusClosed = -10.0f;

    // Autoreleased, covering width x height points at the window centre; null when the image
    // cannot be loaded.
    static VignetteSprite* create(float width, float height);
    static VignetteSprite* create(const engine::Size& size);

    // Closing with a callback, opening without one.
    void SetStageShadow(std::function<void()> callback, float delay);
    // Clears ZoScene::s_bChangeScene while changeSerial is still the latest change.
    void EndStageShadow();

    // resolution = g_WinSize x factor x (g_fScaleFactorX, g_fScaleFactorY), sent to the shader.
    void setResolution(float factor);
    void setRadius(float value);
    void updateTweenAction(float value, const std::string& key) override;
    void LoadVignetteShader();

    engine::Size resolution;
    // The change (ZoScene::s_iChangeSerial) whose guard the opening clears; -1: the latest change
    // when the opening starts.
    int changeSerial = -1;

private:
    VignetteSprite() = default;
    bool InitVignette(float width, float height);
};
