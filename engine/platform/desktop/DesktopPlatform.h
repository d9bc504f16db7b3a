// The desktop backend: a GLFW window with OpenGL ES 3.0 through EGL, OpenAL sound, mouse and
// keyboard (a touch screen arrives as the pointer). 1280 x 720 by default, resizable, F11 toggles
// full screen. Frames are paced to the target frame rate the loop hands over. Screen positions
// and the screen size are in framebuffer pixels, so a high-DPI screen gets a sharp picture and
// input still lines up. Focus and minimising arrive as Focus and Visibility events. Without a
// sound device the game runs silent after one note for the log.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

struct GLFWwindow;

namespace eng {

namespace gl {
class GlesRenderer;
}
namespace openal {
class OpenAlPlayer;
struct VoiceState;
}

class DesktopPlatform : public Platform {
public:
    // The widest window side opened at all, whatever the GPU allows.
    static constexpr int kLargestWindowSide = 8192;
    // What the window opens with.
    struct Config {
        // Window size in screen coordinates.
        int width = 1280, height = 720;
        // Folder the scene's texture and sound files are relative to.
        std::string assetRoot;
        // The font of every text.
        std::string fontFile;
        // Above 0: every frame advances the game by this many seconds whatever the real time, so
        // a scripted run plays the same frames as headless (frames are still paced).
        double fixedFrameSeconds = 0;
        // The title bar's text.
        std::string title = "Tavernola";
        // The window's class (X11 WM_CLASS), which the menu entry's StartupWMClass names.
        std::string windowClass = "tavernola";
        // A PNG the window shows as its icon; "" or unreadable: the desktop's default.
        std::string iconFile;
    };

    DesktopPlatform();
    ~DesktopPlatform() override;
    // Opens the window, the GL context and the sound device; false with `error` set when no
    // window can be opened (no display, or a window wider or taller than the GPU draws or than
    // kLargestWindowSide). A missing sound device is not an error.
    bool open(const Config& config, std::string& error);
    // Lines for the debug log that arose since the last call (the sound device's absence, a
    // missing picture, each sound as it starts with its time since the device opened).
    std::vector<std::string> takeNotes() override { return std::exchange(notes_, {}); }
    // The frame rate present() paces to; 0 runs unpaced (benchmarks).
    void setTargetFrameRate(int fps) { targetFps_ = fps > 0 ? fps : 0; }

    double frameSeconds() override;
    void pollEvents(std::vector<InputEvent>& out) override;
    Vec2 screenSize() const override { return {double(fbWidth_), double(fbHeight_)}; }
    double pixelRatio() const override { return pixelRatioX_; }
    void present(const Frame& frame) override;
    bool openUrl(const std::string& url) override;
    void quit() override { quitAsked_ = true; }
    bool quitRequested() const override;
    // The player's save: a file in the user's data folder ($XDG_DATA_HOME/tavernola).
    std::shared_ptr<PrefStorage> defaultPrefsStorage() override;

    // Draws `list` and writes it as PNG; false with `error` set when it cannot.
    bool screenshot(const DrawList& list, const std::string& file, std::string& error);
    // Seconds spent drawing and swapping in the last present (benchmarks).
    double lastPresentSeconds() const { return lastPresent_; }
    // Whether the sound device opened.
    bool hasSound() const;
    // Toggles full screen (F11).
    void toggleFullScreen();
    // Whether the window fills the screen now.
    bool fullScreen() const { return fullScreen_; }
    bool hasFullScreen() const override { return true; }
    bool isFullScreen() const override { return fullScreen_; }
    void setFullScreen(bool on) override {
        if (on != fullScreen_) toggleFullScreen();
    }

private:
    void draw(const DrawList& list);
    void onKey(int key, int action);
    static DesktopPlatform* self(GLFWwindow* w);

    GLFWwindow* window_ = nullptr;
    std::unique_ptr<gl::GlesRenderer> renderer_;
    std::unique_ptr<openal::OpenAlPlayer> audio_;
    std::vector<InputEvent> pending_;
    std::vector<std::string> notes_;
    int fbWidth_ = 0, fbHeight_ = 0;
    double pixelRatioX_ = 1, pixelRatioY_ = 1;
    bool quitAsked_ = false;
    int targetFps_ = 60;
    double fixedDt_ = 0;
    bool hadFocus_ = false;
    bool focused_ = true;
    bool shown_ = true;
    bool fullScreen_ = false;
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 1280, windowedH_ = 720;
    std::chrono::steady_clock::time_point lastFrame_{};
    std::chrono::steady_clock::time_point frameStart_{};
    std::chrono::steady_clock::time_point audioOpened_{};
    double lastPresent_ = 0;
};

}  // namespace eng
