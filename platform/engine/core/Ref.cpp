/*
 * Implements reference counting, the autorelease pool and the handle slots for Ref objects, with
 * the shared state in one process-wide Registry. Construction links an object into a doubly linked
 * live list and destruction unlinks it, so counting by type is a walk of that list. A handle slot
 * is assigned on the first handleAcquire() and given back by the destructor. The mutex covers the
 * live list, not the pool or the slots.
 */
#include "engine/core/Ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <typeinfo>
#include <vector>

#include "engine/core/Diagnostics.h"
#include "engine/core/Handle.h"

namespace engine {

struct RefAccess {
    static uint32_t& slot(Ref* r) { return r->handleSlot_; }
    static Ref*& prev(Ref* r) { return r->livePrev_; }
    static Ref*& next(Ref* r) { return r->liveNext_; }
};

namespace {

struct Slot {
    Ref* obj = nullptr;
    uint32_t generation = 1;
};

// Process-lifetime state, never destroyed: objects may still be released during static
// destruction.
struct Registry {
    // Guarded although Refs are main-thread objects: a stray construction on another thread must
    // not corrupt the list the leak check reads.
    std::mutex liveMutex;
    Ref* liveHead = nullptr;
    size_t liveCount = 0;
    std::vector<Ref*> pool;
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is never used
    std::vector<uint32_t> freeSlots;
};

Registry& reg() {
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

Ref::Ref() {
    Registry& r = reg();
    std::lock_guard<std::mutex> lock(r.liveMutex);
    liveNext_ = r.liveHead;
    if (r.liveHead) RefAccess::prev(r.liveHead) = this;
    r.liveHead = this;
    ++r.liveCount;
}

Ref::~Ref() {
    Registry& r = reg();
    if (handleSlot_) {
        Slot& s = r.slots[handleSlot_];
        s.obj = nullptr;
        // Handles made for this object keep the old generation, so handleResolve() gives them null
        // even after the slot is reused: a handle with generation 1 no longer matches once the
        // slot holds 2.
        ++s.generation;
        r.freeSlots.push_back(handleSlot_);
    }
    std::lock_guard<std::mutex> lock(r.liveMutex);
    if (livePrev_)
        RefAccess::next(livePrev_) = liveNext_;
    else
        r.liveHead = liveNext_;
    if (liveNext_) RefAccess::prev(liveNext_) = livePrev_;
    --r.liveCount;
}

void Ref::retain() { ++refCount_; }

void Ref::release() {
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    ENGINE_ASSERT_MAIN_THREAD("autorelease");
    reg().pool.push_back(this);
    return this;
}

size_t drainAutoreleasePool() {
    std::vector<Ref*>& pool = reg().pool;
    size_t n = 0;
    // Destructors may autorelease more; bounded because each pass frees what it took.
    std::vector<Ref*> batch;
    while (!pool.empty()) {
        // Taking the whole pool first lets destructors push to it without invalidating the loop
        // below; the next pass picks up what they add.
        batch.swap(pool);
        for (Ref* r : batch) r->release();
        n += batch.size();
        batch.clear();
    }
    // Both vectors are empty by now, so the swap only keeps the larger buffer for later ticks.
    if (pool.capacity() < batch.capacity()) pool.swap(batch);
    return n;
}

size_t autoreleasePoolSize() { return reg().pool.size(); }

size_t liveObjectCount() {
    Registry& r = reg();
    std::lock_guard<std::mutex> lock(r.liveMutex);
    return r.liveCount;
}

std::string typeNameOf(const Ref* obj) {
    if (!obj) return "null";
    const char* raw = typeid(*obj).name();
    int status = 0;
    char* dem = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string out = (status == 0 && dem) ? dem : raw;
    // The demangler returns a malloc'd buffer, so the name is copied into out first; when
    // demangling fails, free() gets null and does nothing.
    std::free(dem);
    return out;
}

std::map<std::string, size_t> liveObjectCountsByType() {
    std::map<std::string, size_t> out;
    Registry& r = reg();
    std::lock_guard<std::mutex> lock(r.liveMutex);
    for (Ref* p = r.liveHead; p; p = RefAccess::next(p)) ++out[typeNameOf(p)];
    return out;
}

namespace detail {

void handleAcquire(Ref* obj, uint32_t* slot, uint32_t* generation) {
    Registry& r = reg();
    // This refers to the object's own field, not into r.slots, so it stays valid when
    // emplace_back() reallocates.
    uint32_t& s = RefAccess::slot(obj);
    if (!s) {
        if (!r.freeSlots.empty()) {
            s = r.freeSlots.back();
            r.freeSlots.pop_back();
        } else {
            s = static_cast<uint32_t>(r.slots.size());
            r.slots.emplace_back();
        }
        r.slots[s].obj = obj;
    }
    *slot = s;
    *generation = r.slots[s].generation;
}

Ref* handleResolve(uint32_t slot, uint32_t generation) {
    const std::vector<Slot>& slots = reg().slots;
    if (slot >= slots.size()) return nullptr;
    const Slot& s = slots[slot];
    return s.generation == generation ? s.obj : nullptr;
}

}  // namespace detail
}  // namespace engine
