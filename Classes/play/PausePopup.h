#pragma once
// PausePopup: pauses play. It holds the music and sound-effect switches and the quit, retry and
// resume buttons; each closes it with a result for the scene (GameScene::HidePausePopup: 0 resume,
// 1 retry, 2 world map). The switches act at once on the sound layer and are written to the
// settings file when the popup closes, only when one really changed.
//
// Ownership: a child of its scene, made on the first pause and then shown and hidden.
// Thread rules: main thread only.
#include "engine/core/Node.h"

namespace engine {
class MenuItemToggle;
class Sprite;
}  // namespace engine

class GameScene;
class ScaleBtn2;

class PausePopup : public engine::Node {
public:
    explicit PausePopup(GameScene* scene);

    // Shows the switches as the settings hold them and pops in.
    void StartShow(bool withSound);
    // The toggles call these after they switched.
    void ClickBgm(engine::Ref* sender);
    void ClickFx(engine::Ref* sender);
    // Quit and retry log the level as failed; resume does not.
    void ClickQuit(engine::Ref* sender);
    void ClickRetry(engine::Ref* sender);
    void ClickResume(engine::Ref* sender);
    void CloseType(int code);
    // Stores each switch that differs from the settings; saves the settings file when one did.
    void SaveFile();

    GameScene* scene;
    bool musicOn = true;
    bool effectsOn = true;
    engine::MenuItemToggle* musicToggle = nullptr;
    engine::MenuItemToggle* effectsToggle = nullptr;
    engine::Sprite* background = nullptr;
    ScaleBtn2* quitButton = nullptr;
    ScaleBtn2* retryButton = nullptr;
    ScaleBtn2* resumeButton = nullptr;

private:
    // The "level_fail" event, when the services run.
    void LogLevelFail();
    void Close(int code);
};
