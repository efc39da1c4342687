#pragma once
// The touch rule of every popup: while the popup is shown (itself and every ancestor), it swallows
// all touches, and only the first finger counts. Main thread only.
#include <functional>

namespace engine {
class Node;
}

namespace popuptouch {

// True while `node` and all its ancestors are visible.
bool IsShown(const engine::Node* node);
// Adds the popup's swallowing listener, bound to `popup` (it goes with the popup). `onTap`, when
// given, hears every touch the popup takes, as it begins.
void SwallowWhileShown(engine::Node* popup, std::function<void()> onTap = nullptr);

}  // namespace popuptouch
