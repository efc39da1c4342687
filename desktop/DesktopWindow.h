#pragma once
// The desktop window: the painted frame shown at its pixel size through SDL2's software surface
// (no GPU), the mouse as the first finger, Escape or Backspace as the phone's back key.
#include <string>

struct SDL_Window;

namespace engine {
class Director;
struct Pixels;
}  // namespace engine

class DesktopWindow {
public:
    DesktopWindow() = default;
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // False with `error` set when there is no display to open it on.
    bool Open(const char* title, int width, int height, std::string* error);
    // Hands the pending mouse and key events to the director's dispatcher as touches and the back
    // key. False once the window was closed.
    bool Pump(engine::Director* director);
    void Present(const engine::Pixels& frame);

private:
    SDL_Window* m_pWindow = nullptr;
    bool m_bPressed = false;
};
