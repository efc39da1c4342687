#include "play/GameScene.h"

GameScene::GameScene(int type, int argument) : ZoScene(type, argument) {}

void GameScene::onEnterTransitionDidFinish() {
    ZoScene::onEnterTransitionDidFinish();
    StartOpeningVignette();
}

int GameScene::keyBackClicked() { return ZoScene::keyBackClicked(); }
