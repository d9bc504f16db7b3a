// The one interface a backend implements: headless (tests, scripted runs), desktop, web.
// The engine calls these from Engine::step in the frame order documented there.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace eng {

class Engine;

class Platform {
public:
    virtual ~Platform() = default;
    // Real seconds since the previous frame (headless: the fixed frame time).
    virtual double frameSeconds() = 0;
    // Input events that arrived for frame `frame`.
    virtual void pollEvents(Engine& engine, long long frame, std::vector<InputEvent>& out) = 0;
    // Draws the scene and plays its sounds (headless: nothing).
    virtual void present(Engine&) {}
    // Screen size in pixels.
    virtual Vec2 screenSize() const = 0;
    // Opens a web address in the system browser; false when the platform cannot.
    virtual bool openUrl(const std::string&) { return false; }
    // Asks the application to end after this frame.
    virtual void quit() {}
    // False where the application cannot end itself (a browser page): quit() would do nothing.
    virtual bool canQuit() const { return true; }
    // Keeps the display from dimming while the game runs (phones); headless ignores it.
    virtual void keepScreenOn(bool) {}
};

}  // namespace eng
