// The browser backend (Emscripten): a WebGL 2 canvas that fills the page, drawn by the same
// GLES 3 renderer as the desktop; sound through the same OpenAL player (Web Audio underneath; the
// page resumes it on the first tap); touch, mouse and keys from the page's own events; real frame
// time from the browser's animation frames, and a pause while the page is hidden. It draws the
// engine's draw list and plays its voices. Only this folder includes Emscripten headers.
//
// Input. Touches come from html5 touch callbacks on "#canvas" that return true, so the browser
// sends no emulated mouse events after them and does not scroll or zoom; the mouse is ignored
// while a finger is down. Positions are device pixels from the canvas's bottom-left corner, as
// the engine's input expects; the engine's input folding makes the first touch the primary
// button and the pointer. Keys arrive by their names (letters upper case, "Escape"); held-key
// repeats are dropped.
//
// Canvas. Its drawing buffer is sized from its CSS size times the device pixel ratio, again
// whenever either changes (rotation, resize, zoom), so drawing is sharp on phones.
//
// Hidden page. The game gets one more frame at once with a Visibility event (the engine lets go
// of every touch and button, and a running shift pauses), then the main loop stops until the page
// is shown again; the first frame after it counts no time for the hidden span.
//
// Lost WebGL context (a phone reclaiming the GPU). The game sees a Focus event (off), so a
// running shift pauses, and nothing is drawn; the page shows a line meanwhile (web/page/shell.js).
// When the browser restores the context, everything it held is built again (shaders, meshes,
// textures, the glyph atlas: a new renderer) and a Focus event (on) follows; the game goes on
// from where it was, paused as the player left it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Platform.h"

namespace eng {

namespace gl {
class GlesRenderer;
}
namespace openal {
class OpenAlPlayer;
struct VoiceState;
}

class WebPlatform : public Platform {
public:
    // What the page's game is drawn and played with.
    struct Config {
        // Folder the scene's texture and sound files are relative to (the preloaded data).
        std::string assetRoot;
        // The font of every text.
        std::string fontFile;
    };

    // Binds to the page's "#canvas" and makes a WebGL 2 context current on it (see hasWebGL2),
    // then sets up the renderer and the sound (a missing sound device only leaves a note).
    explicit WebPlatform(const Config& config);
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    // Whether a WebGL 2 context is current on the canvas and the renderer runs on it.
    bool hasWebGL2() const { return context_ > 0 && renderer_; }
    // Why the renderer could not start ("" when it did).
    const std::string& error() const { return error_; }
    // Lines for the debug log that arose since the last call (missing pictures, no sound, ...).
    std::vector<std::string> takeNotes() { return std::exchange(notes_, {}); }
    // Silences every voice (M, remembered by the game's loop in the store).
    void setMuted(bool muted) { muted_ = muted; }

    double frameSeconds() override;
    void pollEvents(std::vector<InputEvent>& out) override;
    void present(const Frame& frame) override;
    Vec2 screenSize() const override { return {double(width_), double(height_)}; }
    double pixelRatio() const override { return ratio_; }
    // Opens http and https addresses in a new tab; anything else is refused.
    bool openUrl(const std::string& url) override;
    // A page cannot close its tab: quit() is ignored.
    bool canQuit() const override { return false; }
    void quit() override {}
    // Asks the browser to keep the screen awake (where it offers a wake lock).
    void keepScreenOn(bool on) override;
    // The save in the browser's local storage (LocalPrefStorage.h).
    std::shared_ptr<PrefStorage> defaultPrefsStorage() override;

    // Hands the page's main loop to `frame`, called once per animation frame while the page is
    // shown. Returns at once; the browser keeps calling.
    void run(std::function<void()> frame);
    // Drawing-buffer pixels (origin bottom-left) to page CSS pixels (origin top-left).
    Vec2 toPage(Vec2 pixels) const {
        return {pixels.x * cssWidth_ / width_, (height_ - pixels.y) * cssHeight_ / height_};
    }
    // Stops the main loop for good (a fault the page reports).
    void stop() { stopped_ = true; }

    // Event entry points for the html5 callbacks (public for them; not for game code).
    void touch(int type, int count, const long* ids, const long* xs, const long* ys, const int* changed);
    void mouse(int type, int button, long x, long y);
    void key(bool down, const char* name, bool repeat);
    void visibility(bool hidden);
    void contextLost();
    void contextRestored();
    void fitCanvas();

private:
    static void loopThunk(void* self);
    Vec2 toPixels(long cssX, long cssY) const;

    void draw(const DrawList& list);
    // A renderer on the current context, with the pictures' folder and the font; false with
    // error_ set when the context cannot run it.
    bool buildRenderer();

    std::unique_ptr<gl::GlesRenderer> renderer_;
    std::unique_ptr<openal::OpenAlPlayer> audio_;
    std::vector<std::string> notes_;
    std::string error_;
    bool muted_ = false;
    std::vector<openal::VoiceState> voices_;
    std::vector<InputEvent> queue_;
    std::vector<long> activeTouches_;
    bool mouseDown_ = false;
    int context_ = 0;
    int width_ = 1, height_ = 1;
    double cssWidth_ = 1, cssHeight_ = 1, ratio_ = 1;
    double lastNow_ = -1;
    bool hidden_ = false, stopped_ = false, contextLost_ = false;
    std::string assetRoot_, fontFile_;
    std::function<void()> frame_;
};

}  // namespace eng
