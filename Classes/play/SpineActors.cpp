/*
 * Plays named animations on skeletons supplied by the SpineMgr cache. Each init attaches one
 * skeleton node, the motion methods set animations on track 0, and completion callbacks choose
 * what follows by animation name. In this way the mascot keeps cycling through its idles and the
 * hammer fades away after its swing. An init still succeeds when no skeleton could be loaded, so
 * the motion methods check skeletonNode first.
 */
#include "play/SpineActors.h"

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/Random.h"
#include "frame/ZoSound.h"
#include "play/SpineMgr.h"
#include "puzzle/PuzzleLinks.h"
#include "skeleton/SkeletonNode.h"

namespace {

// Indexes into SpineMgr's file table, so the values must follow the order of its entries.
enum { kHammer = 1, kMascot = 2, kClearWater = 5, kSoda = 6, kTreasureGoal = 7 };

// Runs fn next frame on the node: a follow-up never starts inside the skeleton's notification.
void OneShot(engine::Node* node, std::function<void()> fn) {
    node->runAction(engine::CallFunc::create(std::move(fn)));
}

}  // namespace

// The listener is set only when onComplete holds a function; the treasure goal passes null because
// its endless loop needs no follow-up.
skeleton::SkeletonNode* AttachSkeleton(engine::Node* owner, int index, int z,
                                       std::function<void(skeleton::TrackEntry*)> onComplete) {
    skeleton::SkeletonData* data = SpineMgr::sGetSkeletonData(index);
    if (!data) return nullptr;
    skeleton::SkeletonNode* node = skeleton::SkeletonNode::createWithData(data);
    if (onComplete) node->setCompleteListener(std::move(onComplete));
    owner->addChild(node, z);
    return node;
}

// ---- Mascot ----

bool SpineClear::init() {
    if (!Node::init()) return false;
    skeletonNode = AttachSkeleton(this, kMascot, 0, [this](skeleton::TrackEntry* e) { Complete(e); });
    if (skeletonNode) skeletonNode->setToSetupPose();
    return true;
}

// A whole part of 1 and a fraction of 0.4 give 7.4 seconds.
float SpineClear::sIdleDelay() { return 6.0f + float(engine::randomInt(0, 2)) + engine::random01(); }

// Records the calm mood even without a skeleton. The queued idle2 takes over from the idle1 loop
// after the delay, and its completion calls this method again, which draws a new delay.
void SpineClear::IdleMotion() {
    worried = false;
    if (!skeletonNode) return;
    skeletonNode->setAnimation(0, "idle1", true);
    skeletonNode->addAnimation(0, "idle2", false, sIdleDelay());
}

// Leaves worried alone; the flag changes once idle3 completes and Complete starts IdleMotion4, so
// this call leads into the worried cycle.
void SpineClear::IdleMotion3() {
    if (skeletonNode) skeletonNode->setAnimation(0, "idle3", false);
}

void SpineClear::IdleMotion4() {
    worried = true;
    if (!skeletonNode) return;
    skeletonNode->setAnimation(0, "idle4", true);
    skeletonNode->addAnimation(0, "idle3", false, sIdleDelay());
}

// Keeps worried as it was, because Complete reads it to pick the idle cycle that resumes.
void SpineClear::ClearMotion() {
    puzzle::PlaySound(SOUND_MISSION_CLEAR);
    if (skeletonNode) skeletonNode->setAnimation(0, "clear", false);
}

void SpineClear::JumpMotion() {
    puzzle::PlaySound(SOUND_LEVEL_CLEAR);
    if (skeletonNode) skeletonNode->setAnimation(0, "jump", false);
}

void SpineClear::JumpMotion2() {
    puzzle::PlaySound(SOUND_LEVEL_CLEAR);
    if (skeletonNode) skeletonNode->setAnimation(0, "jump2", false);
}

void SpineClear::SetFlipX() {
    if (skeletonNode) skeletonNode->setFlipX(true);
}

// The looping idle1 and idle4 and both jumps match no branch, so their completions start nothing
// here and a jump needs its caller to choose the next motion.
void SpineClear::Complete(skeleton::TrackEntry* entry) {
    const std::string& name = entry->animationName();
    if (name == "idle2") {
        OneShot(this, [this] { IdleMotion(); });
    } else if (name == "idle3") {
        OneShot(this, [this] { IdleMotion4(); });
    } else if (name == "clear") {
        // The flag is read when the action runs, so a mood change made after the completion still
        // counts.
        OneShot(this, [this] { worried ? IdleMotion4() : IdleMotion(); });
    }
}

// ---- Hammer ----

bool SpineHammer::init() {
    if (!Node::init()) return false;
    skeletonNode =
        AttachSkeleton(this, kHammer, 0, [this](skeleton::TrackEntry* e) { AnimationEnd(e->trackIndex()); });
    if (skeletonNode) skeletonNode->setVisible(false);
    return true;
}

void SpineHammer::IdleMotion() {
    if (!skeletonNode) return;
    // An earlier swing ended with the node faded out and hidden, so opacity and visibility are
    // both restored before the next one.
    skeletonNode->setOpacity(255);
    skeletonNode->setVisible(true);
    skeletonNode->setAnimation(0, "hammer", false);
}

void SpineHammer::SetFlipX(bool flip) {
    if (skeletonNode) skeletonNode->setFlipX(flip);
}

// Looks at the track's current entry, so a completion is ignored when something other than the
// hammer swing is there by now. Finding an entry also proves that skeletonNode exists, which the
// deferred fade relies on.
void SpineHammer::AnimationEnd(int track) {
    skeleton::TrackEntry* current = skeletonNode ? skeletonNode->getCurrent(track) : nullptr;
    if (!current || current->animationName() != "hammer") return;
    OneShot(this, [this] {
        skeletonNode->runAction(
            engine::Sequence::create(engine::FadeOut::create(0.5f), engine::Hide::create()));
    });
}

// ---- Water stage figures ----

bool SpineClearWater::init() {
    if (!Node::init()) return false;
    skeletonNode = AttachSkeleton(this, kClearWater, 0, [this](skeleton::TrackEntry* e) { Complete(e); });
    return true;
}

void SpineClearWater::ClearWaterMotion() {
    puzzle::PlaySound(SOUND_OCEAN_CLEAR);
    if (skeletonNode) skeletonNode->setAnimation(0, "clearwater", false);
}

// Clearwater plays once with no follow-up; a subclass can override this to react to its end.
void SpineClearWater::Complete(skeleton::TrackEntry*) {}

bool SpineSodaClear::init() {
    if (!Node::init()) return false;
    skeletonNode = AttachSkeleton(this, kSoda, 0, [this](skeleton::TrackEntry* e) { Complete(e); });
    // Keeps the figure out of sight until SodaClearMotion shows it.
    if (skeletonNode) skeletonNode->setVisible(false);
    return true;
}

void SpineSodaClear::SodaClearMotion() {
    if (!skeletonNode) return;
    skeletonNode->setVisible(true);
    skeletonNode->setAnimation(0, "sodaclear", false);
}

void SpineSodaClear::Complete(skeleton::TrackEntry*) {}

// ---- Treasure goal ----

bool TreasureGoal::init() {
    if (!Node::init()) return false;
    skeletonNode = AttachSkeleton(this, kTreasureGoal, 0, nullptr);
    if (!skeletonNode) return true;
    skeletonNode->setToSetupPose();
    skeletonNode->setAnimation(0, "t_goal", true);
    return true;
}
