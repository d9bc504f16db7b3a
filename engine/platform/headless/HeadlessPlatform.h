// The headless backend: no window and no sound device; a fixed frame time, a fixed screen size
// and input only from a script. Runs are deterministic: the same arguments give the same frames.
#pragma once

#include <optional>

#include "engine/platform/InputScript.h"
#include "engine/platform/Platform.h"

namespace eng {

class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform(double frameSeconds, Vec2 screenSize) : dt_(frameSeconds), size_(screenSize) {}
    void setScript(InputScript s) { script_ = std::move(s); }
    double frameSeconds() override { return dt_; }
    void pollEvents(Engine& engine, long long frame, std::vector<InputEvent>& out) override {
        if (script_) script_->eventsFor(engine, frame, out);
    }
    Vec2 screenSize() const override { return size_; }
    // Headless cannot open a browser; it only records the address.
    bool openUrl(const std::string& url) override {
        lastUrl = url;
        return false;
    }
    void quit() override { quitRequested = true; }
    bool canQuit() const override { return true; }

    std::string lastUrl;
    bool quitRequested = false;

private:
    double dt_;
    Vec2 size_;
    std::optional<InputScript> script_;
};

}  // namespace eng
