#pragma once
// ItemBuyPopup: the booster purchase popup. It shows one booster kind (picture or piece, name,
// description, price) and buys four of it for gold; with too little gold the shop opens over it.
// Made once per play scene and only shown and hidden; it may cover the game-over popup, which it
// hides while it is open.
//
// Ownership: a child of the play scene at z 11. Main thread only.
#include "engine/core/Node.h"

namespace engine {
class Label;
class Ref;
class Sprite;
}  // namespace engine
class GameScene;
class PieceSpr;

class ItemBuyPopup : public engine::Node {
public:
    explicit ItemBuyPopup(GameScene* scene);

    // popupType: the play-screen popup under this one (1 game over, 0 none).
    void StartShow(int kind, int popupType);
    void SetItemType(int kind);
    // The price of the shown kind; any kind outside 0..5 costs 80.
    int GetBuyGold() const;
    static int sGetBuyGold(int kind);
    void ClickBuy(engine::Ref* sender);
    void ClickClose(engine::Ref* sender);
    void StartGoldAction(int price);
    void UpdateShowGold(int gold);
    void SetPieceSpr(int pieceKind, int colour);

    bool busy = false;
    GameScene* scene;
    engine::Label* goldLabel = nullptr;
    int kind = -1;
    int popupType = 0;
    engine::Sprite* boxSprite = nullptr;
    engine::Sprite* itemIcon = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Label* descriptionLabel = nullptr;
    engine::Label* priceLabel = nullptr;
    PieceSpr* piecePreview = nullptr;

private:
    // Hidden; the popup under it, or the backdrop, comes back.
    void Close();
    engine::Sprite* background_ = nullptr;
};
