/*
 * Records a level clear and then plays its result as a show. The constructor builds the layout and
 * RecordClear immediately applies gold, progress, achievements, leaderboards and the save, leaving
 * only flags and amounts for later. StartShow pops the panel in and starts the stars and the score
 * count together; the end of the count leads through the optional chest and the coin flight to
 * EnableBtn. That step clears busy, brings the buttons and settles the pending rating request or
 * interstitial. The buttons leave through CloseType, which passes a code to the scene.
 */
#include "play/ResultPopup.h"

#include <algorithm>

#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleSystemQuad.h"
#include "engine/ui/Scale9Sprite.h"
#include "frame/PopupTouch.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/Shake.h"
#include "frame/TextFormat.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "play/GameScene.h"
#include "play/PlayUi.h"
#include "puzzle/GameManager.h"
#include "services/CheckAchieve.h"
#include "services/CheckLeaderboard.h"
#include "services/SdkBoxMgr.h"

// Static, so the pacing carries over from one popup to the next. Starting at 1, it drops to 0 on
// the first clear at or above kFirstPacedLevel, which is enough for IsShowAd.
int ResultPopup::s_iShowAdCount = 1;
// Set in EnableBtn and not cleared in this class, which limits the rating request to one per run.
bool ResultPopup::s_bShowRatePopup = false;

namespace {

// These three codes are the argument of GameScene::HideResultPopup and tell the scene which way
// the player left.
constexpr int kCodeMap = 0;
constexpr int kCodeNext = 1;
constexpr int kCodeReplay = 2;
constexpr int kRewardGold = 100;
constexpr int kRewardResult = 3;
// Gold for the first, second and third star. sStarGold indexes it by stars already held, so entry
// 0 pays for the first star.
constexpr int kStarGold[3] = {2, 3, 5};
constexpr int kAchieveLevel = 1;
constexpr int kAchieveStars = 2;
constexpr int kAchieveScore = 4;
constexpr int kAchieveStarsFrom = 50;
constexpr int kAchieveScoreFrom = 5000;
const engine::Color4B kBrown(233, 192, 138, 255);
const engine::Color4B kCaption(255, 239, 182, 255);
const engine::Color4B kCaptionOutline(113, 92, 19, 255);

engine::CallFunc* Call(std::function<void()> fn) { return engine::CallFunc::create(std::move(fn)); }

// A button with no title and an icon at `at` on it.
ScaleBtn2* IconButton(const char* image, const char* icon, const ScaleBtn2::ClickCallback& click) {
    ScaleBtn2* button = ScaleBtn2::create(nullptr, image, click, false, 16.0f);
    engine::Sprite* mark = engine::Sprite::create(icon);
    mark->setPosition(button->getContentSize().width * 0.5f, button->getContentSize().height * 0.5f);
    button->addChild(mark);
    return button;
}

engine::Vec2 WorldOf(engine::Node* node) {
    // A node's position is given in its parent's space, so the parent does the conversion. The
    // node must already have been added to one.
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

}  // namespace

// ---- Chest ---------------------------------------------------------------------------------------

GoldBox::GoldBox(ResultPopup* owner) : popup(owner) {
    initWithFile("popup/gold_box1.png");
    IdleAction(idleDuration);
}

// Plays one cycle of length 4t: stretch for t, squash for 2t, settle for t. The last step calls
// IdleAction again with the next duration, so the chest keeps itself moving without a repeating
// action.
void GoldBox::IdleAction(float t) {
    // The count rises only while opening. At 3 the chest switches to the second texture, tells the
    // popup and returns without queuing a cycle, which ends the loop.
    if (cycleCount == 3) {
        setTexture("popup/gold_box2.png");
        popup->EndOpenGoldBox();
        return;
    }
    float next = idleDuration;
    if (opening) {
        cycleCount += 1;
        // Sets the length of the cycle after this one, while the current one still runs with t.
        // The first counted cycle therefore keeps its idle speed, the second uses t = 0.08 and the
        // third t = 0.06. The 0.04 worked out at count 3 is passed on but not played, since that
        // call opens the chest.
        next = 0.1f - 0.02f * float(cycleCount);
    }
    runAction(engine::Sequence::create(
        engine::ScaleTo::create(t, 0.65f, 0.7f), engine::ScaleTo::create(2.0f * t, 0.65f, 0.6f),
        engine::ScaleTo::create(t, 0.65f, 0.65f), Call([this, next] { IdleAction(next); })));
}

void GoldBox::OpenAction() {
    // Only marks the request. The idle cycle in progress finishes first, and the next IdleAction
    // call begins counting.
    opening = true;
    cycleCount = 0;
}

// ---- Popup ---------------------------------------------------------------------------------------

ResultPopup::ResultPopup(GameScene* owner, int clearedLevel) : scene(owner), level(clearedLevel) {
    init();
    setPosition(g_WinCenter);
    // The layout has to come first: RecordClear adds the chest, the gold icon and the star gold
    // label to the background created here.
    BuildLayout();
    RecordClear();
    popuptouch::SwallowWhileShown(this);
}

int ResultPopup::sStarGold(int bestStars, int newStars) {
    // Both come from outside (the save, the gauge): keep them on the table.
    const int from = std::clamp(bestStars, 0, 3);
    // Clamping both ends to 0..3 keeps the loop below inside the three entries of kStarGold.
    const int to = std::clamp(newStars, 0, 3);
    int gold = 0;
    // Pays only for stars above the old best. With a best of 1 and 3 stars now, i runs over 1 and
    // 2 and gives 3 + 5 = 8; from 0 to 3 it gives 10. An equal or lower result does not enter the
    // loop and pays 0.
    for (int i = from; i < to; ++i) gold += kStarGold[i];
    return gold;
}

float ResultPopup::GetNextFontSize(int language) {
    switch (language) {
        case 5:
            return 12.0f;
        case 7:
            return 13.0f;
        case 13:
            return 14.0f;
        case 22:
        case 24:
            return 11.0f;
        default:
            return 16.0f;
    }
}

void ResultPopup::BuildLayout() {
    background = engine::Sprite::create("popup/bg_popup_b.png");
    background->setName("background");
    addChild(background);
    const engine::Size size = background->getContentSize();

    engine::Sprite* ribbon = engine::Sprite::create("popup/bg_result.png");
    ribbon->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    ribbon->setPosition(size.width * 0.5f, size.height + 14.0f);
    ribbon->setScale(2.0f);
    background->addChild(ribbon);

    const std::string tag = g_pDataMgr ? g_pDataMgr->GetLangaueText() : "en";
    engine::Sprite* title = engine::Sprite::create("popup/result_" + tag + ".png");
    title->setPosition(size.width * 0.5f, size.height - 14.0f);
    title->setScale(2.0f);
    background->addChild(title);

    goldBar = engine::Sprite::create("map/bg_gold.png");
    goldBar->setName("gold_bar");
    goldBar->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    goldBar->setPosition(10.0f, size.height + 5.0f);
    background->addChild(goldBar);
    // Read before RecordClear adds this clear's gold, so the counter does not jump ahead of the
    // show. UpdateShowGold rewrites the label later.
    const int shownGold = scene ? scene->m_iShowGold : playui::Gold();
    goldLabel = playui::CreateGoldLabel(playui::Money(shownGold), 16.0f);
    goldLabel->setName("gold");
    // Anchored at its right edge, so a longer amount grows to the left and its last digit stays in
    // place.
    goldLabel->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    goldLabel->setPosition(102.0f, 19.0f);
    goldBar->addChild(goldLabel);

    engine::Label* levelTitle = playui::CreateText(FormatFirstInt(playui::ShortText(21), level), 12.0f);
    levelTitle->setName("level");
    levelTitle->setTextColor(kBrown);
    levelTitle->setPosition(size.width * 0.5f, 231.0f);
    background->addChild(levelTitle);

    engine::Label* caption = playui::CreateText(playui::ShortText(22), 16.0f);
    caption->setPosition(size.width * 0.5f, 205.0f);
    background->addChild(caption);

    scoreLabel = ZoScene::sCreateLevelLabel("0", 24.0f);
    scoreLabel->setName("score");
    scoreLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    scoreLabel->setPosition(size.width * 0.5f, 178.0f);
    background->addChild(scoreLabel);

    mapButton =
        IconButton("popup/btn_option.png", "popup/worldmap.png", [this](engine::Ref* s) { ClickClose(s); });
    mapButton->setName("map");
    mapButton->setPosition(47.0f, 80.0f);
    background->addChild(mapButton);
    replayButton =
        IconButton("popup/btn_option.png", "popup/replay.png", [this](engine::Ref* s) { ClickReplay(s); });
    replayButton->setName("replay");
    replayButton->setPosition(128.0f, 80.0f);
    background->addChild(replayButton);

    nextButton = ScaleBtn2::create(
        nullptr, "popup/btn_next.png", [this](engine::Ref* s) { ClickNext(s); }, false, 16.0f);
    nextButton->setName("next");
    nextButton->setPosition(226.0f, 80.0f);
    const float buttonMid = nextButton->getContentSize().height * 0.5f;
    engine::Sprite* arrow = engine::Sprite::create("popup/next.png");
    arrow->setPosition(18.0f, buttonMid);
    nextButton->addChild(arrow);
    engine::Label* nextText = playui::CreateText(playui::ShortText(23), GetNextFontSize(playui::Language()));
    nextText->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    nextText->setPosition(88.0f, buttonMid);
    nextText->setTextColor(kCaption);
    nextText->enableOutline(kCaptionOutline, 1);
    nextButton->addChild(nextText);
    background->addChild(nextButton);

    auto* bar = engine::Scale9Sprite::create(engine::Rect(8.0f, 8.0f, 2.0f, 2.0f), "popup/shop_node.png");
    bar->setPreferredSize(engine::Size(250.0f, 39.0f));
    bar->setName("free_gold");
    bar->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    bar->setPosition(size.width * 0.5f, 12.0f);
    // The free gold offer stays hidden during the show; EnableBtn reveals it together with the
    // buttons.
    bar->setVisible(false);
    background->addChild(bar);
    freeGoldBar = bar;
    const engine::Size barSize = bar->getContentSize();
    engine::Sprite* coin = engine::Sprite::create("popup/gold.png");
    coin->setPosition(26.0f, barSize.height * 0.5f - 2.0f);
    bar->addChild(coin);
    engine::Sprite* good = engine::Sprite::create("popup/good.png");
    good->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    good->setPosition(0.0f, barSize.height);
    bar->addChild(good);
    engine::Label* amount = playui::CreateText(std::to_string(kRewardGold), 12.0f);
    amount->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    amount->setPosition(48.0f, 26.0f);
    bar->addChild(amount);
    engine::Label* offer = playui::CreateText(playui::ShortText(109), playui::Language() == 9 ? 9.0f : 11.0f);
    offer->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    offer->setPosition(48.0f, 12.0f);
    offer->setTextColor(engine::Color4B(255, 199, 0, 255));
    bar->addChild(offer);
    freeButton = ScaleBtn2::create(
        nullptr, "popup/free_button.png", [this](engine::Ref* s) { ClickReward(s); }, false, 16.0f);
    freeButton->setName("free");
    freeButton->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    freeButton->setPosition(barSize.width - 2.0f, barSize.height * 0.5f - 1.0f);
    engine::Label* free = playui::CreateText(playui::ShortText(110), 11.0f, engine::Size(74.0f, 26.0f));
    free->setPosition(68.0f, 19.0f);
    free->setTextColor(kCaption);
    free->enableOutline(kCaptionOutline, 1);
    freeButton->addChild(free);
    bar->addChild(freeButton);
}

// Every effect lands before the show starts, so closing the game mid-show loses nothing.
void ResultPopup::RecordClear() {
    GameManager* gm = GameManager::s_pGM;

    // Step 1, first clear: only the frontier level pays its gift box.
    frontier = g_pDataMgr && level == g_pDataMgr->unlockLevel;
    // A true frontier already implies a data manager, so the call needs no test of its own. The
    // flag is settled before ClearLevel updates the progress, and IsShowRatePopup relies on it
    // afterwards.
    boxGold = frontier ? g_pDataMgr->GetBoxDataGold(level) : 0;

    // Step 2, pacing.
    if (level >= kFirstPacedLevel) s_iShowAdCount -= 1;

    // Step 3, the level's result.
    busy = true;
    ratePending = false;
    interstitialPending = false;
    stars = gm ? gm->GetStarCount() : 0;
    score = gm ? gm->levelScore : 0;
    shownScore = 0;
    starGold = 0;

    // Step 4, star gold against the best from before this clear.
    int bestScore = 0;
    int bestStars = 0;
    // This lookup must stay ahead of ClearLevel, which receives the new score and stars. Read
    // later, the best could already include this clear and the difference would pay nothing.
    if (g_pDataMgr && g_pDataMgr->GetLevelScoreStar(level, bestScore, bestStars)) {
        starGold = sStarGold(bestStars, stars);
    }

    // Step 5, the chest.
    if (boxGold > 0) {
        chest = new GoldBox(this);
        chest->setName("chest");
        chest->setPosition(84.0f, 136.0f);
        background->addChild(chest);
        // The background holds its own reference once the chest is added, so the one from new is
        // given up here. The chest member is then a plain pointer to a child.
        chest->release();
    }

    // Step 6, the gold is paid now; the flight later only animates the counter.
    if (boxGold + starGold > 0) {
        if (g_pDataMgr) g_pDataMgr->AddGold(boxGold + starGold);
        // Exists only when there is gold to pay. AddGoldAction takes its position as the start of
        // the coin's flight and skips the flight without it.
        goldIcon = engine::Sprite::create("popup/gold.png");
        goldIcon->setName("gold_icon");
        goldIcon->setPosition(120.0f, 136.0f);
        background->addChild(goldIcon);
        // Shows the star gold alone; the chest's amount gets a label of its own in EndOpenGoldBox.
        engine::Label* label = playui::CreateText("X " + std::to_string(starGold), 12.0f);
        label->setName("star_gold");
        label->setTextColor(kBrown);
        label->setPosition(150.0f, 136.0f);
        background->addChild(label);
    }

    // Without a data manager both pending flags stay false, so the show still plays but ends with
    // the buttons alone.
    if (!g_pDataMgr) return;

    // Step 7, the clear itself.
    g_pDataMgr->ClearLevel(level, score, stars, gm ? gm->remainAtClear : 0, true,
                           GameManager::s_iContinueCount);

    // Steps 8 and 9, achievements and leaderboards.
    const int totalStars = g_pDataMgr->totalStar;
    if (CheckAchieve* achieve = g_pDataMgr->checkAchieve.get()) {
        achieve->SetAchieve(kAchieveLevel, level);
        if (totalStars >= kAchieveStarsFrom) achieve->SetAchieve(kAchieveStars, totalStars);
        // bestScore still holds the value from before this clear, so only a new record of at least
        // 5000 is reported. With a best of 6000, a score of 5500 is passed over.
        if (score >= kAchieveScoreFrom && score > bestScore) achieve->SetAchieve(kAchieveScore, score);
    }
    if (CheckLeaderboard* boards = g_pDataMgr->checkLeaderboard.get()) {
        // Unlike the score achievement, the boards get the score of this clear even when it is
        // below the player's best.
        boards->SetLeaderboard(1, score);
        boards->SetLeaderboard(2, level);
        boards->SetLeaderboard(3, totalStars);
    }

    // Step 10, the save.
    g_pDataMgr->SaveDataJsonFile();

    // Step 11, rate or interstitial.
    if (IsShowRatePopup()) {
        // The rating request takes precedence, so at most one of the two flags is set. Either is
        // acted on only in EnableBtn, once the show is over.
        ratePending = true;
    } else if (IsShowAd()) {
        // Loading begins now, which gives the ad the length of the show to arrive before EnableBtn
        // asks for it. IsShowAd has just checked the pointer.
        SdkBoxMgr::s_pSdkBoxMgr->LoadClearInterstitialAd();
        interstitialPending = true;
    }
}

bool ResultPopup::IsShowRatePopup() const {
    if (s_bShowRatePopup || !g_pDataMgr || g_pDataMgr->rated || !frontier) return false;
    return level == 15 || level == 30 || level == 50;
}

bool ResultPopup::IsShowAd() const { return s_iShowAdCount <= 0 && SdkBoxMgr::s_pSdkBoxMgr; }

// ---- The show ------------------------------------------------------------------------------------

void ResultPopup::StartShow() {
    playui::PlaySfx(SOUND_GAME_RESULT);
    setScale(0.0f);
    // The stars and the count wait for the pop-in to finish, so they do not play on a panel that
    // is still growing.
    runAction(engine::Sequence::create(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1.0f)),
                                       Call([this] { AcionStart(); })));
}

void ResultPopup::AcionStart() {
    // Both parts run side by side from here. The stars land 0.4, 0.9 and 1.4 s after this point
    // and the count ends at 1.6 s, so the chest or the coin does not start before the last star is
    // down.
    StarAction();
    StartScoreAction();
}

void ResultPopup::StarAction() {
    for (int i = 0; i < stars; ++i) {
        engine::Sprite* star = engine::Sprite::create("popup/result_star.png");
        star->setName("star");
        // Gives x = 71, 141 and 211; i % 2 lifts only the middle star, to y = 281 against 266 for
        // the outer two.
        star->setPosition(71.0f + 70.0f * float(i), 266.0f + 15.0f * float(i % 2));
        // Starts five times too large and fully transparent, so that the fade and the shrink to 1
        // look like a star dropping onto the panel.
        star->setScale(5.0f);
        star->setOpacity(0);
        background->addChild(star);
        star->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.2f + 0.5f * float(i)),
            engine::Spawn::create(engine::FadeIn::create(0.2f), engine::ScaleTo::create(0.2f, 1.0f)),
            Call([this, i] { EffectStar(i); })));
    }
}

void ResultPopup::EffectStar(int star) {
    // Star indexes 0 to 2 are added to the first id, so the three star sounds must keep
    // consecutive ids.
    playui::PlaySfx(SOUND_STAR1 + star);
    StartShakeAction();
    // Without a scene there is no particle source; the sound and the shake have already been
    // given.
    if (!scene) return;
    engine::ParticleSystemQuad* sparkle = scene->StartParticle("particle/p_reward_star.plist");
    sparkle->setPosition(71.0f + 70.0f * float(star), 265.0f + 16.0f * float(star % 2));
    background->addChild(sparkle);
    sparkle->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.8f), engine::RemoveSelf::create()));
}

void ResultPopup::StartShakeAction() { runAction(Shake::create(0.3f, 2.0f, 5.0f)); }

void ResultPopup::StartScoreAction() {
    playui::PlaySfx(SOUND_SCORE);
    // Cancels a count still running under this tag. Two at once would both reach the closing step
    // and run the chest or the coin twice.
    stopActionByTag(kTagScore);
    // The end of the count decides the way on. Without box gold it goes straight to AddGoldAction;
    // otherwise the chest opens and its last cycle reaches AddGoldAction through EndOpenGoldBox.
    // Both ways lead to EnableBtn, without which busy would stay set.
    auto* count = engine::Sequence::create(ScrollingNumberAction::create(0, score, 1.6f), Call([this] {
                                               if (boxGold < 1) {
                                                   AddGoldAction();
                                               } else if (chest) {
                                                   chest->OpenAction();
                                               }
                                           }));
    count->setTag(kTagScore);
    runAction(count);
}

void ResultPopup::updateScrollingNumber(int value) {
    // Repeated values leave the label alone. shownScore starts at 0 and the label at "0", so a
    // first value of 0 needs no write either.
    if (value == shownScore) return;
    shownScore = value;
    scoreLabel->setString(playui::Money(value));
}

void ResultPopup::EndOpenGoldBox() {
    playui::PlaySfx(SOUND_GOLD);
    // Without a scene an empty node takes the particle's place, because the sequence that carries
    // the show onward runs on this node.
    engine::Node* burst = scene
                              ? static_cast<engine::Node*>(scene->StartParticle("particle/p_open_box.plist"))
                              : engine::Node::create();
    burst->setPosition(84.0f, 136.0f);
    background->addChild(burst);
    // Half a second into the burst the chest's amount appears and the coin sets off. The node
    // removes itself last, since it is the one running this sequence.
    burst->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), Call([this] {
                                                  engine::Label* label = playui::CreateText(
                                                      "+ " + std::to_string(boxGold), 12.0f);
                                                  label->setName("box_gold");
                                                  label->setTextColor(engine::Color4B(255, 116, 41, 255));
                                                  label->setPosition(180.0f, 136.0f);
                                                  background->addChild(label);
                                                  AddGoldAction();
                                              }),
                                              engine::RemoveSelf::create()));
}

void ResultPopup::AddGoldAction() {
    const int paid = starGold + boxGold;
    // With nothing to pay, no scene or no icon there is no flight, but the buttons must still
    // come.
    if (paid <= 0 || !scene || !goldIcon) {
        EnableBtn();
        return;
    }
    engine::Sprite* coin = engine::Sprite::create("popup/gold.png");
    coin->setName("flying_gold");
    // The coin becomes a child of the scene, not of the popup, so both ends of its path are
    // converted from world space to the scene's space.
    coin->setPosition(scene->convertToNodeSpace(WorldOf(goldIcon)));
    scene->addChild(coin, ZoScene::kZDailyPopup);
    // The bar is anchored at its lower left corner, so (23, 18) is measured from that corner.
    const engine::Vec2 target = scene->convertToNodeSpace(WorldOf(goldBar) + engine::Vec2(23.0f, 18.0f));
    // The coin belongs to the scene and may outlast the popup, so its callback captures the scene
    // and the amount, not this.
    GameScene* host = scene;
    // The coin swells for 0.3 s, rests for 0.2 s and flies for 0.4 s, so it arrives at 0.9 s.
    // There it hides and the scene starts its gold action for the amount, which RecordClear has
    // already paid. EnableBtn follows at 1.1 s.
    coin->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.3f, 1.5f), engine::DelayTime::create(0.2f),
        engine::Spawn::create(engine::ScaleTo::create(0.4f, 0.9f), engine::MoveTo::create(0.4f, target)),
        engine::Hide::create(), Call([host, paid] { host->StartGoldActionScene(paid, SOUND_GOLD, nullptr); }),
        engine::RemoveSelf::create()));
    // The buttons come on the popup's own time: the coin's sequence ends with its own removal.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.3f + 0.2f + 0.4f + 0.2f),
                                       Call([this] { EnableBtn(); })));
}

void ResultPopup::EnableBtn() {
    // From here on ClickClose is accepted.
    busy = false;
    for (ScaleBtn2* button : {mapButton, replayButton, nextButton, freeButton}) button->StartShow();
    freeGoldBar->setVisible(true);
    if (ratePending) {
        // Marked as used only when the request is about to appear, so a popup closed before this
        // point does not spend the run's one request.
        s_bShowRatePopup = true;
        if (scene) scene->ShowRatePopup();
    } else if (interstitialPending && SdkBoxMgr::s_pSdkBoxMgr) {
        // The count is reset only when the ad reports that it was shown. After a failure it stays
        // at 0 or below, so the next popup tries again.
        if (SdkBoxMgr::s_pSdkBoxMgr->ShowClearInterstitialAd()) s_iShowAdCount = kAdCountAfterShow;
    }
}

// ---- Buttons -------------------------------------------------------------------------------------

void ResultPopup::Close(int code, int sound, engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    if (sender) {
        playui::PlaySfx(sound);
        // Looks again after the sound call, in case a scene change has begun. A call without
        // sender skips both the sound and this second look.
        if (ZoScene::s_bChangeScene) return;
    }
    CloseType(code);
}

void ResultPopup::ClickClose(engine::Ref* sender) {
    // Ignored from RecordClear until EnableBtn, so the map button cannot cut the show short.
    if (busy) return;
    Close(kCodeMap, SOUND_BUTTON_CLICK, sender);
}

void ResultPopup::ClickReplay(engine::Ref* sender) { Close(kCodeReplay, SOUND_PLAY_CLICK, sender); }

void ResultPopup::ClickNext(engine::Ref* sender) { Close(kCodeNext, SOUND_PLAY_CLICK, sender); }

void ResultPopup::ClickReward(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    if (sender) {
        playui::PlaySfx(SOUND_BUTTON_CLICK);
        if (ZoScene::s_bChangeScene) return;
    }
    // The amount requested is the same constant that the bar's label displays, so the offer and
    // the request stay in step.
    if (scene) scene->ShowRewardVideo(kRewardGold, kRewardResult);
}

void ResultPopup::CloseType(int code) {
    if (ZoScene::s_bChangeScene) return;
    setVisible(false);
    // The last statement on purpose: no member is touched after the call, so the scene may remove
    // the popup inside it.
    if (scene) scene->HideResultPopup(code);
}

// Changes the display only; the player's balance is not touched here.
void ResultPopup::UpdateShowGold(int gold) { goldLabel->setString(playui::Money(gold)); }

void ResultPopup::HideRewardBtn() {
    // Disabled as well as made transparent, because opacity alone would not stop it from being
    // pressed.
    freeButton->setEnabled(false);
    freeButton->setOpacity(0);
    freeGoldBar->setVisible(false);
}
