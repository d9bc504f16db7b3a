// The starting point of the next backend (Android's first): it compiles, runs a session and does
// nothing, and each call says what a real backend must do there. Copy this folder to
// engine/platform/NAME/, rename the class, fill in each call, and pick it in app/Runner.cpp
// (pickBackend) or in the platform's own main, as app/WebMain.cpp does for the browser. Then:
// - the frame loop is the platform's own (a NativeActivity's looper, a browser's animation frames,
//   a desktop's while loop); it calls app::Session::frame() once per frame, and nothing else
//   of the engine;
// - drawing goes through engine/render/gl (GlesRenderer::draw, one call per frame), sound through
//   engine/audio/openal (OpenAlPlayer::play) or a player of the platform's own that follows the
//   same voices;
// - the engine, the session and the game never see this class beyond eng::Platform.
// Only a backend's folder (and render/gl, audio/openal) includes the platform's headers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace eng {

class TemplatePlatform : public Platform {
public:
    // Real seconds since the previous frame, from the platform's monotonic clock (Android:
    // AChoreographer's frame time or clock_gettime(CLOCK_MONOTONIC)); the first frame returns a
    // nominal 1/60 s. The engine caps it at 1/3 s, so a stall never becomes a huge step.
    double frameSeconds() override { return 1.0 / 60.0; }

    // Appends what arrived since the previous frame, in order: touches (InputEvent::Touch with the
    // pointer id and phase; Android: AMotionEvent, each pointer by its id), the pointer and button
    // of a mouse if there is one, keys by name ("Escape" for the back button), and focus and
    // visibility changes (InputEvent::Focus, ::Visibility from the activity's lifecycle). Positions
    // are device pixels from the bottom-left corner, y up: flip the platform's y.
    void pollEvents(std::vector<InputEvent>&) override {}

    // The drawable size in device pixels (Android: ANativeWindow_getWidth/Height), read again each
    // frame so that a rotation takes effect.
    Vec2 screenSize() const override { return {1280, 720}; }
    // Device pixels per logical point (Android: the display's density / 160).
    double pixelRatio() const override { return 1; }

    // True once a surface exists to draw on; while the activity has no window, say false and the
    // engine builds no draw list.
    bool drawsFrames() const override { return true; }
    // Draws frame.drawList with gl::GlesRenderer::draw (GLES 3 is native on Android) and swaps
    // (eglSwapBuffers); hands frame.voices and frame.masterVolume to the sound player. Without a
    // surface or a sound device, skips that part: never an error.
    void present(const Frame&) override {}

    // Opens a web address in the system browser (Android: an ACTION_VIEW intent); false where it
    // cannot. Only http and https addresses.
    bool openUrl(const std::string&) override { return false; }
    // Android apps do not end themselves: say false, and quit() is ignored.
    bool canQuit() const override { return false; }
    void quit() override {}
    // True when the loop must stop calling frame() (the activity is being destroyed).
    bool quitRequested() const override { return false; }
    // Keeps the display awake while the game runs (Android: FLAG_KEEP_SCREEN_ON on the window).
    void keepScreenOn(bool) override {}

    // The player's save (Android: a FilePrefStorage in the app's internal files folder). null
    // keeps the store in memory, which loses the player's coins: a real backend must return one.
    std::shared_ptr<PrefStorage> defaultPrefsStorage() override { return nullptr; }

    // Puts real outside services in place of the local stand-ins (Android: the two ad services'
    // SDKs behind AdServiceA / AdServiceB, the store intents behind AndroidBridge). Replace only
    // what the platform has; the local ones stay for the rest.
    void provideServices(Services&) override {}

    // Lines for the debug log (no sound device, a picture that failed to load, ...).
    std::vector<std::string> takeNotes() override { return {}; }
};

}  // namespace eng
