/*
 * Bridges SDL and the engine: Open makes the window, Pump turns queued SDL events into engine
 * touches and back-key events, and Present copies a painted frame to the window's surface. The
 * pressed flag is kept between Pump calls, so a drag can span many frames as one touch.
 */
#include "DesktopWindow.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/View.h"
#include "engine/raster/Pixels.h"

DesktopWindow::~DesktopWindow() {
    if (m_pWindow) {
        SDL_DestroyWindow(m_pWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool DesktopWindow::Open(const char* title, int width, int height, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = SDL_GetError();
        return false;
    }
    m_pWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    // The error text is read before the subsystem quits, which could change it. The window stays
    // null here, so the destructor won't quit the subsystem a second time.
    if (!m_pWindow) {
        *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

// A close request doesn't stop the loop: the remaining events are still dispatched. Later calls
// return true again, so the caller must remember the false.
bool DesktopWindow::Pump(engine::Director* director) {
    bool open = true;
    const engine::View* view = director->getView();
    const float sx = view ? view->getScaleX() : 1, sy = view ? view->getScaleY() : 1;
    const float height = view ? view->getFrameSize().height : 0;
    // SDL counts y down from the top, the engine up from the bottom; the half aims at the pixel's
    // centre. With height 800 and scale 2, pixel (0, 0) becomes (0.25, 399.75).
    auto toPoints = [&](int x, int y) {
        return engine::Vec2((float(x) + 0.5f) / sx, (height - float(y) - 0.5f) / sy);
    };
    engine::EventDispatcher* events = director->getEventDispatcher();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !m_bPressed) {
                    m_bPressed = true;
                    events->dispatchTouchBegan(0, toPoints(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (m_bPressed) events->dispatchTouchMoved(0, toPoints(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && m_bPressed) {
                    m_bPressed = false;
                    events->dispatchTouchEnded(0, toPoints(e.button.x, e.button.y));
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // A held key makes SDL repeat the key-down; dropping repeats leaves one press and
                // one release.
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                                      e.key.keysym.sym == SDLK_AC_BACK)) {
                    events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, e.type == SDL_KEYDOWN);
                }
                break;
            case SDL_WINDOWEVENT:
                // The button may be released outside the window, so the touch is cancelled now; a
                // late button-up is then ignored. This event carries no position, hence the query.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && m_bPressed) {
                    m_bPressed = false;
                    int x = 0, y = 0;
                    SDL_GetMouseState(&x, &y);
                    events->dispatchTouchCancelled(0, toPoints(x, y));
                }
                break;
            default:
                break;
        }
    }
    return open;
}

void DesktopWindow::Present(const engine::Pixels& frame) {
    SDL_Surface* surface = m_pWindow ? SDL_GetWindowSurface(m_pWindow) : nullptr;
    if (!surface || frame.empty()) return;
    // The frame is opaque, so its premultiplied pixels are its colours.
    SDL_Surface* src =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(frame.data.data()), frame.width,
                                           frame.height, 32, frame.width * 4, SDL_PIXELFORMAT_RGBA32);
    // This surface borrows the frame's pixels without copying, so freeing it leaves them intact.
    if (!src) return;
    SDL_BlitSurface(src, nullptr, surface, nullptr);
    SDL_FreeSurface(src);
    SDL_UpdateWindowSurface(m_pWindow);
}
