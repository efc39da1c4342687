/*
 * Keeps the process-wide list of asset problems and the set of kinds whose loads are strict. Both,
 * and the listener, are globals behind one mutex, which each function takes for a short copy or
 * change. Recording appends the entry under the lock and then tells the listener outside it.
 */
#include "engine/ui/AssetLog.h"

#include <mutex>
#include <set>

#include "engine/core/Director.h"
#include "engine/core/MainQueue.h"
#include "engine/ui/UiCaches.h"

namespace engine {
namespace {

// Guards the three globals below. It is not recursive, so a function holding it must not call
// another one here that locks.
std::mutex g_mutex;
std::vector<AssetLogEntry> g_vEntries;
std::set<AssetKind> g_setStrict;
std::function<void(const AssetLogEntry&)> g_listener;

}  // namespace

// The switch has no default, so compilers that check enum switches can warn when a new kind lacks
// a name. The "?" is reached only by a value outside the enum.
const char* assetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::IMAGE:
            return "image";
        case AssetKind::FRAME:
            return "frame";
        case AssetKind::SHEET:
            return "sheet";
        case AssetKind::ANIMATION:
            return "animation";
        case AssetKind::FONT:
            return "font";
        case AssetKind::PARTICLE:
            return "particle";
        case AssetKind::SHADER:
            return "shader";
        case AssetKind::PLIST:
            return "plist";
        case AssetKind::XML:
            return "xml";
        case AssetKind::SKELETON:
            return "skeleton";
        case AssetKind::TABLE:
            return "table";
        case AssetKind::PATH:
            return "path file";
        case AssetKind::MANIFEST:
            return "manifest";
        case AssetKind::LEVEL:
            return "level";
    }
    return "?";
}

void AssetLog::record(AssetKind kind, const std::string& name, const std::string& detail) {
    // So that the director's reset empties the log; registration and the frame count belong to the
    // main thread, and entries made elsewhere carry frame 0.
    const bool main = isMainThread();
    if (main) ensureUiCachesRegistered();
    const uint64_t frame = main ? Director::getInstance()->getTotalFrames() : 0;
    AssetLogEntry entry{kind, name, detail, frame};
    std::function<void(const AssetLogEntry&)> listener;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_vEntries.push_back(entry);
        // Copied under the lock and called after it is dropped, so a listener may itself use the
        // log without deadlocking. A record already past this point still calls the old listener
        // after setListener has replaced it.
        listener = g_listener;
    }
    if (listener) listener(entry);
}

void AssetLog::setListener(std::function<void(const AssetLogEntry&)> listener) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_listener = std::move(listener);
}

// Returns a copy, so the caller can walk it while other threads go on recording.
std::vector<AssetLogEntry> AssetLog::entries() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_vEntries;
}

// Both kind and name must match exactly; the detail and frame are not compared.
bool AssetLog::contains(AssetKind kind, const std::string& name) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const AssetLogEntry& e : g_vEntries) {
        if (e.kind == kind && e.name == name) return true;
    }
    return false;
}

size_t AssetLog::size() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_vEntries.size();
}

void AssetLog::clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_vEntries.clear();
}

// Works on the snapshot from entries(), so the lock is not held while text is built. A missing
// picture recorded in frame 12 reads: image "a.png" missing (frame 12).
std::string AssetLog::describe() {
    std::string out;
    for (const AssetLogEntry& e : entries()) {
        out += std::string(assetKindName(e.kind)) + " \"" + e.name + "\" " + e.detail + " (frame " +
               std::to_string(e.frame) + ")\n";
    }
    return out.empty() ? "(empty)\n" : out;
}

void AssetPolicy::strict(std::initializer_list<AssetKind> kinds) {
    // Registers first, so that the director's reset also undoes a strict set made before anything
    // was logged.
    ensureUiCachesRegistered();
    std::lock_guard<std::mutex> lock(g_mutex);
    // An empty list has the same effect as lenient().
    g_setStrict = std::set<AssetKind>(kinds);
}

void AssetPolicy::lenient() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_setStrict.clear();
}

bool AssetPolicy::isStrict(AssetKind kind) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_setStrict.count(kind) != 0;
}

}  // namespace engine
