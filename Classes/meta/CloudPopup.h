#pragma once
// CloudPopup: the confirmation of a cloud save or load. It shows the level reached on the device
// (left) beside the level of the cloud copy (right), an arrow that points the way the progress
// goes (mirrored for a load), and the one button that performs the save or the load. Built by
// MapScene::ShowCloudLoadPopup after a successful cloud read; every button ends with
// MapScene::HideCloudLoadPopup, which shows the settings again and removes this popup.
//
// Made with one reference that the map takes over. Swallows all touches while shown. Main thread
// only.
#include <string>

#include "engine/core/Node.h"

namespace engine {
class Sprite;
}

class MapScene;
class ScaleBtn2;

class CloudPopup : public engine::Node {
public:
    // The direction of the pending cloud action: true save, false load.
    static bool s_bCloudSave;
    // The one cloud snapshot that holds the progress document.
    static constexpr const char* kSnapshotName = "GameSaveCPP";

    explicit CloudPopup(MapScene* scene);

    // The level of the last cloud document read: 0 without the services, without a document, or
    // when the progress checks reject it; else its "level_state" "unlock" (0 when missing).
    static int GetCloudLevel();

    void OpenCloudPopup();
    // Each returns during a scene change and ends with MapScene::HideCloudLoadPopup.
    void ClickCloudSave(engine::Ref* sender);
    void ClickCloudLoad(engine::Ref* sender);
    void ClickClose(engine::Ref* sender);

    MapScene* m_pScene;
    engine::Sprite* m_pArrow = nullptr;

private:
    engine::Node* CreateLevelSprite(int level, int textId);
};
