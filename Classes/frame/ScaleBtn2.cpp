/*
 * Sets up the engine's button in create and fades it through buttonstyle. As the click listener is
 * attached whatever the enabled flag says, a button created disabled needs only StartShow, whose
 * callback EndShow enables it.
 */
#include "frame/ScaleBtn2.h"

#include "data/DataMgr.h"
#include "engine/ui/Label.h"
#include "frame/ButtonStyle.h"

namespace {
const engine::Color3B kTitleColor(255, 239, 182);
const engine::Color4B kTitleOutline(113, 92, 19, 255);
}  // namespace

ScaleBtn2* ScaleBtn2::create(const char* caption, const std::string& image, const ClickCallback& callback,
                             bool enabled, float fontSize) {
    auto* button = new ScaleBtn2();
    // The new object holds one reference: a failed init gives it back here, otherwise it passes to
    // the autorelease pool.
    if (!button->init()) {
        button->release();
        return nullptr;
    }
    button->autorelease();
    button->loadTextureNormal(image);
    if (caption) {
        button->setTitleText(caption);
        button->setTitleColor(kTitleColor);
        // The font name belongs to the data manager, which may not exist yet or any more.
        button->setTitleFontName(g_pDataMgr ? g_pDataMgr->fontName : "");
        button->setTitleFontSize(fontSize);
        if (engine::Label* title = button->getTitleRenderer()) title->enableOutline(kTitleOutline, 1);
    }
    // Lets the title fade together with the image.
    button->setCascadeOpacityEnabled(true);
    button->setScale9Enabled(true);
    button->addClickEventListener(callback);
    if (!enabled) {
        button->setEnabled(false);
        button->setOpacity(0);
    }
    return button;
}

void ScaleBtn2::StartShow() {
    buttonstyle::RunShow(this, [this] { EndShow(); });
}

void ScaleBtn2::StartHide() {
    // Disabled first, so the button takes no clicks while it fades.
    setEnabled(false);
    buttonstyle::RunHide(this);
}

void ScaleBtn2::EndShow() { setEnabled(true); }
