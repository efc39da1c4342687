#pragma once
// BezierCoin: the overlay that celebrates the gold of a watched video. It dims the screen and
// swallows every touch while it exists; StartAni pops a particle burst and flies ten coins out on
// curved paths (the reward-coin path data) and then, bouncing, onto the scene's gold counter, each
// raising the shown gold by its share. After the tenth coin the scene removes the overlay.
//
// Made with one reference that the scene takes over (ZoScene::ShowBezierCoin). Main thread only.
#include "engine/core/Node.h"

struct stBezierCoinData;
class ZoScene;

namespace engine {
class Sprite;
}

class BezierCoin : public engine::Node {
public:
    static constexpr int kCoins = 10;

    // scene: not retained (the overlay is its child).
    BezierCoin(ZoScene* scene, int goldPerCoin);

    // Starts the flight; a second call does nothing.
    void StartAni();
    void StartMove(engine::Sprite* coin, int i);
    void EndMove(engine::Sprite* coin);
    void PlaySoundGold();

    ZoScene* m_pScene;
    const stBezierCoinData* m_pData;
    int m_iGoldPerCoin;
    int m_iCoinCount = 0;

private:
    bool m_bStarted = false;
};
