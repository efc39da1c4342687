/*
 * Draws board pieces from one skeleton, with a skin and a loop chosen by kind and colour. PieceSpr
 * sets both in its constructor and plays its motions on numbered tracks, so that a short motion
 * can run over the loop. When an animation completes, AnimationEnd is called with its track; the
 * frog uses this to return to its resting motion. The chameleon, frog and time bomb add their own
 * state, and the last two work with the stage, the bomb through a list and a label on the board
 * layer. sGetPieceSpr picks the class.
 */
#include "play/PieceSprManager.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "play/SpineActors.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "puzzle/PuzzleLinks.h"
#include "puzzle/PuzzleTypes.h"
#include "skeleton/SkeletonNode.h"

namespace {

constexpr int kPieceSkeleton = 0;
constexpr int kZLight = 0;
constexpr int kZSkeleton = 1;
constexpr int kZCountdown = 8;
constexpr int kFrogBanner = 1;
constexpr int kBombWarningCount = 5;

struct KindLook {
    const char* skin;  // a prefix for the coloured kinds, the whole name otherwise
    bool coloured;
    const char* loop;  // on track 1; "" for none
};

// The row number is the piece kind, so the order must follow the PIECE_ values. Kind 3 in red
// gives the skin h_red and the loop line_h; kind 7 gives rainbow in any colour.
const KindLook kLooks[] = {
    {"rb", false, "fire"},      {"rx", false, ""},
    {"n_", true, ""},           {"h_", true, "line_h"},
    {"v_", true, "line_v"},     {"b_", true, "fire"},
    {"x_", true, "line_x"},     {"rainbow", false, "special"},
    {"t_", true, "fire"},       {"spiral", false, ""},
    {"p_", true, ""},           {"m_", true, ""},
    {"c_", true, "chameleon"},  {"f_", true, ""},
    {"ghost", false, "g_idle"}, {"cookie", false, ""},
    {"treasure_1", false, ""},  {"treasure_2", false, ""},
    {"treasure_3", false, ""},  {"treasure_4", false, ""},
    {"bt_", true, ""},
};
constexpr int kKinds = static_cast<int>(sizeof(kLooks) / sizeof(kLooks[0]));

bool IsCollectible(int kind) { return kind >= PIECE_TREASURE_1 && kind <= PIECE_BOTTLE; }

}  // namespace

// ---- PieceSpr ----

const char* PieceSpr::sColorWord(int colour) {
    static const char* const kWords[] = {"red", "yellow", "green", "blue", "purple", "orange"};
    return colour >= COLOR_RED && colour <= COLOR_ORANGE ? kWords[colour - 1] : "";
}

std::string PieceSpr::sSkinName(int kind, int colour) {
    if (kind < 0 || kind >= kKinds) return "";
    const KindLook& look = kLooks[kind];
    if (!look.coloured) return look.skin;
    const char* word = sColorWord(colour);
    return *word ? std::string(look.skin) + word : std::string();
}

const char* PieceSpr::sLoopName(int kind) { return kind >= 0 && kind < kKinds ? kLooks[kind].loop : ""; }

PieceSpr::PieceSpr(int k, int c) : kind(k), colour(c) {
    skeletonNode = AttachSkeleton(this, kPieceSkeleton, kZSkeleton, nullptr);
    if (skeletonNode) {
        std::string skin = sSkinName(kind, colour);
        if (!skin.empty()) skeletonNode->setSkin(skin);
        // Follows the skin, so that the slots take up its pictures.
        skeletonNode->setToSetupPose();
        const char* loop = sLoopName(kind);
        if (*loop) skeletonNode->setAnimation(1, loop, true);
        skeletonNode->setCompleteListener([this](skeleton::TrackEntry* e) { AnimationEnd(e->trackIndex()); });
    }
    if (IsCollectible(kind)) DelayCollectMotion();
}

PieceSpr::~PieceSpr() = default;

void PieceSpr::SetTimeBombTime(int) {}
void PieceSpr::SetNextColor(int) {}
int PieceSpr::GetNextColor() { return 0; }
void PieceSpr::AnimationEnd(int) {}

// A new animation replaces the one on its track, while the other tracks play on; without a
// skeleton the motions do nothing.
void PieceSpr::Play(int track, const char* name, bool loop) {
    if (skeletonNode) skeletonNode->setAnimation(track, name, loop);
}

void PieceSpr::JellyMotion() { Play(0, "jelly", false); }
void PieceSpr::JumpMotion() { Play(0, "jump", false); }
void PieceSpr::ElectMotion() { Play(0, "elect", false); }
void PieceSpr::BombMotion() { Play(0, "bomb", false); }
void PieceSpr::BombBombMotion() { Play(0, "v_b", false); }
void PieceSpr::RainbowRainbowMotion() { Play(0, "special2", false); }
void PieceSpr::GAttackMotion() { Play(1, "g_attack", false); }
void PieceSpr::CollectMotion() { Play(1, "collect", false); }
void PieceSpr::MatchMotion() { Play(2, "match", false); }

void PieceSpr::DelayElectMotion(float seconds) {
    runAction(engine::Sequence::create(engine::DelayTime::create(std::max(seconds, 0.0f)),
                                       engine::CallFunc::create([this] { ElectMotion(); })));
}

void PieceSpr::DelayCollectMotion() {
    // The C generator, as every game draw: a view made during play moves the colour sequence on.
    float r = float(rand()) / 2147483648.0f * 2.0f;
    // r lies between 0 and 2 and is drawn once for the whole loop. A draw of 1073741824 gives 1 s:
    // the first motion comes after 1 s, the next ones every 5 s.
    runAction(engine::RepeatForever::create(engine::Sequence::create(engine::DelayTime::create(r),
                                                                     engine::CallFunc::create([this] {
                                                                         CollectMotion();
                                                                         CollectAction();
                                                                     }),
                                                                     engine::DelayTime::create(4.0f))));
}

void PieceSpr::CollectAction() {
    // The light and its endless turn are made at the first call and kept, so later calls add only
    // the fade.
    if (!light) {
        light = engine::Sprite::create("piece/light.png");
        if (!light) return;
        light->setOpacity(0);
        addChild(light, kZLight);
        light->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
    }
    // Takes 1 s in all, less than the 4 s or more between two rounds of DelayCollectMotion, so one
    // glow ends before the next.
    light->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeIn::create(0.5f), engine::ScaleTo::create(0.5f, 1.0f)),
        engine::Spawn::create(engine::FadeOut::create(0.5f), engine::ScaleTo::create(0.5f, 0.8f))));
}

// ---- ChameleonSpr ----

ChameleonSpr::ChameleonSpr(int k, int c) : PieceSpr(k, c) {}
void ChameleonSpr::SetNextColor(int c) { nextColour = c; }
int ChameleonSpr::GetNextColor() { return nextColour; }

void ChameleonSpr::ChangeColor(int c) {
    if (skeletonNode) skeletonNode->setSkin(sSkinName(PIECE_CHAMELEON, c));
    colour = c;
}

// ---- FrogSpr ----

FrogSpr::FrogSpr(GameStage* owner, int k, int c) : PieceSpr(k, c), stage(owner) { PMotion(); }

// Restores the resting state after a motion that took over track 0, with the anger on track 1 if
// it is set.
void FrogSpr::PMotion() {
    Play(0, "p_idle", true);
    if (angry) Play(1, "p_angry", true);
}

void FrogSpr::AddEatingCount(int n, bool showBanner) {
    if (n < 1 || angry) return;
    // With a frogCount of 5, counts of 3 and 2 reach 5 and turn the frog angry; from then on calls
    // are dropped. In a cleared stage the sum still grows but the anger does not start.
    eatenCount += n;
    if (!stage || eatenCount < stage->frogCount) return;
    GameManager* controller = GameManager::s_pGM;
    if (controller && controller->turnStateType == GM_CLEAR) return;
    angry = true;
    if (showBanner && controller) controller->ShowTextSprite(kFrogBanner);
    Play(1, "p_angry", true);
}

void FrogSpr::StartEatingAni() {
    // Until p_attack completes, further calls neither restart it nor repeat the sound.
    if (eating) return;
    eating = true;
    Play(0, "p_attack", false);
    puzzle::PlaySound(SOUND_FROG_EAT);
}

void FrogSpr::StopAngryMotion() { Play(1, "p_angry_end", false); }

void FrogSpr::AnimationEnd(int track) {
    skeleton::TrackEntry* current = skeletonNode ? skeletonNode->getCurrent(track) : nullptr;
    if (!current) return;
    const std::string& name = current->animationName();
    if (name == "elect") {
        // Put off through an action, so the tracks are not changed from inside the completion call
        // while name still refers to the entry.
        runAction(engine::CallFunc::create([this] { PMotion(); }));
    } else if (name == "p_attack") {
        eating = false;
        runAction(engine::CallFunc::create([this] { PMotion(); }));
    }
}

// ---- TimeBombSpr ----

TimeBombSpr::TimeBombSpr(GameStage* owner, int k, int c, bool listed)
    : PieceSpr(k, c), registered(listed), stage(owner) {
    // What is listed here the destructor takes out again through DeleteTimeBombSprVector, or the
    // list would keep a dead piece.
    if (registered && stage) stage->timeBombSprs.push_back(this);
    if (!stage || !stage->boardLayer) return;
    label = engine::RefPtr<engine::Label>(ZoScene::sCreateLevelLabel("", 16));
    label->enableOutline(engine::Color4B(134, 105, 19, 255), 1);
    // The label lies on the board layer, not under the piece, so setPosition has to carry it
    // along.
    stage->boardLayer->addChild(label.get(), kZCountdown);
    label->setPosition(getPositionX() + 8.0f, getPositionY() - 10.0f);
}

// Without a controller the stage is going too; its list and layer are left alone.
TimeBombSpr::~TimeBombSpr() {
    if (!GameManager::s_pGM) return;
    if (registered && stage) stage->DeleteTimeBombSprVector(this);
    // The layer still holds the label, and the action takes it off later rather than from inside
    // this destructor.
    if (label) label->runAction(engine::RemoveSelf::create());
}

void TimeBombSpr::setPosition(float x, float y) {
    PieceSpr::setPosition(x, y);
    if (label) label->setPosition(x + 8.0f, y - 10.0f);
}

void TimeBombSpr::setPosition(const engine::Vec2& position) { setPosition(position.x, position.y); }

void TimeBombSpr::SetTimeBombTime(int t) {
    countdown = std::max(t, 0);
    if (label) label->setString(std::to_string(countdown));
}

void TimeBombSpr::OnPlayerMove() {
    SetTimeBombTime(countdown - 1);
    // A count of 6 falls to 5 and starts the warning, which then comes with each further move;
    // SetTimeBombTime keeps the count at 0 or above.
    if (countdown <= kBombWarningCount && stage) stage->AnimationBombDanger(this);
}

// ---- Factory ----

PieceSpr* PieceSprManager::sGetPieceSpr(GameStage* stage, int kind, int colour) {
    switch (kind) {
        case PIECE_FROG:
            return new FrogSpr(stage, kind, colour);
        case PIECE_CHAMELEON:
            return new ChameleonSpr(kind, colour);
        case PIECE_TIME_BOMB:
            return new TimeBombSpr(stage, kind, colour, true);
        default:
            return new PieceSpr(kind, colour);
    }
}
