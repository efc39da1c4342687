/*
 * Reads skeleton descriptions from JSON into SkeletonData and computes an animation's root pose at
 * a given time. A reader needs an AttachmentLoader, which in turn is made from a SkeletonAtlas.
 * Bad skins, keys, events and animations are skipped one by one, while a text that is no skeleton
 * description at all fails with a recorded reason. Objects are created with new and released
 * through the dispose functions, and global counters follow how many are alive.
 */
#include "skeleton/SkeletonData.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/FileUtils.h"
#include "engine/ui/AssetLog.h"

namespace skeleton {
namespace {

using nlohmann::json;

// Raised in the constructors and lowered in the destructors, so a value above zero after teardown
// means something was not disposed.
std::atomic<size_t> s_atlases{0};
std::atomic<size_t> s_loaders{0};
std::atomic<size_t> s_data{0};
ReleaseCounts s_released;

// A finite number from a JSON value, else fallback.
float Number(const json& v, float fallback) {
    if (!v.is_number()) return fallback;
    double d = v.get<double>();
    return std::isfinite(d) ? static_cast<float>(d) : fallback;
}

// A missing key and a value that is not a finite number both give the fallback, so callers can
// pass -1 to detect a required field that is absent or unusable.
float Member(const json& obj, const char* key, float fallback) {
    auto it = obj.find(key);
    return it == obj.end() ? fallback : Number(*it, fallback);
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Key frames of one animation, by time; a key inherits what it leaves out from the one before.
std::vector<KeyFrame> ReadKeys(const json& keys, float scale) {
    std::vector<KeyFrame> out;
    if (!keys.is_array()) return out;
    // Carried from key to key in file order, before the sort by time. A key listed out of time
    // order therefore inherits from the one written before it.
    RootPose pose;
    for (const json& k : keys) {
        if (!k.is_object()) continue;
        float time = Member(k, "time", -1);
        if (time < 0) continue;
        // Scaled only when the key has its own x, because the inherited value is scaled already.
        // With scale 0.5, x 40 becomes 20, and the next key without x keeps 20.
        pose.x = k.contains("x") ? Member(k, "x", 0) * scale : pose.x;
        pose.y = k.contains("y") ? Member(k, "y", 0) * scale : pose.y;
        // The common scale is applied first so that sx and sy can override it: scale 2 with sy 3
        // gives scaleX 2 and scaleY 3.
        if (k.contains("scale")) pose.scaleX = pose.scaleY = Member(k, "scale", 1);
        pose.scaleX = Member(k, "sx", pose.scaleX);
        pose.scaleY = Member(k, "sy", pose.scaleY);
        pose.rotation = Member(k, "rotation", pose.rotation);
        pose.opacity = std::clamp(Member(k, "opacity", pose.opacity), 0.0f, 1.0f);
        out.push_back({time, pose});
    }
    // Stable, so keys with the same time keep their file order. PoseAt needs this sorting for its
    // binary search.
    std::stable_sort(out.begin(), out.end(),
                     [](const KeyFrame& a, const KeyFrame& b) { return a.time < b.time; });
    return out;
}

}  // namespace

// Holds the first pose before the first key and the last pose after the last one, and blends
// linearly in between. An animation without keys gives the default pose.
RootPose AnimationData::PoseAt(float time) const {
    if (keys.empty()) return RootPose();
    if (time <= keys.front().time) return keys.front().pose;
    if (time >= keys.back().time) return keys.back().pose;
    // Finds the first key strictly later than time. The two checks above ensure that it exists and
    // has a key before it, so next - 1 is valid.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const KeyFrame& k) { return t < k.time; });
    const KeyFrame& b = *next;
    const KeyFrame& a = *(next - 1);
    float span = b.time - a.time;
    // For keys at 1 s and 3 s, time 1.5 gives t = 0.25, and an x going from 10 to 20 becomes 12.5.
    float t = span > 0 ? (time - a.time) / span : 1.0f;
    RootPose p;
    p.x = Lerp(a.pose.x, b.pose.x, t);
    p.y = Lerp(a.pose.y, b.pose.y, t);
    p.scaleX = Lerp(a.pose.scaleX, b.pose.scaleX, t);
    p.scaleY = Lerp(a.pose.scaleY, b.pose.scaleY, t);
    p.rotation = Lerp(a.pose.rotation, b.pose.rotation, t);
    p.opacity = Lerp(a.pose.opacity, b.pose.opacity, t);
    return p;
}

// ---- SkeletonData ----

SkeletonData::SkeletonData() { s_data.fetch_add(1); }
SkeletonData::~SkeletonData() { s_data.fetch_sub(1); }

// The pointer refers into skins_, so it must not be used after the SkeletonData is disposed. Names
// match exactly, and null means no such skin.
const SkinData* SkeletonData::findSkin(const std::string& name) const {
    for (const SkinData& s : skins_)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimationData* SkeletonData::findAnimation(const std::string& name) const {
    for (const AnimationData& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

void disposeSkeletonData(SkeletonData* data) { delete data; }

// ---- Atlas and loader ----

SkeletonAtlas::SkeletonAtlas(std::string path) : path_(std::move(path)) { s_atlases.fetch_add(1); }
SkeletonAtlas::~SkeletonAtlas() { s_atlases.fetch_sub(1); }

// Checks only that the file exists; its content is not read here. The caller releases the result
// with dispose.
SkeletonAtlas* SkeletonAtlas::create(const std::string& path) {
    if (!engine::FileUtils::getInstance()->isFileExist(path)) {
        engine::AssetLog::record(engine::AssetKind::SKELETON, path, "missing atlas");
        return nullptr;
    }
    return new SkeletonAtlas(path);
}

void SkeletonAtlas::dispose(SkeletonAtlas* atlas) { delete atlas; }

// Keeps the atlas pointer without owning it: disposing the loader leaves the atlas alive.
AttachmentLoader::AttachmentLoader(SkeletonAtlas* atlas) : atlas_(atlas) { s_loaders.fetch_add(1); }
AttachmentLoader::~AttachmentLoader() { s_loaders.fetch_sub(1); }

AttachmentLoader* AttachmentLoader::create(SkeletonAtlas* atlas) {
    return atlas ? new AttachmentLoader(atlas) : nullptr;
}

void AttachmentLoader::dispose(AttachmentLoader* loader) { delete loader; }

// ---- Reader ----

SkeletonJsonReader::SkeletonJsonReader(AttachmentLoader* loader) : loader_(loader) {}

// Returns null so that a caller can record the reason and leave in a single statement.
SkeletonData* SkeletonJsonReader::Fail(const std::string& path, const std::string& why) {
    error_ = path + ": " + why;
    engine::AssetLog::record(engine::AssetKind::SKELETON, path, why);
    return nullptr;
}

SkeletonData* SkeletonJsonReader::readSkeletonDataFile(const std::string& path) {
    if (!loader_) return Fail(path, "no attachment loader");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(path)) return Fail(path, "missing");
    return readSkeletonData(files->getStringFromFile(path), path);
}

SkeletonData* SkeletonJsonReader::readSkeletonData(const std::string& text, const std::string& path) {
    if (!loader_) return Fail(path, "no attachment loader");
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next line
    // tests.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return Fail(path, "not a skeleton description");
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_string() || format->get<std::string>() != "zo-skeleton")
        return Fail(path, "unknown format");

    // A scale that is zero, negative or not finite falls back to 1.
    float scale = std::isfinite(scale_) && scale_ > 0 ? scale_ : 1.0f;
    // Every check that can fail comes before this allocation, so no half-filled object has to be
    // freed. The caller owns the result and releases it with disposeSkeletonData.
    SkeletonData* data = new SkeletonData();
    data->path_ = path;
    data->scale_ = scale;
    auto size = doc.find("size");
    if (size != doc.end() && size->is_array() && size->size() == 2) {
        // Negative sizes become 0. The size is scaled like the key positions, while the anchor
        // below is a fraction from 0 to 1 and is not.
        data->width_ = std::max(0.0f, Number((*size)[0], 0)) * scale;
        data->height_ = std::max(0.0f, Number((*size)[1], 0)) * scale;
    }
    auto anchor = doc.find("anchor");
    if (anchor != doc.end() && anchor->is_array() && anchor->size() == 2) {
        data->anchorX_ = std::clamp(Number((*anchor)[0], 0.5f), 0.0f, 1.0f);
        data->anchorY_ = std::clamp(Number((*anchor)[1], 0.5f), 0.0f, 1.0f);
    }

    // Added first so that the default skin exists even when the file lists none, and so that
    // front() below refers to it.
    data->skins_.push_back({"default", ""});
    auto skins = doc.find("skins");
    if (skins != doc.end() && skins->is_array()) {
        for (const json& s : *skins) {
            SkinData skin;
            if (s.is_string()) {
                skin.name = s.get<std::string>();
            } else if (s.is_object() && s.contains("name") && s["name"].is_string()) {
                skin.name = s["name"].get<std::string>();
                if (s.contains("picture") && s["picture"].is_string())
                    skin.picture = s["picture"].get<std::string>();
            }
            if (skin.name.empty()) continue;
            if (skin.name == "default") {
                // A listed default only sets the picture of the entry made above. For other names
                // the first occurrence wins and repeats are dropped.
                data->skins_.front().picture = skin.picture;
            } else if (!data->findSkin(skin.name)) {
                data->skins_.push_back(std::move(skin));
            }
        }
    }

    auto animations = doc.find("animations");
    if (animations != doc.end() && animations->is_object()) {
        for (auto it = animations->begin(); it != animations->end(); ++it) {
            const json& a = it.value();
            if (!a.is_object()) continue;
            float duration = Member(a, "duration", -1);
            // A missing or unusable duration reads as -1 and drops the animation; a duration of 0
            // is kept.
            if (duration < 0) continue;
            AnimationData anim;
            anim.name = it.key();
            anim.duration = duration;
            auto events = a.find("events");
            if (events != a.end() && events->is_array()) {
                for (const json& e : *events) {
                    if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) continue;
                    float time = Member(e, "time", -1);
                    if (time < 0) continue;
                    anim.events.push_back({time, e["name"].get<std::string>()});
                }
                // Events with equal times keep their file order.
                std::stable_sort(anim.events.begin(), anim.events.end(),
                                 [](const EventData& x, const EventData& y) { return x.time < y.time; });
            }
            auto keys = a.find("keys");
            if (keys != a.end()) anim.keys = ReadKeys(*keys, scale);
            data->animations_.push_back(std::move(anim));
        }
    }
    // Cleared only on success, so after a failure the reason stays until a later read succeeds.
    error_.clear();
    return data;
}

// ---- Shared state ----

void releaseSharedBatch() { s_released.sharedBatch += 1; }
void releaseTwoColorBatch() { s_released.twoColorBatch += 1; }
void disposeRuntimeStatics() { s_released.runtimeStatics += 1; }

// The three counters are read one after another, so the result is one consistent picture only
// while no other thread creates or disposes objects.
LiveCounts liveCounts() { return {s_atlases.load(), s_loaders.load(), s_data.load()}; }
ReleaseCounts releaseCounts() { return s_released; }
// Resets the release counts only; the live counts follow existing objects and are left alone.
void resetReleaseCounts() { s_released = ReleaseCounts(); }

}  // namespace skeleton
