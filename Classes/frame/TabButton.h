#pragma once
// TabButton: one tab of the play screen's item bar: an image (and an optional background) anchored
// at the bottom left, an optional caption and items, and a count badge "item/no_<n>.png" (n 0 to
// 4). Its selected flag has no look of its own; it is handed to the callback. Its touch area is
// (0, 0, size) in its own space; the bar does the touch handling.
//
// Made with one reference that the caller hands on (TabLayer::AddTab takes it). Main thread only.
#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class TabButton : public engine::Node {
public:
    using Callback = std::function<void(int id, bool selected)>;

    // bgImage may be null.
    TabButton(const std::string& image, const char* bgImage, int id, Callback callback,
              const engine::Size& size);

    void SetSelect(bool selected) { m_bSelect = selected; }
    bool IsSelect() const { return m_bSelect; }
    // Calls back with (id, selected) when there is a callback.
    void ClickEvent();
    // The touch area, in the tab's own space.
    engine::Rect rect() const;
    void AddItem(const std::string& image);
    void AddLabel(const std::string& text);
    // Clamped to 0 to 4.
    void SetItemCount(int count);

    bool m_bSelect = false;
    int m_iId;
    Callback m_fnCallback;
    engine::Sprite* m_pImage = nullptr;
    engine::Sprite* m_pBg = nullptr;
    engine::Label* m_pLabel = nullptr;
    engine::Sprite* m_pCountSpr = nullptr;
    int m_iItemCount = 0;
};
