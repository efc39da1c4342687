// The skeleton runtime's tracks, frame by frame: one table of cases, each a script of calls on a
// node at given frames, the completion log it must produce and the entries that must be current on
// track 0 after each frame. Then missing data, placeholders, listeners, events and the pose.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/ui/AssetLog.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/SkeletonNode.h"
#include "support/EngineTest.h"

namespace {

using skeleton::SkeletonNode;
using skeleton::TrackEntry;

// Frames of 1/60 s: "a" lasts 30, "b" 60, "loop" 15; "ev" lasts 30 with an event at its end.
const char* kDescription = R"({ "format": "zo-skeleton", "version": 1, "size": [40, 20],
  "skins": ["one", {"name": "two", "picture": "pics/two.png"}],
  "animations": {
    "a": { "duration": 0.5 },
    "b": { "duration": 1.0 },
    "loop": { "duration": 0.25 },
    "ev": { "duration": 0.5, "events": [ { "time": 0.5, "name": "hit" } ] },
    "move": { "duration": 1.0, "keys": [ { "time": 0, "x": 0, "scale": 1, "opacity": 1 },
                                         { "time": 1.0, "x": 10, "sy": 3, "rotation": 90, "opacity": 0 } ] },
    "bad": { "duration": -1 } } })";

// Loads one atlas and one description from the in-memory files before each test and keeps a single
// node under test. The tests drive time by hand. Frame() also moves the counter that the log
// entries carry, while step.tick() and step.ticks() leave it alone, so a test that checks
// "name@frame" has to advance with Frame().
class SkeletonTest : public ptest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        env().putFile("/assets/test/t.atlas", "t.png\n");
        env().putFile("/assets/test/t.json", kDescription);
        atlas = skeleton::SkeletonAtlas::create("test/t.atlas");
        loader = skeleton::AttachmentLoader::create(atlas);
        skeleton::SkeletonJsonReader reader(loader);
        // The scale has to be set before the read, since it goes into the data: the size [40, 20]
        // in the description becomes a content size of 20 by 10.
        reader.setScale(0.5f);
        data = reader.readSkeletonDataFile("test/t.json");
        // The description holds an animation with a negative duration, so this also shows that one
        // bad animation does not fail the whole load. If it does fail, gtest skips the test body
        // but still runs TearDown, which is why the node is checked for null there.
        ASSERT_NE(data, nullptr) << reader.getError();
    }
    void TearDown() override {
        // The node leaves the scene before the data it was built from is disposed, and data,
        // loader and atlas then go in the reverse order of their creation.
        if (node) node->removeFromParent();
        node = nullptr;
        step.tick();
        skeleton::disposeSkeletonData(data);
        skeleton::AttachmentLoader::dispose(loader);
        skeleton::SkeletonAtlas::dispose(atlas);
        EngineTest::TearDown();
    }

    // A running node whose completions go to the log as "name@frame".
    SkeletonNode* Make(skeleton::SkeletonData* from) {
        // A second call only overwrites the pointer and leaves the earlier node in the scene, so a
        // test that makes several nodes has to remove the old one first.
        node = SkeletonNode::createWithData(from);
        scene()->addChild(node);
        // The lambda reads the frame counter when the completion arrives, not when the listener is
        // set. A test that sets its own complete listener replaces this one, and the log then
        // stays empty unless the new listener fills it.
        node->setCompleteListener(
            [this](TrackEntry* e) { log.push_back(e->animationName() + "@" + std::to_string(frames)); });
        return node;
    }
    void Frame() {
        // Counted before the tick, so that a completion sent during the n-th tick is logged as n:
        // "a" lasts 30 frames, starts at frame 0 and gives "a@30".
        frames += 1;
        step.tick();
    }

    skeleton::SkeletonAtlas* atlas = nullptr;
    skeleton::AttachmentLoader* loader = nullptr;
    skeleton::SkeletonData* data = nullptr;
    SkeletonNode* node = nullptr;
    std::vector<std::string> log;
    int frames = 0;
};

// One scripted call on the node. Frame 0 means before the first tick, and calls with the same
// frame run in the order they are listed.
struct Call {
    int frame;  // the call runs after this many frames
    std::function<void(SkeletonNode*)> fn;
};

// One row of the table: the script, the number of ticks to run and the two expected logs. The
// completions come from all tracks in the order they are sent, while the currents follow track 0
// alone.
struct TrackCase {
    const char* name;
    std::vector<Call> calls;
    int frames;
    std::vector<std::string> completions;
    // Track 0's current entry each time it changes: "name@frame" ("-" for none).
    std::vector<std::string> currents;
};

// Captures by copy, because the closure is stored in the table and runs long after this function
// has returned. The name is copied as a pointer, so it has to be a string literal or something
// that lives as long.
auto Set(int track, const char* name, bool loop) {
    return [=](SkeletonNode* n) { n->setAnimation(track, name, loop); };
}
auto Add(int track, const char* name, bool loop, float delay) {
    return [=](SkeletonNode* n) { n->addAnimation(track, name, loop, delay); };
}

// Expected frames are start plus duration. A delay of 0.4 s is 24 frames, so "a" replaces the loop
// at 24, the loop's completion due at 30 never comes, and "a" completes at 24 + 30 = 54. Without a
// delay, an entry queued at frame 20 waits for the loop's completion at 30. An entry that follows
// a running one starts in the update that ends it (30, done at 90), but one queued at 40 behind an
// already finished entry starts in the next update (41, done at 101).
const TrackCase kTrackCases[] = {
    {"a non-looping entry completes once and stays current",
     {{0, Set(0, "a", false)}},
     90,
     {"a@30"},
     {"a@0"}},
    {"a looping entry completes at every multiple of its duration",
     {{0, Set(0, "loop", true)}},
     60,
     {"loop@15", "loop@30", "loop@45", "loop@60"},
     {"loop@0"}},
    {"a replaced entry sends no completion",
     {{0, Set(0, "a", false)}, {10, Set(0, "b", false)}},
     100,
     {"b@70"},
     {"a@0", "b@10"}},
    {"setAnimation empties the queue",
     {{0, Set(0, "a", false)}, {0, Add(0, "b", false, 0)}, {5, Set(0, "loop", false)}},
     60,
     {"loop@20"},
     {"a@0", "loop@5"}},
    {"a queued entry with a delay starts when the one before has played that long",
     {{0, Set(0, "loop", true)}, {0, Add(0, "a", false, 0.4f)}},
     80,
     {"loop@15", "a@54"},
     {"loop@0", "a@24"}},
    {"a queued entry without delay starts at the next completion of a loop",
     {{0, Set(0, "loop", true)}, {20, Add(0, "a", false, 0)}},
     80,
     {"loop@15", "loop@30", "a@60"},
     {"loop@0", "a@30"}},
    {"a queued entry without delay follows a non-looping entry at its end",
     {{0, Set(0, "a", false)}, {0, Add(0, "b", false, 0)}},
     100,
     {"a@30", "b@90"},
     {"a@0", "b@30"}},
    {"queued after a finished non-looping entry it starts at the next update",
     {{0, Set(0, "a", false)}, {40, Add(0, "b", false, 0)}},
     110,
     {"a@30", "b@101"},
     {"a@0", "b@41"}},
    {"on an empty track a delay counts from the queueing",
     {{0, Add(0, "a", false, 0.5f)}},
     70,
     {"a@60"},
     {"-@0", "a@30"}},
    {"on an empty track an entry without delay starts at once",
     {{0, Add(0, "a", false, 0)}},
     40,
     {"a@30"},
     {"a@0"}},
    {"a queue plays in order",
     {{0, Set(0, "a", false)}, {0, Add(0, "loop", false, 0)}, {0, Add(0, "a", false, 0)}},
     80,
     {"a@30", "loop@45", "a@75"},
     {"a@0", "loop@30", "a@45"}},
    {"clearTrack ends the track with no completion",
     {{0, Set(0, "a", false)}, {0, Add(0, "b", false, 0)}, {10, [](SkeletonNode* n) { n->clearTrack(0); }}},
     100,
     {},
     {"a@0", "-@10"}},
    {"tracks run side by side",
     {{0, Set(0, "a", false)}, {0, Set(1, "loop", true)}},
     30,
     {"loop@15", "a@30", "loop@30"},
     {"a@0"}},
    {"a missing non-looping animation completes at the next update",
     {{0, Set(0, "nope", false)}},
     30,
     {"nope@1"},
     {"nope@0"}},
    {"a missing looping animation completes once and then stays silent",
     {{0, Set(0, "nope", true)}},
     60,
     {"nope@1"},
     {"nope@0"}},
    {"an entry that was left out for a bad duration is missing",
     {{0, Set(0, "bad", false)}},
     5,
     {"bad@1"},
     {"bad@0"}},
};

// Runs all rows on the same loaded data but with a fresh node each, so no track or queue carries
// over. The log, the frame counter and the old node have to be cleared by hand because the fixture
// is set up once for the whole table.
TEST_F(SkeletonTest, TrackRules) {
    for (const TrackCase& c : kTrackCases) {
        SCOPED_TRACE(c.name);
        log.clear();
        frames = 0;
        if (node) node->removeFromParent();
        Make(data);
        std::vector<std::string> currents;
        // No animation has this name, so the first look is recorded in any case, even when track 0
        // is empty: that gives the "-@0" of the row with a delayed start.
        std::string last = "?";
        auto look = [&] {
            TrackEntry* e = node->getCurrent(0);
            std::string now = e ? e->animationName() : "-";
            if (now != last) currents.push_back(now + "@" + std::to_string(frames));
            last = now;
        };
        // Each round makes the calls of frame f, looks at track 0 and then ticks. Looking after
        // the calls dates a change to the frame of its call, as in "b@10". The bound is inclusive
        // so that the state after the last tick is looked at too.
        for (int f = 0; f <= c.frames; ++f) {
            for (const Call& call : c.calls) {
                if (call.frame == f) call.fn(node);
            }
            look();
            // Nothing completes inside the call that starts an entry.
            if (f == 0) {
                EXPECT_TRUE(log.empty());
            }
            // The last round does not tick, so exactly c.frames updates run and a completion due
            // one frame later cannot slip into the log.
            if (f < c.frames) Frame();
        }
        EXPECT_EQ(log, c.completions);
        EXPECT_EQ(currents, c.currents);
    }
}

// Events, then the completion (the finished entry still current inside it), then the queued entry.
TEST_F(SkeletonTest, WithinOneUpdateEventsComeBeforeCompletionsAndTheQueuedStart) {
    // The event of "ev" lies at 0.5 s, exactly the end of the animation, so the event, the
    // completion and the start of the queued "b" all fall into the 30th update and their order can
    // be compared.
    Make(data);
    std::vector<std::string> order;
    node->setEventListener([&](TrackEntry* e, const std::string& name) {
        order.push_back("event " + e->animationName() + " " + name);
    });
    node->setCompleteListener([&](TrackEntry* e) {
        order.push_back("complete " + e->animationName() + " current " +
                        node->getCurrent(0)->animationName());
    });
    node->setAnimation(0, "ev", false);
    node->addAnimation(0, "b", false, 0);
    // One tick short of the end: neither the event nor the completion may come early.
    step.ticks(29);
    EXPECT_TRUE(order.empty());
    step.tick();
    EXPECT_EQ(order, (std::vector<std::string>{"event ev hit", "complete ev current ev"}));
    EXPECT_EQ(node->getCurrent(0)->animationName(), "b");
    // The queued entry begins at time zero in the update that ended the one before; it is not
    // advanced by that same update.
    EXPECT_FLOAT_EQ(node->getCurrent(0)->trackTime(), 0.0f);
}

// A listener may set a new animation on its node: the queue goes with the replaced entry.
TEST_F(SkeletonTest, AListenerThatSetsAnAnimationReplacesTheQueue) {
    Make(data);
    node->setCompleteListener([this](TrackEntry* e) {
        log.push_back(e->animationName() + "@" + std::to_string(frames));
        // The call is made from inside the update, at frame 30. "loop" then starts at zero and
        // completes at 30 + 15 = 45, and as it does not repeat, nothing more is logged up to frame
        // 60. If "b" had stayed queued, it would have become current after that completion.
        if (e->animationName() == "a") node->setAnimation(0, "loop", false);
    });
    node->setAnimation(0, "a", false);
    node->addAnimation(0, "b", false, 0);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a@30", "loop@45"}));
    EXPECT_EQ(node->getCurrent(0)->animationName(), "loop");
    EXPECT_TRUE(node->getQueue(0).empty());
}

// A node with nothing left to play costs no update until it is given an animation again.
TEST_F(SkeletonTest, ANodeWithNothingLeftToPlaySleepsUntilItIsGivenAnAnimation) {
    Make(data);
    EXPECT_FALSE(node->isUpdateScheduled());
    node->setAnimation(0, "a", false);
    EXPECT_TRUE(node->isUpdateScheduled());
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FALSE(node->isUpdateScheduled());
    EXPECT_EQ(node->getCurrent(0)->animationName(), "a");  // still current, holding its pose
    // Queued on an empty track without a delay, the loop starts at once, at frame 30. Waking the
    // node must not make track 0 complete again, so the log gains only the loop's completions at
    // 45, 60, 75 and 90.
    node->addAnimation(1, "loop", true, 0);
    EXPECT_TRUE(node->isUpdateScheduled());
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(node->isUpdateScheduled());  // a loop never ends
    EXPECT_EQ(log, (std::vector<std::string>{"a@30", "loop@45", "loop@60", "loop@75", "loop@90"}));
}

TEST_F(SkeletonTest, TracksStandStillWhileTheNodeIsNotRunningAndFollowItsTimeScale) {
    Make(data);
    node->setAnimation(0, "a", false);
    // Removed without cleanup, so that the node can go back into the scene later with its track
    // and listener intact. The reference below keeps it alive while it has no parent.
    node->removeFromParentAndCleanup(false);
    engine::RefPtr<SkeletonNode> keep(node);
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_TRUE(log.empty());
    scene()->addChild(node);
    node->setTimeScale(2.0f);
    for (int i = 0; i < 15; ++i) Frame();
    // The frame counter ran on for the 40 frames outside the scene, but the track did not. After
    // that 15 frames at double speed make up the 0.5 s of "a", so it completes at 40 + 15 = 55.
    EXPECT_EQ(log, (std::vector<std::string>{"a@55"}));
}

TEST_F(SkeletonTest, SkinsAreKeptForUnknownNamesAndCarryTheirPictures) {
    Make(data);
    EXPECT_EQ(node->getSkin(), "default");
    EXPECT_TRUE(node->setSkin("two"));
    EXPECT_EQ(node->getSkinPicture(), "pics/two.png");
    // An unknown skin returns false, leaves "two" in place and is logged under the name of the
    // description file. "one" is listed as a plain string without a picture, so switching to it
    // has to clear the picture of "two".
    EXPECT_FALSE(node->setSkin("three"));
    EXPECT_EQ(node->getSkin(), "two");
    EXPECT_TRUE(node->setSkin("one"));
    EXPECT_EQ(node->getSkinPicture(), "");
    EXPECT_TRUE(engine::AssetLog::contains(engine::AssetKind::SKELETON, "test/t.json skin three"));
    node->setToSetupPose();
    node->setToSetupPose();
    EXPECT_EQ(node->getSetupPoseCount(), 2);
}

// Without data, no skin or animation can be found, yet callers still get a usable entry and their
// completions, so game code that waits for an animation to end does not hang.
TEST_F(SkeletonTest, APlaceholderRecordsEveryCallAndStillCompletes) {
    SkeletonNode* empty = Make(nullptr);
    EXPECT_TRUE(empty->isPlaceholder());
    EXPECT_FALSE(empty->setSkin("n_red"));
    TrackEntry* entry = empty->setAnimation(1, "fire", true);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isMissing());
    empty->addAnimation(0, "idle2", false, 6.0f);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"fire@1"}));
    // The call log keeps the failed skin as well. A looping call ends in "loop", a non-looping one
    // has no such word, and the delay follows the name as a plain number.
    EXPECT_EQ(empty->getCallLog(), (std::vector<std::string>{"setSkin n_red", "setAnimation 1 fire loop",
                                                             "addAnimation 0 idle2 6"}));
    for (const char* name : {"skin n_red", "animation fire", "animation idle2"})
        EXPECT_TRUE(engine::AssetLog::contains(engine::AssetKind::SKELETON, name)) << name;
    // The queued entry still starts and completes after its delay.
    for (int i = 0; i < 400; ++i) Frame();
    // The delay of 6 s counts from the queueing on the empty track 0: 360 frames, then the missing
    // animation completes in the next update, 361. "fire" was set to loop but does not complete a
    // second time.
    EXPECT_EQ(log, (std::vector<std::string>{"fire@1", "idle2@361"}));
    engine::AssetLog::clear();
}

// Offsets and rotations add up over the tracks, scales and opacity multiply; the scale of the reader
// applies to the size and the offsets; the mirror negates x.
TEST_F(SkeletonTest, ThePoseFollowsTheKeyFramesOfTheCurrentEntries) {
    Make(data);
    EXPECT_FLOAT_EQ(node->getContentSize().width, 20.0f);
    EXPECT_FLOAT_EQ(node->getContentSize().height, 10.0f);
    node->setAnimation(0, "move", false);
    // Half of the one-second "move". Its last key names no horizontal scale, which therefore stays
    // at 1, while the vertical one goes from 1 to 3 and stands at 2.
    step.ticks(30);
    skeleton::RootPose half = node->getPose();
    EXPECT_NEAR(half.x, 2.5f, 1e-3);  // 10 at scale 0.5, half way
    EXPECT_NEAR(half.scaleX, 1.0f, 1e-3);
    EXPECT_NEAR(half.scaleY, 2.0f, 1e-3);
    EXPECT_NEAR(half.rotation, 45.0f, 1e-3);
    EXPECT_NEAR(half.opacity, 0.5f, 1e-3);
    // Track 1 starts when track 0 is half way through. After 60 more ticks both have reached their
    // last key, so the offsets give (10 + 10) * 0.5 = 10, negated by the mirror, the vertical
    // scales 3 * 3 = 9 and the rotations 90 + 90 = 180.
    node->setAnimation(1, "move", false);
    node->setFlipX(true);
    step.ticks(60);
    skeleton::RootPose end = node->getPose();  // track 0 holds its last pose
    EXPECT_NEAR(end.x, -10.0f, 1e-3);
    EXPECT_NEAR(end.scaleX, -1.0f, 1e-3);
    EXPECT_NEAR(end.scaleY, 9.0f, 1e-3);
    EXPECT_NEAR(end.rotation, 180.0f, 1e-3);
    EXPECT_NEAR(end.opacity, 0.0f, 1e-3);
    // The picture's centre (10, 5) moves by the offset; its corners turn and scale about it.
    engine::AffineTransform placed = node->getPoseTransform();
    engine::Vec2 centre = placed.apply(engine::Vec2(10.0f, 5.0f));
    EXPECT_NEAR(centre.x, 0.0f, 1e-3);
    EXPECT_NEAR(centre.y, 5.0f, 1e-3);
    // This point lies 10 to the right of the centre. The mirror puts it 10 to the left, the half
    // turn brings it back to the right, and the centre itself has moved to x = 0, so it ends at
    // (10, 5).
    engine::Vec2 right = placed.apply(engine::Vec2(20.0f, 5.0f));  // mirrored, then half a turn
    EXPECT_NEAR(right.x, 10.0f, 1e-3);
    EXPECT_NEAR(right.y, 5.0f, 1e-3);
}

// One pair of files to load. A null text means that the file is never written, which is different
// from an empty file.
struct LoadCase {
    const char* name;
    const char* atlas;  // null: no atlas file
    const char* json;   // null: no description file
};

TEST_F(SkeletonTest, BadFilesGiveNoDataAnErrorAndAnAssetLogEntry) {
    const LoadCase cases[] = {
        {"no atlas", nullptr, kDescription},
        {"no description", "x.png\n", nullptr},
        {"not JSON", "x.png\n", "{ \"format\": "},
        {"another format", "x.png\n", "{ \"format\": \"other\", \"skins\": [] }"},
        {"not an object", "x.png\n", "[1, 2]"},
    };
    int n = 0;
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file names, so a file written for an earlier case cannot stand in
        // for one that this case leaves out.
        std::string base = "bad/" + std::to_string(n++);
        if (c.atlas) env().putFile("/assets/" + base + ".atlas", c.atlas);
        if (c.json) env().putFile("/assets/" + base + ".json", c.json);
        // Cleared for each case, so the size checked below counts the entries of this load alone.
        engine::AssetLog::clear();
        skeleton::SkeletonAtlas* a = skeleton::SkeletonAtlas::create(base + ".atlas");
        skeleton::AttachmentLoader* l = skeleton::AttachmentLoader::create(a);
        skeleton::SkeletonJsonReader reader(l);
        EXPECT_EQ(reader.readSkeletonDataFile(base + ".json"), nullptr);
        EXPECT_FALSE(reader.getError().empty());
        EXPECT_GE(engine::AssetLog::size(), 1u);
        skeleton::AttachmentLoader::dispose(l);
        skeleton::SkeletonAtlas::dispose(a);
    }
    engine::AssetLog::clear();
}

// The root sits where the description's anchor says (clamped to the rectangle), else in the middle.
TEST_F(SkeletonTest, TheDescriptionsAnchorPlacesTheRoot) {
    EXPECT_EQ(Make(data)->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    skeleton::SkeletonJsonReader reader(loader);
    // Parses the text directly, without a file. The anchor's 2 lies above the rectangle and is cut
    // to 1, while 0.25 is inside and stays.
    skeleton::SkeletonData* feet = reader.readSkeletonData(
        R"({"format": "zo-skeleton", "size": [10, 10], "anchor": [0.25, 2], "animations": {}})", "feet.json");
    ASSERT_NE(feet, nullptr);
    SkeletonNode* standing = SkeletonNode::createWithData(feet);
    EXPECT_EQ(standing->getAnchorPoint(), engine::Vec2(0.25f, 1.0f));
    skeleton::disposeSkeletonData(feet);
}

TEST_F(SkeletonTest, LiveCountsFollowLoadsAndDisposals) {
    // The fixture already holds an atlas, a loader and data of its own, so the counts are compared
    // with this starting point and not with zero.
    skeleton::LiveCounts before = skeleton::liveCounts();
    skeleton::SkeletonAtlas* a = skeleton::SkeletonAtlas::create("test/t.atlas");
    skeleton::AttachmentLoader* l = skeleton::AttachmentLoader::create(a);
    skeleton::SkeletonJsonReader reader(l);
    skeleton::SkeletonData* d = reader.readSkeletonDataFile("test/t.json");
    skeleton::LiveCounts during = skeleton::liveCounts();
    EXPECT_EQ(during.atlases, before.atlases + 1);
    EXPECT_EQ(during.loaders, before.loaders + 1);
    EXPECT_EQ(during.data, before.data + 1);
    skeleton::disposeSkeletonData(d);
    skeleton::AttachmentLoader::dispose(l);
    skeleton::SkeletonAtlas::dispose(a);
    skeleton::LiveCounts after = skeleton::liveCounts();
    EXPECT_EQ(after.atlases, before.atlases);
    EXPECT_EQ(after.loaders, before.loaders);
    EXPECT_EQ(after.data, before.data);
}

}  // namespace
