// The headless backend: no window and no sound device, so it links neither a GL nor an audio
// library; a fixed frame time and a fixed screen size; no input of its own (an input script, which
// the engine replays, drives it). Runs are deterministic: the same arguments give the same frames.
#pragma once

#include <memory>

#include "engine/platform/Platform.h"
#include "engine/prefs/FilePrefStorage.h"

namespace eng {

class HeadlessPlatform : public Platform {
public:
    // `standsInForWindow`: playing without --headless runs here until the window exists; the save
    // then already lives where the desktop build keeps it (FilePrefStorage::defaultPath()).
    HeadlessPlatform(double frameSeconds, Vec2 screenSize, bool standsInForWindow = false)
        : dt_(frameSeconds), size_(screenSize), standsInForWindow_(standsInForWindow) {}
    double frameSeconds() override { return dt_; }
    void pollEvents(std::vector<InputEvent>&) override {}
    Vec2 screenSize() const override { return size_; }
    double pixelRatio() const override { return ratio_; }
    // A new size, as a window resized or a phone turned (the next frame lays the screen out anew).
    void setScreenSize(Vec2 size) { size_ = size; }
    void setPixelRatio(double r) { ratio_ = r; }
    // Nothing to draw on; the engine then skips the draw list (tests build one themselves).
    bool drawsFrames() const override { return false; }
    // Headless cannot open a browser (the engine records every address asked for; the dump lists them).
    bool openUrl(const std::string&) override { return false; }
    void quit() override { quitAsked = true; }
    bool quitRequested() const override { return quitAsked; }
    // Headless keeps its store in memory; standing in for the window, the desktop's file.
    std::shared_ptr<PrefStorage> defaultPrefsStorage() override {
        if (!standsInForWindow_) return nullptr;
        return std::make_shared<FilePrefStorage>(FilePrefStorage::defaultPath());
    }

    // Whether the game asked to quit.
    bool quitAsked = false;

private:
    double dt_;
    Vec2 size_;
    double ratio_ = 1;
    bool standsInForWindow_;
};

}  // namespace eng
