#include "engine/platform/desktop/DesktopPlatform.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <spawn.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/audio/openal/OpenAlPlayer.h"
#include "engine/core/Format.h"
#include "engine/core/OutputFile.h"
#include "engine/prefs/FilePrefStorage.h"
#include "engine/render/DrawList.h"
#include "engine/render/gl/GlesRenderer.h"

extern char** environ;

namespace eng {

namespace {

using Clock = std::chrono::steady_clock;

// Key names as the game and input scripts write them.
std::string keyName(int key) {
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return std::string(1, char('A' + (key - GLFW_KEY_A)));
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return std::string(1, char('0' + (key - GLFW_KEY_0)));
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return prefixed("F", key - GLFW_KEY_F1 + 1);
    switch (key) {
        case GLFW_KEY_ESCAPE: return "Escape";
        case GLFW_KEY_SPACE: return "Space";
        case GLFW_KEY_ENTER: return "Return";
        case GLFW_KEY_TAB: return "Tab";
        case GLFW_KEY_BACKSPACE: return "Backspace";
        case GLFW_KEY_LEFT: return "LeftArrow";
        case GLFW_KEY_RIGHT: return "RightArrow";
        case GLFW_KEY_UP: return "UpArrow";
        case GLFW_KEY_DOWN: return "DownArrow";
        default: return "";
    }
}

bool glfwReady = false;

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Whether asking OpenAL for a device can succeed. Without a sound card, a sound server or a
// configured OpenAL driver the answer is no, and asking would only fill stderr with the sound
// libraries' complaints.
bool soundDeviceLikely() {
    if (std::getenv("ALSOFT_CONF") || std::getenv("ALSOFT_DRIVERS")) return true;
    if (exists("/dev/snd")) return true;
    if (const char* pulse = std::getenv("PULSE_SERVER"); pulse && *pulse) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && (exists(std::string(runtime) + "/pulse/native") || exists(std::string(runtime) + "/pipewire-0"));
}

}  // namespace

DesktopPlatform::DesktopPlatform() = default;

DesktopPlatform::~DesktopPlatform() {
    audio_.reset();
    if (window_) {
        glfwMakeContextCurrent(window_);
        renderer_.reset();
        glfwDestroyWindow(window_);
    }
    if (glfwReady) {
        glfwTerminate();
        glfwReady = false;
    }
}

DesktopPlatform* DesktopPlatform::self(GLFWwindow* w) { return static_cast<DesktopPlatform*>(glfwGetWindowUserPointer(w)); }

bool DesktopPlatform::open(const Config& config, std::string& error) {
    glfwSetErrorCallback(nullptr);
    if (!glfwInit()) {
        error = "no display to open a window on (set DISPLAY, or run with --headless, or under xvfb-run)";
        return false;
    }
    glfwReady = true;
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, config.windowClass.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, config.windowClass.c_str());
    window_ = glfwCreateWindow(config.width, config.height, config.title.c_str(), nullptr, nullptr);
    if (!window_) {
        error = "cannot open an OpenGL ES 3.0 window on this display";
        return false;
    }
    if (!config.iconFile.empty()) {
        int w = 0, h = 0, n = 0;
        if (unsigned char* pixels = stbi_load(config.iconFile.c_str(), &w, &h, &n, 4)) {
            const GLFWimage icon{w, h, pixels};
            glfwSetWindowIcon(window_, 1, &icon);
            stbi_image_free(pixels);
        } else {
            notes_.push_back("No window icon: " + config.iconFile + " cannot be read");
        }
    }
    glfwSetWindowUserPointer(window_, this);
    fixedDt_ = config.fixedFrameSeconds;
    glfwMakeContextCurrent(window_);
    // The loop paces itself to the target frame rate; waiting for a vertical blank as well would
    // halve it on some screens.
    glfwSwapInterval(0);
    glfwSetWindowSizeLimits(window_, 160, 120, GLFW_DONT_CARE, GLFW_DONT_CARE);
    // The sizes as they are before the first frame: a screen's creation may already ask.
    int ww = 0, wh = 0;
    glfwGetWindowSize(window_, &ww, &wh);
    glfwGetFramebufferSize(window_, &fbWidth_, &fbHeight_);
    pixelRatioX_ = ww > 0 ? double(fbWidth_) / ww : 1;
    pixelRatioY_ = wh > 0 ? double(fbHeight_) / wh : 1;

    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) { self(w)->onKey(key, action); });
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
        if (button != GLFW_MOUSE_BUTTON_LEFT) return;
        DesktopPlatform* p = self(w);
        double x = 0, y = 0;
        glfwGetCursorPos(w, &x, &y);
        int ww = 0, wh = 0;
        glfwGetWindowSize(w, &ww, &wh);
        InputEvent e;
        e.kind = action == GLFW_PRESS ? InputEvent::PointerDown : InputEvent::PointerUp;
        e.position = {x * p->pixelRatioX_, (wh - y) * p->pixelRatioY_};
        p->pending_.push_back(e);
    });
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) {
        DesktopPlatform* p = self(w);
        int ww = 0, wh = 0;
        glfwGetWindowSize(w, &ww, &wh);
        InputEvent e;
        e.kind = InputEvent::PointerMove;
        e.position = {x * p->pixelRatioX_, (wh - y) * p->pixelRatioY_};
        // Only the latest position of a frame matters; keep the queue short while the mouse flies.
        if (!p->pending_.empty() && p->pending_.back().kind == InputEvent::PointerMove) p->pending_.back() = e;
        else p->pending_.push_back(e);
    });
    // Focus is reported as it stands once per frame (pollEvents); a window that never had it (no
    // window manager, a test display) keeps running.
    glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) {
        if (focused) self(w)->hadFocus_ = true;
    });
    hadFocus_ = glfwGetWindowAttrib(window_, GLFW_FOCUSED) == GLFW_TRUE;

    renderer_ = std::make_unique<gl::GlesRenderer>();
    if (!renderer_->init(error)) return false;
    // A window the GPU cannot draw whole is refused rather than drawn for minutes into gigabytes.
    const int largest = std::min(renderer_->largestSide(), kLargestWindowSide);
    if (config.width > largest || config.height > largest || fbWidth_ > largest || fbHeight_ > largest) {
        error = "a window of " + std::to_string(std::max(config.width, fbWidth_)) + " x " +
                std::to_string(std::max(config.height, fbHeight_)) + " pixels is larger than this GPU draws (at most " +
                std::to_string(largest) + " on a side)";
        return false;
    }
    renderer_->setAssetRoot(config.assetRoot);
    renderer_->onMissingFile = [this](const std::string& f) { notes_.push_back("Missing picture: " + f); };
    std::string fontError;
    if (!renderer_->loadFont(config.fontFile, fontError)) notes_.push_back("Texts are not drawn: " + fontError);

    audio_ = std::make_unique<openal::OpenAlPlayer>();
    audio_->setAssetRoot(config.assetRoot);
    audio_->onBadFile = [this](const std::string& m) { notes_.push_back("Sound not played: " + m); };
    std::string message;
    if (!soundDeviceLikely()) notes_.push_back("Audio: no sound device; playing silent");
    else if (!audio_->open(message)) notes_.push_back("Audio: " + message);
    // Each sound is logged with its time since the device opened, where a recording of the
    // device's output has it.
    audioOpened_ = Clock::now();
    audio_->onStart = [this](const std::string& f) {
        char at[32];
        std::snprintf(at, sizeof at, "%.3f", std::chrono::duration<double>(Clock::now() - audioOpened_).count());
        notes_.push_back("Sound " + f + " at " + at + " s");
    };
    return true;
}

bool DesktopPlatform::hasSound() const { return audio_ && audio_->isOpen(); }

std::shared_ptr<PrefStorage> DesktopPlatform::defaultPrefsStorage() {
    return std::make_shared<FilePrefStorage>(FilePrefStorage::defaultPath());
}

bool DesktopPlatform::quitRequested() const { return quitAsked_ || !window_ || glfwWindowShouldClose(window_); }

void DesktopPlatform::onKey(int key, int action) {
    if (action == GLFW_REPEAT) return;
    if (key == GLFW_KEY_F11 && action == GLFW_PRESS) {
        toggleFullScreen();
        return;
    }
    const std::string name = keyName(key);
    if (name.empty()) return;
    InputEvent e;
    e.kind = action == GLFW_PRESS ? InputEvent::KeyDown : InputEvent::KeyUp;
    e.key = name;
    pending_.push_back(e);
}

void DesktopPlatform::toggleFullScreen() {
    if (!window_) return;
    if (!fullScreen_) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!mode) return;
        glfwGetWindowPos(window_, &windowedX_, &windowedY_);
        glfwGetWindowSize(window_, &windowedW_, &windowedH_);
        glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
        fullScreen_ = true;
    } else {
        glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, windowedW_, windowedH_, 0);
        fullScreen_ = false;
    }
}

double DesktopPlatform::frameSeconds() {
    const auto now = Clock::now();
    const bool first = lastFrame_ == Clock::time_point{};
    const double dt = first ? 0.02 : std::chrono::duration<double>(now - lastFrame_).count();
    lastFrame_ = now;
    frameStart_ = now;
    return fixedDt_ > 0 ? fixedDt_ : dt;
}

void DesktopPlatform::pollEvents(std::vector<InputEvent>& out) {
    glfwPollEvents();
    int ww = 0, wh = 0;
    glfwGetWindowSize(window_, &ww, &wh);
    glfwGetFramebufferSize(window_, &fbWidth_, &fbHeight_);
    pixelRatioX_ = ww > 0 ? double(fbWidth_) / ww : 1;
    pixelRatioY_ = wh > 0 ? double(fbHeight_) / wh : 1;
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
    // Focus as it stands now, so that a focus that flickers away and back within one frame (window
    // managers do that) is no change.
    const bool focused = glfwGetWindowAttrib(window_, GLFW_FOCUSED) == GLFW_TRUE;
    if (focused != focused_ && (hadFocus_ || focused)) {
        focused_ = focused;
        InputEvent e;
        e.kind = InputEvent::Focus;
        e.on = focused;
        out.push_back(e);
    }
    const bool shown = glfwGetWindowAttrib(window_, GLFW_ICONIFIED) != GLFW_TRUE;
    if (shown != shown_) {
        shown_ = shown;
        InputEvent e;
        e.kind = InputEvent::Visibility;
        e.on = shown;
        out.push_back(e);
    }
}

void DesktopPlatform::draw(const DrawList& list) {
    glfwMakeContextCurrent(window_);
    renderer_->draw(list, fbWidth_, fbHeight_);
}

void DesktopPlatform::present(const Frame& frame) {
    if (!window_) return;
    const auto t0 = Clock::now();
    if (frame.preload) {
        // A new screen: its pictures, glyphs and sounds now, before its first frame is drawn.
        glfwMakeContextCurrent(window_);
        renderer_->setTargetSize(fbWidth_, fbHeight_);
        for (const Texture* t : frame.preload->textures) renderer_->preloadTexture(t->file);
        for (const std::string& text : frame.preload->texts) renderer_->preloadText(text);
        for (const AudioClip* c : frame.preload->clips) audio_->preload(c->file);
    }
    if (frame.drawList && fbWidth_ > 0 && fbHeight_ > 0) {
        draw(*frame.drawList);
        glfwSwapBuffers(window_);
    }
    if (frame.voices) audio_->play(*frame.voices, frame.masterVolume);
    const auto t1 = Clock::now();
    lastPresent_ = std::chrono::duration<double>(t1 - t0).count();
    // Pace to the target frame rate: sleep off what is left of this frame's share.
    if (targetFps_ <= 0) return;
    const auto due = frameStart_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFps_));
    if (due > t1) std::this_thread::sleep_until(due);
}

bool DesktopPlatform::screenshot(const DrawList& list, const std::string& file, std::string& error) {
    if (!window_ || fbWidth_ <= 0 || fbHeight_ <= 0) {
        error = file + ": no frame was drawn";
        return false;
    }
    // Read the back buffer before any swap: software renderers cannot read the front one.
    draw(list);
    int w = 0, h = 0;
    const std::vector<std::uint8_t> px = renderer_->readPixels(w, h);
    // Encoded in memory, then written whole: a full disk is an error and leaves no cut picture.
    std::string png;
    const auto append = [](void* to, void* data, int size) { static_cast<std::string*>(to)->append(static_cast<const char*>(data), std::size_t(size)); };
    if (px.empty() || !stbi_write_png_to_func(append, &png, w, h, 4, px.data(), w * 4)) {
        error = file + ": cannot be written";
        return false;
    }
    return writeOutputFile(file, png, error);
}

bool DesktopPlatform::openUrl(const std::string& url) {
    // Only web addresses go to the system's opener, as one argument and never through a shell.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    if (url.find_first_of(std::string("\0\n\r", 3)) != std::string::npos) return false;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
    // Reap it off the main thread so the frame never waits for the browser.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace eng
