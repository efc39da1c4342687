#include "meta/MapScene.h"

MapScene::MapScene(int type, int argument) : ZoScene(type, argument) {}

void MapScene::onEnterTransitionDidFinish() {
    ZoScene::onEnterTransitionDidFinish();
    StartOpeningVignette();
}

int MapScene::keyBackClicked() {
    if (ZoScene::keyBackClicked() != 1) return 0;
    ShowQuitPopup();
    return 1;
}
