#pragma once
// FloatingDessert: four desserts that drift slowly across the map view, each spinning, on fixed
// crossing paths that start and end outside the view, in a random direction and after a random
// wait. A child of the map view itself, so it does not scroll with the level rows. Takes no
// touches.
//
// Each dessert keeps at most one movement sequence and one spin: a new crossing first stops the
// old ones. Main thread only.
#include "engine/core/Node.h"

namespace engine {
class Sprite;
}

class FloatingDessert : public engine::Node {
public:
    static constexpr int kDesserts = 4;

    struct stPath {
        engine::Vec2 first;
        engine::Vec2 second;
    };

    // height: the map view's.
    explicit FloatingDessert(float height);
    ~FloatingDessert() override;

    // One crossing of dessert i; at its end the next one starts.
    void StartMove(int i);

    engine::Sprite* m_pDessert[kDesserts] = {};  // children
    stPath* m_pPath[kDesserts] = {};             // owned
};
