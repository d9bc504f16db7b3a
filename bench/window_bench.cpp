// Frame time of a busy shift in the desktop window beside the same shift headless, measured in
// one run: every seat taken, customers bobbing and waiting, a patty on the grill, at 1280 x 720.
// Frames are unpaced, so each one is the whole work of a frame (game, draw list, GL draw, swap,
// sound). Run it on a display: `xvfb-run -a -s "-screen 0 1920x1080x24" ./window_bench`.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/InputScript.h"
#include "engine/platform/desktop/DesktopPlatform.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/Game.h"
#include "game/shift/CustomerController.h"
#include "game/shift/MainGameController.h"

namespace {

// Candies keep the seated customers from leaving, so the seats stay taken.
void calmEveryone(app::Session& s) {
    for (eng::GameObject* o : s.engine().scene().findAllWithTag("customer"))
        if (auto* c = o->getComponent<game::CustomerController>())
            if (c->currentCustomerPatience < 5) c->receiveCandy();
}

int seated(app::Session& s) {
    int n = 0;
    for (eng::GameObject* o : s.engine().scene().findAllWithTag("customer"))
        if (auto* c = o->getComponent<game::CustomerController>()) n += c->isOnSeat && !c->isLeaving;
    return n;
}

struct Figures {
    double median = 0, p99 = 0;
    int seats = 0;
};

// Fills every seat, then times `frames` frames.
Figures measure(std::unique_ptr<eng::Platform> platform, int frames) {
    app::Options o;
    // Both runs keep the store in memory: the bench never touches the player's save.
    o.headless = true;
    o.screen = "Game-qv";
    o.content = GAME_CONTENT_DIR;
    o.seed = 3;
    o.textPrefs = {{"gameMode", "FREEPLAY"}};
    app::Session s(o, game::registerGame, std::move(platform));
    s.engine().setInputScript(eng::InputScript::parse("20 drag @Dispenser-Patty @Grill 8\n", "bench"));
    for (int i = 0; i < 100 && seated(s) < 4; ++i) {
        s.run(100);
        calmEveryone(s);
    }
    std::vector<double> ms;
    ms.reserve(std::size_t(frames));
    for (int i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        s.run(1);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (i % 100 == 0) calmEveryone(s);
    }
    std::sort(ms.begin(), ms.end());
    Figures f;
    f.median = ms[ms.size() / 2];
    f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    f.seats = seated(s);
    return f;
}

}  // namespace

int main() {
    const int frames = 2000;
    auto desktop = std::make_unique<eng::DesktopPlatform>();
    eng::DesktopPlatform* window = desktop.get();
    eng::DesktopPlatform::Config config;
    const app::DataDirs dirs = app::findDataDirs();
    config.assetRoot = dirs.assets;
    config.fontFile = dirs.assets + "/fonts/Comfortaa-Bold.ttf";
    config.fixedFrameSeconds = 0.02;
    std::string error;
    if (!desktop->open(config, error)) {
        std::fprintf(stderr, "window_bench: %s\n", error.c_str());
        return 2;
    }
    window->setTargetFrameRate(0);
    const Figures w = measure(std::move(desktop), frames);
    const Figures h = measure(std::make_unique<eng::HeadlessPlatform>(0.02, eng::Vec2{1280, 720}), frames);
    std::printf("busy shift, 1280 x 720, %d frames, %d and %d seats taken\n", frames, w.seats, h.seats);
    std::printf("  window (GLES 3, this display):  median %.3f ms   p99 %.3f ms\n", w.median, w.p99);
    std::printf("  headless:                       median %.3f ms   p99 %.3f ms\n", h.median, h.p99);
    return 0;
}
