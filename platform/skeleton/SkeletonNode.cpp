/*
 * Plays the timed animations of one skeleton instance on independent tracks and combines their key
 * frames into a single root pose. The set and add calls turn a name into an entry that is either
 * current or waiting in its track's queue. Each update then moves the entries' time forward,
 * reports events and completions to the listeners, and starts queued entries that are due. The
 * pose is not stored but worked out on request from the current entries' times. Replaced entries
 * move to a shared list that the next update empties, so a listener may replace the very entry it
 * is being told about.
 */
#include "skeleton/SkeletonNode.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/ui/AssetLog.h"

namespace skeleton {
namespace {

// A span counts as reached within a microsecond, as the engine's own timing does.
constexpr float kEps = 1e-6f;
// A looping entry far shorter than a frame completes at most this often in one update.
constexpr long kMaxLoopsPerUpdate = 64;

// The picture getter returns a reference, so its empty answer needs an object that outlives the
// call.
const std::string kNoPicture;

}  // namespace

SkeletonNode::SkeletonNode(SkeletonData* data) : data_(data) {}
SkeletonNode::~SkeletonNode() = default;

SkeletonNode* SkeletonNode::createWithData(SkeletonData* data) {
    auto* node = new SkeletonNode(data);
    node->init();
    node->autorelease();
    return node;
}

bool SkeletonNode::init() {
    if (!Node::init()) return false;
    tracks_.reserve(kMaxTracks);  // listeners may open tracks while one advances
    if (data_) setContentSize(engine::Size(data_->getWidth(), data_->getHeight()));
    setAnchorPoint(data_ ? engine::Vec2(data_->getAnchorX(), data_->getAnchorY()) : engine::Vec2(0.5f, 0.5f));
    return true;
}

// Only a placeholder logs its calls; with real data the log stays empty and cannot grow.
void SkeletonNode::Record(const std::string& call) {
    if (isPlaceholder()) calls_.push_back(call);
}

bool SkeletonNode::setSkin(const std::string& name) {
    Record("setSkin " + name);
    if (!data_) {
        engine::AssetLog::record(engine::AssetKind::SKELETON, "skin " + name, "no skeleton data");
        return false;
    }
    if (!data_->findSkin(name)) {
        engine::AssetLog::record(engine::AssetKind::SKELETON, data_->getPath() + " skin " + name, "missing");
        return false;
    }
    skin_ = name;
    return true;
}

const std::string& SkeletonNode::getSkinPicture() const {
    const SkinData* skin = data_ ? data_->findSkin(skin_) : nullptr;
    return skin ? skin->picture : kNoPicture;
}

// Only counts the call; tracks, skin and pose stay as they are.
void SkeletonNode::setToSetupPose() {
    Record("setToSetupPose");
    setupPoses_ += 1;
}

void SkeletonNode::setFlipX(bool flip) {
    Record(flip ? "setFlipX 1" : "setFlipX 0");
    flipX_ = flip;
}

int SkeletonNode::TrackIndex(int track) { return std::clamp(track, 0, kMaxTracks - 1); }

// Opens every track up to the clamped index: asking first for track 3 creates 0 to 3, and track 20
// means 15. The size therefore never passes the capacity reserved in init, and references held
// across a listener call stay valid.
SkeletonNode::Track& SkeletonNode::TrackAt(int track) {
    size_t i = static_cast<size_t>(TrackIndex(track));
    if (tracks_.size() <= i) tracks_.resize(i + 1);
    return tracks_[i];
}

std::unique_ptr<TrackEntry> SkeletonNode::MakeEntry(int track, const std::string& name, bool loop,
                                                    float delay) {
    auto entry = std::make_unique<TrackEntry>();
    entry->name_ = name;
    entry->track_ = TrackIndex(track);
    entry->loop_ = loop;
    // An infinite or NaN delay would never be reached, so the entry would wait for ever and keep
    // the node awake.
    entry->delay_ = std::isfinite(delay) ? delay : 0.0f;
    entry->anim_ = data_ ? data_->findAnimation(name) : nullptr;
    entry->duration_ = entry->anim_ ? entry->anim_->duration : 0.0f;
    if (!entry->anim_) {
        std::string where = data_ ? data_->getPath() + " animation " : "animation ";
        engine::AssetLog::record(engine::AssetKind::SKELETON, where + name,
                                 data_ ? "missing" : "no skeleton data");
    }
    return entry;
}

// Parks an entry instead of freeing it, because callers and a running Advance may still hold its
// raw pointer.
void SkeletonNode::Drop(std::unique_ptr<TrackEntry> entry) {
    if (entry) dropped_.push_back(std::move(entry));
}

TrackEntry* SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    Record("setAnimation " + std::to_string(track) + " " + name + (loop ? " loop" : ""));
    Track& t = TrackAt(track);
    Drop(std::move(t.current));
    while (!t.queue.empty()) {
        Drop(std::move(t.queue.front()));
        t.queue.pop_front();
    }
    t.current = MakeEntry(track, name, loop, 0);
    t.idle = 0;
    // Tells an Advance further up the call stack that its entry is no longer current.
    t.generation += 1;
    Wake();
    return t.current.get();
}

TrackEntry* SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    std::ostringstream call;
    call << "addAnimation " << track << " " << name << (loop ? " loop" : "") << " " << delay;
    Record(call.str());
    Track& t = TrackAt(track);
    std::unique_ptr<TrackEntry> entry = MakeEntry(track, name, loop, delay);
    TrackEntry* raw = entry.get();
    Wake();
    // On an empty track a positive delay is measured by the idle time, so the entry must queue
    // even though nothing plays before it.
    if (!t.current && t.queue.empty()) {
        t.idle = 0;
        if (raw->delay_ <= 0) {
            t.current = std::move(entry);
            t.generation += 1;
            return raw;
        }
    }
    t.queue.push_back(std::move(entry));
    return raw;
}

// Unlike setAnimation this does not clamp: a track outside the opened range gives null.
TrackEntry* SkeletonNode::getCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[track].current.get();
}

std::vector<const TrackEntry*> SkeletonNode::getQueue(int track) const {
    std::vector<const TrackEntry*> out;
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return out;
    for (const auto& e : tracks_[track].queue) out.push_back(e.get());
    return out;
}

void SkeletonNode::clearTrack(int track) {
    Record("clearTrack " + std::to_string(track));
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return;
    Track& t = tracks_[track];
    Drop(std::move(t.current));
    while (!t.queue.empty()) {
        Drop(std::move(t.queue.front()));
        t.queue.pop_front();
    }
    t.idle = 0;
    t.generation += 1;
}

void SkeletonNode::clearTracks() {
    for (size_t i = 0; i < tracks_.size(); ++i) clearTrack(static_cast<int>(i));
}

// The queue must not be empty. The new entry begins at time 0 and first advances in the next
// update; any overshoot past its delay is not carried over.
void SkeletonNode::StartQueued(Track& t) {
    Drop(std::move(t.current));
    t.current = std::move(t.queue.front());
    t.queue.pop_front();
    t.idle = 0;
    t.generation += 1;
}

// A node whose tracks can no longer change sleeps until an animation is set or queued; most
// pieces rest without one, and a sleeping node costs the frame nothing.
void SkeletonNode::Wake() {
    if (!isUpdateScheduled()) scheduleUpdate();
}

bool SkeletonNode::HasWork() const {
    for (const Track& t : tracks_) {
        if (!t.queue.empty()) return true;
        const TrackEntry* e = t.current.get();
        // A looping entry with a real duration is work for ever; a zero-length one rests after its
        // single completion, like a finished non-looping entry.
        if (e && !(e->completed_ && (!e->loop_ || e->duration_ <= 0))) return true;
    }
    return false;
}

void SkeletonNode::update(float dt) {
    dropped_.clear();
    float step = dt * timeScale_;
    // Written as a negation so that NaN becomes 0 along with negative steps; time never runs
    // backwards.
    if (!(step > 0)) step = 0;
    // The size is read again on each pass, so a track opened by a listener on a lower track
    // already advances in this update.
    for (size_t i = 0; i < tracks_.size(); ++i) Advance(static_cast<int>(i), step);
    if (!HasWork()) unscheduleUpdate();
}

// Step 1, the empty track's wait; step 2, time and events; step 3, completions; step 4, the next
// queued entry. A listener that changed the track ends its advance for this update.
void SkeletonNode::Advance(int index, float dt) {
    Track* t = &tracks_[index];
    if (!t->current) {
        if (t->queue.empty()) return;
        t->idle += dt;
        const TrackEntry& head = *t->queue.front();
        if (head.delay_ <= 0 || t->idle + kEps >= head.delay_) StartQueued(*t);
        return;
    }
    TrackEntry* e = t->current.get();
    const uint64_t generation = t->generation;
    // Fetches the track again before comparing generations. Merely queueing behind the current
    // entry leaves the generation alone, so the advance goes on and may start that entry at once.
    auto changed = [&] {
        t = &tracks_[index];
        return t->generation != generation;
    };

    const float before = e->time_;
    e->time_ += dt;
    const float after = e->time_;
    const float d = e->duration_;

    // Walks every loop the step touches. With duration 0.5, an event at 0.2 and a step from 0.4 to
    // 0.8, loops 0 and 1 are checked and only 0.7 fires.
    if (onEvent_ && e->anim_ && !e->anim_->events.empty() && after > before) {
        long firstLoop = e->loop_ && d > 0 ? static_cast<long>(std::floor(before / d)) : 0;
        long lastLoop = e->loop_ && d > 0 ? static_cast<long>(std::floor(after / d)) : 0;
        lastLoop = std::min(lastLoop, firstLoop + kMaxLoopsPerUpdate);
        for (long loop = firstLoop; loop <= lastLoop; ++loop) {
            for (const EventData& ev : e->anim_->events) {
                float at = ev.time + static_cast<float>(loop) * d;
                // The tolerance sits on both ends, so an event on the border between two updates
                // fires once. The first step also includes its start, or an event at time 0 would
                // be missed.
                bool crossed = before == 0 && loop == 0 ? at >= 0 && at <= after + kEps
                                                        : at > before + kEps && at <= after + kEps;
                if (!crossed || (!e->loop_ && ev.time > d + kEps)) continue;
                onEvent_(e, ev.name);
                if (changed()) return;
            }
        }
    }

    long completions = 0;
    if (!e->loop_) {
        if (!e->completed_ && after + kEps >= d) {
            e->completed_ = true;
            completions = 1;
        }
    } else if (d > 0) {
        // Counts the multiples of the duration passed: from 0.4 to 1.1 with duration 0.5 gives 2 -
        // 0 = 2 completions.
        completions = static_cast<long>(std::floor((after + kEps) / d)) -
                      static_cast<long>(std::floor((before + kEps) / d));
        completions = std::clamp(completions, 0L, kMaxLoopsPerUpdate);
    } else if (!e->completed_) {
        e->completed_ = true;
        completions = 1;
    }
    for (long c = 0; c < completions; ++c) {
        if (onComplete_) onComplete_(e);
        if (changed()) return;
    }

    if (t->queue.empty()) return;
    const TrackEntry& head = *t->queue.front();
    // A positive delay is compared with the current entry's time, so 0.3 cuts off a 0.5 second
    // entry before it completes. Otherwise a completion in this update, or an earlier one of a
    // non-looping entry, starts the next.
    bool start =
        head.delay_ > 0 ? after + kEps >= head.delay_ : completions > 0 || (!e->loop_ && e->completed_);
    if (start) StartQueued(*t);
}

RootPose SkeletonNode::getPose() const {
    RootPose pose;
    for (const Track& t : tracks_) {
        const TrackEntry* e = t.current.get();
        if (!e || !e->anim_ || e->anim_->keys.empty()) continue;
        float d = e->duration_;
        float time = e->time_;
        // Looping time wraps, so 1.2 with duration 0.5 reads the pose at 0.2; non-looping time
        // stops at the end and holds the last pose.
        if (d > 0) time = e->loop_ ? std::fmod(time, d) : std::min(time, d);
        RootPose p = e->anim_->PoseAt(time);
        pose.x += p.x;
        pose.y += p.y;
        pose.scaleX *= p.scaleX;
        pose.scaleY *= p.scaleY;
        pose.rotation += p.rotation;
        pose.opacity *= p.opacity;
    }
    // Mirrors the combined result once, after all tracks; y and rotation are untouched.
    if (flipX_) {
        pose.x = -pose.x;
        pose.scaleX = -pose.scaleX;
    }
    return pose;
}

engine::AffineTransform SkeletonNode::getPoseTransform() const {
    RootPose pose = getPose();
    const engine::Size& size = getContentSize();
    const float cx = size.width / 2;
    const float cy = size.height / 2;
    // Read from the right: the centre moves to the origin, scale and rotation act there, then it
    // moves back with the pose's offset added.
    return engine::AffineTransform::translation(cx + pose.x, cy + pose.y) *
           engine::AffineTransform::rotationClockwise(pose.rotation) *
           engine::AffineTransform::scaling(pose.scaleX, pose.scaleY) *
           engine::AffineTransform::translation(-cx, -cy);
}

std::string SkeletonNode::getDescription() const {
    std::ostringstream out;
    out << Node::getDescription() << " skeleton";
    if (isPlaceholder()) out << " placeholder";
    out << " skin=" << skin_;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        if (const TrackEntry* e = tracks_[i].current.get())
            out << " t" << i << "=" << e->name_ << "@" << e->time_ << (e->loop_ ? "(loop)" : "");
    }
    return out.str();
}

}  // namespace skeleton
