#pragma once
// CheckButton: a check box sprite with its own swallowing touch handling: a touch that lands on it
// toggles the check mark at once (on touch-down) and reports (id, checked). A locked button, or one
// hidden itself or through an ancestor, takes no touch. Optional extras: a second sprite shown with
// the check mark, a lock sprite, a yellow caption in the number font just right of the box, a
// piece view, and a count badge "item/no_<n>.png" (n 0 to 4).
//
// Made with one reference that the caller hands on. Main thread only.
#include <functional>
#include <string>

#include "engine/ui/Sprite.h"

namespace engine {
class Label;
class Touch;
}  // namespace engine

class CheckButton : public engine::Sprite {
public:
    using Callback = std::function<void(int id, bool checked)>;

    // labelText and secondImage may be null.
    CheckButton(Callback callback, int id, const std::string& image, const char* labelText, int labelFontSize,
                const std::string& checkImage, const char* secondImage);

    // Shows or hides the check mark (and the second sprite); calls back only when notify is set.
    void SetCheck(bool checked, bool notify);
    // A piece view of that kind and colour at the centre.
    void SetPieceSpr(int kind, int colour);
    // Clamped to 0 to 4.
    void SetItemCount(int count);
    // Only the first call has effect.
    void SetLockSpr(const std::string& image);
    void SetLock(bool locked);

    bool IsCheck() const { return m_bCheck; }

    bool m_bCheck = false;
    bool m_bLock = false;
    int m_iId;
    engine::Rect m_rect;
    engine::Sprite* m_pCheckSpr = nullptr;
    engine::Sprite* m_pAddSpr = nullptr;
    Callback m_fnCallback;
    engine::Sprite* m_pLockSpr = nullptr;
    engine::Label* m_pLabel = nullptr;
    engine::Sprite* m_pCountSpr = nullptr;
    int m_iItemCount = 0;

private:
    bool TouchBegan(engine::Touch* touch);
    void ShowCheck();
};
