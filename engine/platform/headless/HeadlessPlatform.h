// The headless backend: no window and no sound device, so it links neither a GL nor an audio
// library; a fixed frame time and a fixed screen size; no input of its own (an input script, which
// the engine replays, drives it). Runs are deterministic: the same arguments give the same frames.
#pragma once

#include <memory>

#include "engine/platform/Platform.h"

namespace eng {

class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform(double frameSeconds, Vec2 screenSize) : dt_(frameSeconds), size_(screenSize) {}
    double frameSeconds() override { return dt_; }
    void pollEvents(std::vector<InputEvent>&) override {}
    Vec2 screenSize() const override { return size_; }
    // Nothing to draw on; the engine then skips the draw list (tests build one themselves).
    bool drawsFrames() const override { return false; }
    // Headless cannot open a browser; it only records the address.
    bool openUrl(const std::string& url) override {
        lastUrl = url;
        return false;
    }
    void quit() override { quitAsked = true; }
    bool quitRequested() const override { return quitAsked; }
    std::shared_ptr<PrefStorage> defaultPrefsStorage() override { return defaultStorage; }

    // The last address openUrl was given.
    std::string lastUrl;
    // Whether the game asked to quit.
    bool quitAsked = false;
    // The store used when the command line names no file; null (the default) keeps it in memory.
    // Until the desktop window exists, playing without --headless runs here and sets the desktop's
    // file, so the save already lives where the window build will keep it.
    std::shared_ptr<PrefStorage> defaultStorage;

private:
    double dt_;
    Vec2 size_;
};

}  // namespace eng
