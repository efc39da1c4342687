#pragma once
// ui::Button: the engine's button widget. Images for the normal, pressed and disabled looks (files,
// or sprite-frame names with TextureResType::PLIST), an optional title label, and a click listener.
//
// Touch (its own listener, swallowing by default):
// - began needs the button enabled and touch-enabled, the button and all its ancestors visible,
//   and the point inside the button; the pressed look shows.
// - moved: the pressed look while the point is inside, the normal one outside.
// - ended: the normal look; the click listener fires when the point is inside.
// - cancelled: the normal look.
// Looks: pressed shows the pressed image when there is one, else the normal image (zoomed by the
// zoom scale only with setPressedActionEnabled). Disabled shows the disabled image when there is
// one, else keeps the normal look; it hides the pressed image and resets the images' scale to 1.
// A disabled button takes no touch.
//
// With setScale9Enabled the images are nine-slice sprites that take the button's content size.
// Main thread only.
#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"

namespace engine {

class EventListenerTouchOneByOne;
class Label;
class Sprite;

namespace ui {

enum class TextureResType { LOCAL, PLIST };

class Button : public Node {
public:
    using ClickCallback = std::function<void(Ref* sender)>;

    Button();
    // An empty pressed or disabled name means no such image.
    static Button* create(const std::string& normal = "", const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    // The image sprites (Scale9Sprite with nine-slice scaling on); pressed and disabled are null
    // until loaded.
    Sprite* getRendererNormal() const { return normal_; }
    Sprite* getRendererClicked() const { return pressed_; }
    Sprite* getRendererDisabled() const { return disabled_; }

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    // A font file that exists makes a TrueType title, anything else a system family.
    void setTitleFontName(const std::string& name);
    std::string getTitleFontName() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    Label* getTitleRenderer() const { return title_; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    // With nine-slice scaling the images take this size; otherwise the normal image's size holds.
    void setContentSize(const Size& size) override;

    void addClickEventListener(const ClickCallback& callback) { click_ = callback; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    void setPressedActionEnabled(bool enabled) { pressedAction_ = enabled; }
    bool isPressedActionEnabled() const { return pressedAction_; }
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }
    bool isHighlighted() const { return highlighted_; }

    // The point (world) inside the button.
    bool hitTest(const Vec2& worldPoint) const;

    std::string getDescription() const override;

protected:
    ~Button() override;

private:
    enum class Look { NORMAL, PRESSED, DISABLED };
    Sprite* MakeRenderer(const std::string& file, TextureResType type) const;
    void Load(Sprite** slot, std::string* name, TextureResType* type, const std::string& file,
              TextureResType t, int z);
    void Rebuild();
    void Arrange();
    void ApplyLook(Look look);
    bool Visible() const;

    Sprite* normal_ = nullptr;  // children
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    std::string normalFile_, pressedFile_, disabledFile_;
    TextureResType normalType_ = TextureResType::LOCAL, pressedType_ = TextureResType::LOCAL,
                   disabledType_ = TextureResType::LOCAL;
    Label* title_ = nullptr;  // child
    Color3B titleColor_;
    EventListenerTouchOneByOne* listener_ = nullptr;  // retained
    ClickCallback click_;
    Size customSize_;
    float zoomScale_ = 0.1f;
    bool scale9_ = false;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool pressedAction_ = false;
    bool highlighted_ = false;
    bool customSized_ = false;
};

}  // namespace ui
}  // namespace engine
