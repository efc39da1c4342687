#pragma once
// Handle<T>: a weak reference to a Ref (slot id plus generation). get() is null once the object is
// gone, and a stale handle is never dereferenced. Handles are plain values: they may be copied
// into closures on any thread, but made and resolved on the main thread only.
#include <cstdint>

#include "engine/core/Ref.h"

namespace engine {

namespace detail {
// Gives obj a slot (once) and returns its slot and generation.
void handleAcquire(Ref* obj, uint32_t* slot, uint32_t* generation);
Ref* handleResolve(uint32_t slot, uint32_t generation);
}  // namespace detail

template <class T>
class Handle {
public:
    Handle() = default;
    explicit Handle(T* obj) {
        if (obj) detail::handleAcquire(obj, &slot_, &generation_);
    }

    T* get() const { return slot_ ? static_cast<T*>(detail::handleResolve(slot_, generation_)) : nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() { slot_ = generation_ = 0; }

    bool operator==(const Handle& o) const { return slot_ == o.slot_ && generation_ == o.generation_; }
    bool operator!=(const Handle& o) const { return !(*this == o); }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

template <class T>
Handle<T> makeHandle(T* obj) {
    return Handle<T>(obj);
}

}  // namespace engine
