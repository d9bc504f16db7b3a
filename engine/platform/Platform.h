// The one narrow interface a backend implements: headless (tests, scripted runs, benchmarks), and
// later the desktop window (GLFW, GLES 3, OpenAL), the browser (Emscripten, WebGL 2) and Android.
// A backend never sees the engine: it answers what the engine asks, hands over plain input events
// and shows the frame it is given. Engine::step calls it in this order each frame:
//   frameSeconds() -> pollEvents() -> (the game's passes) -> present() -> (prefs commit)
// The engine merges the events of an input script (--input) after the backend's own, so a script
// drives every backend alike. See engine/platform/README.md for where each backend plugs in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Voices.h"
#include "engine/core/Input.h"
#include "engine/render/DrawList.h"
#include "engine/render/ScreenAssets.h"

namespace eng {

class PrefStorage;
struct Services;

// What one frame shows and plays: given to Platform::present at the end of every step.
struct Frame {
    // Frames since the run began, from 0.
    long long number = 0;
    // The scene as the backend draws it, back to front; null when drawsFrames() is false.
    const DrawList* drawList = nullptr;
    // Every sound that plays now, with its position in its clip (see engine/audio/Voices.h).
    const std::vector<Voice>* voices = nullptr;
    // Scales every voice (0 while the pause menu is up or the player muted the game: voices keep
    // running silently).
    double masterVolume = 1;
    // On the first frame of a screen: what it may show and play, for the backend to decode and
    // upload before drawing it (null on every other frame).
    const ScreenAssets* preload = nullptr;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Real seconds since the previous frame (headless: the fixed frame time). The engine caps it.
    virtual double frameSeconds() = 0;
    // Appends the input that arrived since the previous frame: pointer, touches, keys, and the
    // focus and visibility changes of the window or page (InputEvent::Focus, ::Visibility).
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;
    // The drawable size in device pixels; input positions use the same pixels, origin bottom-left.
    virtual Vec2 screenSize() const = 0;
    // Device pixels per logical point (2 or 3 on a phone's browser, 1 headless and on most desktops).
    virtual double pixelRatio() const { return 1; }

    // Whether present() wants a draw list. Backends without a screen say no, and the engine then
    // skips building one (the frame keeps its voices).
    virtual bool drawsFrames() const { return true; }
    // Draws the frame's draw list and plays its voices (headless: nothing).
    virtual void present(const Frame&) {}

    // Opens a web address in the system browser; false when the platform cannot.
    virtual bool openUrl(const std::string&) { return false; }
    // Whether the application can end itself (a browser tab cannot; quit() is then ignored).
    virtual bool canQuit() const { return true; }
    // Asks the application to end after this frame.
    virtual void quit() {}
    // Whether the game can fill the screen and come back (a desktop window can; headless and a
    // browser page, whose full screen is the browser's own, cannot).
    virtual bool hasFullScreen() const { return false; }
    // Whether the game fills the screen now.
    virtual bool isFullScreen() const { return false; }
    // Fills the screen or comes back to the window; ignored where hasFullScreen() is false.
    virtual void setFullScreen(bool) {}
    // Whether quit() was asked, or the user closed the window: the loop stops calling step().
    virtual bool quitRequested() const { return false; }
    // Keeps the display from dimming while the game runs (phones); headless ignores it.
    virtual void keepScreenOn(bool) {}

    // Lines for the debug log that arose since the last call (a missing picture, no sound
    // device, ...); the session writes them into the log after every frame.
    virtual std::vector<std::string> takeNotes() { return {}; }

    // Where this backend keeps the player's store when the command line names no file: the
    // desktop a file in the user's data folder, the browser its local storage; null for a store
    // that lives only in memory (headless).
    virtual std::shared_ptr<PrefStorage> defaultPrefsStorage() { return nullptr; }

    // Hands in real outside services (engine/services/Services.h): the engine calls it once, at
    // start, with the local stand-ins in place; a backend replaces those it has real ones for
    // (an ad service, the Android bridge) and leaves the rest. The default keeps them all.
    virtual void provideServices(Services&) {}
};

}  // namespace eng
