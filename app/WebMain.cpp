// The game in the browser: the engine on the web backend, the content from the bundle the page
// preloads (mounted at /content), the save in the browser's local storage.
//
// The save lives in the browser's local storage (engine/platform/web/LocalPrefStorage.h), through
// the same store as on the desktop: its format, its checks and its fall back to the generation
// before; the engine commits it in the frame that changed it.
#include <emscripten/emscripten.h>
#include <emscripten/heap.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/scene/Bindings.h"
#include "game/Game.h"

#ifdef TAVERNOLA_WEB_TEST_HOOK
#include <nlohmann/json.hpp>
#endif

namespace {

const char* kMutedKey = "SoundMuted";

// clang-format off
EM_JS(void, pageReady, (), {
    if (Module.onGameReady) Module.onGameReady();
});
EM_JS(void, pageFailed, (const char* message), {
    var m = UTF8ToString(message);
    if (Module.onGameFailed) Module.onGameFailed(m); else console.error(m);
});
// clang-format on

struct WebGame {
    eng::Registry registry;
    eng::WebPlatform platform{{"/data", "/data/fonts/Comfortaa-Bold.ttf"}};
    std::unique_ptr<eng::Engine> engine;
    // Milliseconds spent in the frames so far (the step, its commit included), for the page's figures.
    double frameMsTotal = 0, frameMsMax = 0;
    long long framesTimed = 0;
    // What the sound was last set to (the store's "SoundMuted").
    bool soundMuted = false;

    void start() {
        if (!platform.hasWebGL2()) {
            pageFailed(("This browser cannot draw the game with WebGL 2 (" + platform.error() + ").").c_str());
            return;
        }
        eng::registerBindings(registry);
        game::registerGame(registry);
        registry.resetForNewRun();
        engine = std::make_unique<eng::Engine>(platform, registry, "/content");
        engine->random().reseed(static_cast<unsigned long long>(std::time(nullptr)));
#ifdef TAVERNOLA_WEB_TEST_HOOK
        engine->log().keep(true);
        engine->random().reseed(3);
#endif
        eng::PrefStatus status;
        engine->setPrefs(eng::PrefStore::open(platform.defaultPrefsStorage(), &status));
        if (!status.message.empty()) {
            engine->log().write(0, "Preferences: " + status.message);
            std::fprintf(stderr, "tavernola: saved game: %s\n", status.message.c_str());
        }
        soundMuted = engine->prefs().getInt(kMutedKey, 0) != 0;
        platform.setMuted(soundMuted);
        for (const std::string& n : platform.takeNotes()) engine->log().write(0, n);
        const std::string screen = engine->setting("startScreen");
        engine->loadScreenNow(screen);
        platform.run([this] {
            try {
                const double t0 = emscripten_get_now();
                engine->step();
                for (const std::string& n : platform.takeNotes()) engine->log().write(engine->time().frame - 1, n);
                // M mutes and unmutes, and the store remembers it, as in the window.
                if (engine->input().keyPressed("M")) {
                    const bool muted = engine->prefs().getInt(kMutedKey, 0) == 0;
                    engine->prefs().setInt(kMutedKey, muted ? 1 : 0);
                    engine->log().write(engine->time().frame - 1, muted ? "Sound off" : "Sound on");
                }
                // The sound button on the screens writes the same key: the sound follows the store.
                if (const bool muted = engine->prefs().getInt(kMutedKey, 0) != 0; muted != soundMuted) {
                    soundMuted = muted;
                    platform.setMuted(muted);
                }
                const double ms = emscripten_get_now() - t0;
                frameMsTotal += ms;
                frameMsMax = std::max(frameMsMax, ms);
                ++framesTimed;
            } catch (const std::exception& e) {
                platform.stop();
                pageFailed(e.what());
            }
        });
        pageReady();
    }
};

WebGame* theGame = nullptr;

}  // namespace

#ifdef TAVERNOLA_WEB_TEST_HOOK
// The page test's window into the game: the screen, the shared statics (the money made), the
// preferences, the log so far, and where each named active object is on the page (CSS pixels
// from the top-left corner, as touches are given). Only in the test build.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tavernola_state() {
    static std::string text;
    nlohmann::ordered_json j;
    if (!theGame || !theGame->engine) return "{}";
    eng::Engine& e = *theGame->engine;
    j["frame"] = e.time().frame;
    j["screen"] = e.currentScreen();
    j["canvas"] = {e.platform().screenSize().x, e.platform().screenSize().y};
    // CSS pixels per world unit: where a point beside a named object is on the page.
    j["unit"] = theGame->platform.toPage(e.worldToScreen({0, 0, 0})).y - theGame->platform.toPage(e.worldToScreen({0, 1, 0})).y;
    nlohmann::ordered_json statics = nlohmann::ordered_json::object();
    for (const auto& [name, read] : theGame->registry.statics()) statics[name] = read();
    j["statics"] = statics;
    nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
    for (const auto& [k, v] : e.prefs().entries()) {
        if (std::holds_alternative<int>(v)) prefs[k] = std::get<int>(v);
        else prefs[k] = std::get<std::string>(v);
    }
    j["prefs"] = prefs;
    nlohmann::ordered_json log = nlohmann::ordered_json::array();
    for (const auto& l : e.log().lines()) log.push_back(std::to_string(l.frame) + "\t" + l.text);
    j["log"] = log;
    nlohmann::ordered_json objects = nlohmann::ordered_json::object();
    for (const eng::GameObject* o : e.scene().objects()) {
        if (!o->activeInHierarchy() || objects.contains(o->name())) continue;
        const eng::Vec2 page = theGame->platform.toPage(e.worldToScreen(o->position()));
        objects[o->name()] = {page.x, page.y};
    }
    j["objects"] = objects;
    j["frameMs"] = {{"mean", theGame->framesTimed ? theGame->frameMsTotal / theGame->framesTimed : 0.0},
                    {"max", theGame->frameMsMax}, {"frames", theGame->framesTimed}};
    j["heapBytes"] = emscripten_get_heap_size();
    text = j.dump();
    return text.c_str();
}
#endif

int main() {
    // Lives as long as the page: the browser's main loop keeps calling into it after main returns.
    theGame = new WebGame();
    try {
        theGame->start();
    } catch (const std::exception& e) {
        pageFailed(e.what());
    }
    return 0;
}
