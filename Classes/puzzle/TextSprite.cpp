/*
 * Builds a hidden banner whose picture depends on kind and language, then plays a one-shot flash
 * on request. The constructor sets what stays the same between flashes, while ShowTextSprite
 * resets the position, opacity and visibility that a flash changes, so one object can be shown
 * repeatedly.
 */
#include "puzzle/TextSprite.h"

#include <string>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"

TextSprite::TextSprite(int bannerKind) : kind(bannerKind) {
    std::string file;
    if (kind == 0) {
        file = "play/shuffling_" + puzzle::LanguageTag() + ".png";
    } else if (kind == 1) {
        file = "play/frog_" + puzzle::LanguageTag() + ".png";
    }
    // A picture the asset policy refuses leaves an empty banner.
    if (file.empty() || !initWithFile(file)) init();
    setName(file);
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    setScale(2.0f);
    setVisible(false);
}

TextSprite::~TextSprite() = default;

void TextSprite::ShowTextSprite() {
    // Without this, the Hide of a flash still running would cut the new one short.
    stopAllActions();
    engine::Size window = puzzle::WindowSize();
    setPosition(window.width / 2.0f, window.height / 2.0f);
    setOpacity(255);
    setVisible(true);
    runAction(engine::Sequence::create(engine::MoveBy::create(1.2f, engine::Vec2(0.0f, 10.0f)),
                                       engine::FadeOut::create(0.5f), engine::Hide::create()));
}
