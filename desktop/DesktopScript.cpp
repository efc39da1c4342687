#include "DesktopScript.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "frame/ZoScene.h"
#include "meta/QuitPopup.h"

namespace {

constexpr double kStillSeconds = 0.5;  // a screen is "ready" this long after its change ended
constexpr double kPopupSeconds = 0.7;  // the quit popup has finished scaling in

engine::Node* FindByName(engine::Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    for (engine::Node* child : node->getChildren()) {
        if (engine::Node* found = FindByName(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

std::string SceneName(int type) {
    switch (type) {
        case SCENE_INTRO:
            return "intro";
        case SCENE_GDPR:
            return "consent";
        case SCENE_MAIN:
            return "title";
        case SCENE_MAP:
            return "map";
        case SCENE_GAME:
            return "play";
        default:
            return "scene " + std::to_string(type);
    }
}

void DesktopScript::Tap(const char* nodeName, ZoScene* scene) {
    engine::Node* node = FindByName(scene, nodeName);
    if (!node) return;
    const engine::Size size = node->getContentSize();
    const engine::Vec2 at = node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchTouchBegan(0, at);
    dispatcher->dispatchTouchEnded(0, at);
}

void DesktopScript::Step(double dt) {
    auto* scene = dynamic_cast<ZoScene*>(engine::Director::getInstance()->getRunningScene());
    if (scene != m_pScene) {
        m_pScene = scene;
        m_fStill = 0.0;
        m_bBackSent = m_bTapped = false;
    }
    if (!scene || ZoScene::s_bChangeScene || m_bTapped) return;
    m_fStill += dt;
    if (m_fStill < kStillSeconds) return;

    switch (scene->GetSceneType()) {
        case SCENE_GDPR:
            Tap("agree", scene);
            m_bTapped = true;
            break;
        case SCENE_MAIN:
            if (!m_bBackSent) {
                engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
                dispatcher->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
                dispatcher->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
                m_bBackSent = true;
                m_fStill = 0.0;
            } else if (m_fStill >= kPopupSeconds && scene->m_pQuitPopup && scene->m_pQuitPopup->isVisible()) {
                Tap("quit", scene);
                m_bTapped = true;
            }
            break;
        default:
            break;
    }
}
