#pragma once
// SkeletonNode: one animated instance of a shared skeleton description, with a skin and numbered
// tracks of animation entries.
//
// Tracks advance in the node's update (tick phase 3, scaled dt, times the node's own time scale),
// only while the node runs; a node whose tracks can no longer change is not updated until an
// animation is set or queued again (an update asked for within a tick starts the next tick).
// Tracks are independent. Per track:
// - setAnimation replaces the current entry and empties the queue; the replaced entry sends no
//   completion.
// - A non-looping entry completes once, when its time reaches its duration, and then stays
//   current, holding its last pose, until something replaces it: getCurrent still names it inside
//   its completion.
// - A looping entry completes each time its time crosses a multiple of its duration.
// - A queued entry with delay d > 0 starts when the entry before it has played d seconds, or d
//   seconds from its queueing on an empty track; with d <= 0 it starts at the previous entry's next
//   completion (at once on an empty track, at the next update after a finished non-looping entry).
//   The entry it follows is dropped with no further completion.
// - Within one update: events, then the current entry's completions, then the start of a queued
//   entry. Listeners run inside the update and may set animations on this node; the track they
//   changed is then left alone for the rest of that update.
//
// Missing data: an animation the description lacks, or any animation of a placeholder node (made
// from null data), is a zero-length entry flagged missing: non-looping it completes at the next
// update, looping it completes once and then stays silent, so nothing waits on it for ever. A
// placeholder has no skins, records every call (getCallLog) and notes every name it is asked for
// in the asset log; a missing animation or skin of real data is noted there too.
//
// The drawn look: the current skin's picture under the root pose of the current entries' key frames
// (getPose: offsets and rotations add up over the tracks, scales and opacity multiply; the mirror
// negates the x scale and offset). The content size is the description's size, placed by its
// anchor (the middle unless the description says) on the node's position.
//
// TrackEntry pointers stay valid until the update after their entry was replaced or dropped, and
// never past the node. Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "skeleton/SkeletonData.h"

namespace skeleton {

class TrackEntry {
public:
    const std::string& animationName() const { return name_; }
    int trackIndex() const { return track_; }
    bool loop() const { return loop_; }
    // Seconds played since the entry started.
    float trackTime() const { return time_; }
    float duration() const { return duration_; }
    float delay() const { return delay_; }
    bool isMissing() const { return anim_ == nullptr; }
    // Null when missing.
    const AnimationData* animation() const { return anim_; }

private:
    friend class SkeletonNode;
    std::string name_;
    const AnimationData* anim_ = nullptr;
    int track_ = 0;
    bool loop_ = false;
    float time_ = 0;
    float duration_ = 0;
    float delay_ = 0;
    bool completed_ = false;
};

class SkeletonNode : public engine::Node {
public:
    using CompleteListener = std::function<void(TrackEntry*)>;
    using EventListener = std::function<void(TrackEntry*, const std::string&)>;

    static constexpr int kMaxTracks = 16;

    // Autoreleased; never null. Null data gives a placeholder. The data must outlive the node.
    static SkeletonNode* createWithData(SkeletonData* data);

    bool init() override;
    bool isPlaceholder() const { return data_ == nullptr; }
    SkeletonData* getData() const { return data_; }

    // False, keeping the skin, for a name the description lacks.
    bool setSkin(const std::string& name);
    const std::string& getSkin() const { return skin_; }
    // The current skin's picture; "" when it has none.
    const std::string& getSkinPicture() const;
    void setToSetupPose();
    int getSetupPoseCount() const { return setupPoses_; }
    void setFlipX(bool flip);
    bool isFlipX() const { return flipX_; }
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // One of each per node; a later call replaces the earlier listener.
    void setCompleteListener(CompleteListener listener) { onComplete_ = std::move(listener); }
    void setEventListener(EventListener listener) { onEvent_ = std::move(listener); }

    // Tracks 0 to kMaxTracks - 1 (others are clamped into that range). Never null.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    // Null when the track plays nothing.
    TrackEntry* getCurrent(int track) const;
    // The entries waiting on the track, in order.
    std::vector<const TrackEntry*> getQueue(int track) const;
    // Empties the track (current entry and queue) with no completion.
    void clearTrack(int track);
    void clearTracks();

    RootPose getPose() const;
    // Where the skin's picture goes in node space: the content rectangle (0, 0)-(w, h) moved,
    // turned and scaled by the pose about its centre. Its opacity is the node's times the pose's.
    engine::AffineTransform getPoseTransform() const;
    const std::vector<std::string>& getCallLog() const { return calls_; }

    void update(float dt) override;
    std::string getDescription() const override;

protected:
    explicit SkeletonNode(SkeletonData* data);
    ~SkeletonNode() override;

private:
    struct Track {
        std::unique_ptr<TrackEntry> current;
        std::deque<std::unique_ptr<TrackEntry>> queue;
        float idle = 0;           // seconds the head of the queue has waited on an empty track
        uint64_t generation = 0;  // changes whenever the current entry or the queue is replaced
    };

    static int TrackIndex(int track);
    Track& TrackAt(int track);
    std::unique_ptr<TrackEntry> MakeEntry(int track, const std::string& name, bool loop, float delay);
    void StartQueued(Track& t);
    void Drop(std::unique_ptr<TrackEntry> entry);
    void Advance(int index, float dt);
    void Wake();
    bool HasWork() const;
    void Record(const std::string& call);

    SkeletonData* data_;
    std::string skin_ = "default";
    bool flipX_ = false;
    float timeScale_ = 1;
    int setupPoses_ = 0;
    std::vector<Track> tracks_;
    std::vector<std::unique_ptr<TrackEntry>> dropped_;
    CompleteListener onComplete_;
    EventListener onEvent_;
    std::vector<std::string> calls_;
};

}  // namespace skeleton
