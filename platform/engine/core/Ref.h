#pragma once
// Reference-counted engine objects.
//
// A Ref starts with one reference, owned by whoever called `new`. `create()` functions hand that
// reference to the autorelease pool, which drops it in phase 6 of the next tick (or the current
// one), so an object nobody retained by then is destroyed. retain/release are not thread-safe:
// Refs are main-thread objects. Always allocate with `new`; the last release deletes.
//
// Every live Ref is on a registry, so tests can count live objects by type and spot leaks.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Drops one reference; at zero the object is deleted.
    void release();
    // Hands one reference to the autorelease pool. Returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

protected:
    Ref();
    virtual ~Ref();

private:
    friend struct RefAccess;
    unsigned refCount_ = 1;
    uint32_t handleSlot_ = 0;  // 0: no Handle was ever made for this object
    Ref* livePrev_ = nullptr;
    Ref* liveNext_ = nullptr;
};

// new T(args...), then init(); the result is autoreleased. Null (and the object gone) when init()
// returns false.
template <class T, class... A>
T* make(A&&... args) {
    T* p = new T(std::forward<A>(args)...);
    if (!p->init()) {
        p->release();
        return nullptr;
    }
    p->autorelease();
    return p;
}

// The autorelease pool. The director drains it in phase 6; objects autoreleased while it drains
// (by destructors) are drained in the same call. Returns how many references were dropped.
size_t drainAutoreleasePool();
size_t autoreleasePoolSize();

// Live objects: all of them, and by dynamic type (demangled class name).
size_t liveObjectCount();
std::map<std::string, size_t> liveObjectCountsByType();
// Demangled dynamic type name of an object.
std::string typeNameOf(const Ref* obj);

}  // namespace engine
