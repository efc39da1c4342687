/*
 * A push button made of a title and up to three pictures for the normal, pressed and disabled
 * looks, of which one is visible at a time. Touches arrive through a listener made in init and
 * change the look, and a release inside the button runs the click callback. Changing a picture
 * goes through Load, which swaps the child, then Arrange, which sizes and centres everything and
 * ends in ApplyLook. Arrange needs both the title and the normal picture, so init creates them
 * before calling it.
 */
#include "engine/ui/Button.h"

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"

namespace engine {
namespace ui {
namespace {

// The pictures lie below the title, and both lie below children added at z 0.
constexpr int kRendererZ = -2;
constexpr int kTitleZ = -1;

}  // namespace

Button::Button() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

Button::~Button() {
    // Balances the retain in init.
    if (listener_) listener_->release();
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* b = make<Button>();
    if (b) b->loadTextures(normal, pressed, disabled, type);
    return b;
}

// Starts with an empty normal picture, so normal_ is set before a file is loaded.
bool Button::init() {
    if (!Node::init()) return false;
    title_ = Label::create();
    title_->setName("title");
    addChild(title_, kTitleZ);
    normal_ = Sprite::create();
    normal_->setName("normal");
    addChild(normal_, kRendererZ);

    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        // Returning false leaves the touch unclaimed. Visibility is tested through the ancestors
        // too, so a button inside a hidden panel does not react.
        if (!enabled_ || !touchEnabled_ || !Visible() || !hitTest(t->getLocation())) return false;
        highlighted_ = true;
        ApplyLook(Look::PRESSED);
        return true;
    };
    listener_->onTouchMoved = [this](Touch* t, Event*) {
        // setEnabled(false) during a touch has already set the disabled look; going on would
        // replace it with the pressed or normal one.
        if (!enabled_) return;
        // Tested again at each move, so dragging off the button restores the normal look and
        // dragging back presses it again.
        highlighted_ = hitTest(t->getLocation());
        ApplyLook(highlighted_ ? Look::PRESSED : Look::NORMAL);
    };
    listener_->onTouchEnded = [this](Touch* t, Event*) {
        // The state and look are settled before the callback runs, and nothing follows it. A
        // callback that calls setEnabled(false) therefore keeps the disabled look.
        highlighted_ = false;
        ApplyLook(enabled_ ? Look::NORMAL : Look::DISABLED);
        // Only the release point counts here, so a touch that left the button and came back still
        // clicks.
        if (enabled_ && click_ && hitTest(t->getLocation())) {
            ClickCallback cb = click_;  // the listener may replace itself
            cb(this);
        }
    };
    listener_->onTouchCancelled = [this](Touch*, Event*) {
        highlighted_ = false;
        ApplyLook(enabled_ ? Look::NORMAL : Look::DISABLED);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    Arrange();
    return true;
}

// Gives null for an empty name, which Load takes as no picture for that slot. Scale-nine pictures
// are handed back as plain Sprite pointers, so the rest of the class treats both kinds alike.
Sprite* Button::MakeRenderer(const std::string& file, TextureResType type) const {
    if (file.empty()) return nullptr;
    if (scale9_) {
        return type == TextureResType::PLIST ? Scale9Sprite::createWithSpriteFrameName(file)
                                             : Scale9Sprite::create(file);
    }
    return type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(file) : Sprite::create(file);
}

// Replaces the picture in one slot and remembers its file and type, so that Rebuild can load it
// again. Rebuild passes the stored name itself as file, and assigning it to itself changes
// nothing. The new child is not yet placed or hidden, so callers must follow with Arrange.
void Button::Load(Sprite** slot, std::string* name, TextureResType* type, const std::string& file,
                  TextureResType t, int z) {
    *name = file;
    *type = t;
    const bool isNormal = slot == &normal_;
    const char* tag = isNormal ? "normal" : (slot == &pressed_ ? "pressed" : "disabled");
    if (*slot) removeChild(*slot, true);
    *slot = MakeRenderer(file, t);
    // The normal slot is never left null when its name is empty or the load gives nothing, since
    // Arrange measures it and ApplyLook falls back on it. The other two slots may stay null.
    if (!*slot && isNormal) *slot = scale9_ ? Scale9Sprite::create() : Sprite::create();
    if (*slot) {
        (*slot)->setName(tag);
        addChild(*slot, z);
    }
}

void Button::loadTextureNormal(const std::string& file, TextureResType type) {
    Load(&normal_, &normalFile_, &normalType_, file, type, kRendererZ);
    Arrange();
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) {
    Load(&pressed_, &pressedFile_, &pressedType_, file, type, kRendererZ);
    Arrange();
}

void Button::loadTextureDisabled(const std::string& file, TextureResType type) {
    Load(&disabled_, &disabledFile_, &disabledType_, file, type, kRendererZ);
    Arrange();
}

// Loads all three slots before one Arrange, so the size and look are worked out once from the
// final set.
void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    Load(&normal_, &normalFile_, &normalType_, normal, type, kRendererZ);
    Load(&pressed_, &pressedFile_, &pressedType_, pressed, type, kRendererZ);
    Load(&disabled_, &disabledFile_, &disabledType_, disabled, type, kRendererZ);
    Arrange();
}

void Button::setScale9Enabled(bool enabled) {
    if (enabled == scale9_) return;
    scale9_ = enabled;
    // The two modes use different sprite classes, so existing pictures have to be made again from
    // their stored names.
    Rebuild();
}

void Button::Rebuild() {
    Load(&normal_, &normalFile_, &normalType_, normalFile_, normalType_, kRendererZ);
    Load(&pressed_, &pressedFile_, &pressedType_, pressedFile_, pressedType_, kRendererZ);
    Load(&disabled_, &disabledFile_, &disabledType_, disabledFile_, disabledType_, kRendererZ);
    Arrange();
}

// The size is always stored but takes effect only in scale-nine mode. With a 100 by 40 picture,
// asking for 200 by 60 leaves the button at 100 by 40 until setScale9Enabled(true), which then
// applies 200 by 60.
void Button::setContentSize(const Size& size) {
    customSize_ = size;
    customSized_ = true;
    Arrange();
}

void Button::Arrange() {
    // A size set before init has made the normal picture is only stored.
    if (!normal_) return;
    const Size size = (scale9_ && customSized_) ? customSize_ : normal_->getContentSize();
    // Calls the base version on purpose: this class's own setContentSize calls Arrange and would
    // recurse without end.
    Node::setContentSize(size);
    for (Sprite* r : {normal_, pressed_, disabled_}) {
        if (!r) continue;
        if (scale9_ && customSized_) r->setContentSize(size);
        r->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        r->setPosition(size.width / 2, size.height / 2);
    }
    title_->setPosition(size.width / 2, size.height / 2);
    // Reapplies the current state, because a freshly loaded picture would otherwise show beside
    // the others.
    ApplyLook(!enabled_ ? Look::DISABLED : (highlighted_ ? Look::PRESSED : Look::NORMAL));
}

// Picks the picture for a look and hides the rest. Without a pressed or disabled picture the
// normal one stands in. With pressedAction_ set, the pressed look is also enlarged: a zoomScale_
// of 0.1 gives scale 1.1.
void Button::ApplyLook(Look look) {
    const float zoom = 1.0f + zoomScale_;
    Sprite* shown = normal_;
    float scale = 1.0f;
    if (look == Look::PRESSED) {
        if (pressed_) shown = pressed_;
        if (pressedAction_) scale = zoom;
    } else if (look == Look::DISABLED && disabled_) {
        shown = disabled_;
    }
    for (Sprite* r : {normal_, pressed_, disabled_}) {
        if (!r) continue;
        r->setVisible(r == shown);
        // Hidden pictures go back to scale 1, so one that was zoomed does not return enlarged. The
        // title is not scaled.
        r->setScale(r == shown ? scale : 1.0f);
    }
}

void Button::setTitleText(const std::string& text) { title_->setString(text); }
std::string Button::getTitleText() const { return title_->getString(); }

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    title_->setTextColor(Color4B(color.r, color.g, color.b, 255));
}
Color3B Button::getTitleColor() const { return titleColor_; }

void Button::setTitleFontName(const std::string& name) { title_->setFontName(name); }
std::string Button::getTitleFontName() const { return title_->getFontName(); }
void Button::setTitleFontSize(float size) { title_->setFontSize(size); }
float Button::getTitleFontSize() const { return title_->getFontSize(); }

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Drops a press in progress. While the button stays disabled, further moves are ignored and
    // the release does not click.
    highlighted_ = false;
    ApplyLook(enabled ? Look::NORMAL : Look::DISABLED);
}

void Button::setSwallowTouches(bool swallow) { listener_->setSwallowTouches(swallow); }
bool Button::isSwallowTouches() const { return listener_->isSwallowTouches(); }

// Converting the point to the button's own space accounts for its position, turn and scale. The
// pressed zoom is on the picture alone, so the touch area stays the same while pressed.
bool Button::hitTest(const Vec2& worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(local);
}

// One hidden ancestor is enough to make the button count as hidden.
bool Button::Visible() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// The word disabled can appear twice: with a file name it is the picture, alone it is the state.
std::string Button::getDescription() const {
    std::string out = Node::getDescription() + " normal=\"" + normalFile_ + "\"";
    if (!pressedFile_.empty()) out += " pressed=\"" + pressedFile_ + "\"";
    if (!disabledFile_.empty()) out += " disabled=\"" + disabledFile_ + "\"";
    if (!enabled_) out += " disabled";
    if (!title_->getString().empty()) out += " title=\"" + title_->getString() + "\"";
    return out;
}

}  // namespace ui
}  // namespace engine
