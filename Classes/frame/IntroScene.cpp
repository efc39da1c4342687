#include "frame/IntroScene.h"

bool IntroScene::s_bResultCitizen = false;
bool IntroScene::s_bWait = false;

void IntroScene::sResultCitizen() {
    s_bResultCitizen = true;
    if (!s_bWait) return;  // the intro finds the flag when it gets to its wait
}
