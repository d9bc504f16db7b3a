// The game in the browser: the same session as every other backend (app/Session.h) on the web
// backend, the content from the bundle the page preloads (mounted at /content), the save in the
// browser's local storage. Everything that speaks to the page itself (the main loop, the canvas,
// the ready and failure calls, the frame timing) lives in engine/platform/web.
//
// The save lives in the browser's local storage (engine/platform/web/LocalPrefStorage.h), through
// the same store as on the desktop: its format, its checks and its fall back to the generation
// before; the engine commits it in the frame that changed it.
#include <ctime>
#include <memory>
#include <string>

#include "app/Session.h"
#include "engine/platform/web/WebPlatform.h"
#include "game/Game.h"

#ifdef TAVERNOLA_WEB_TEST_HOOK
#include <nlohmann/json.hpp>

#include "engine/scene/Registry.h"  // the state hook lists the registry's statics
#endif

namespace {

struct WebGame {
    eng::WebPlatform* platform = nullptr;
    std::unique_ptr<app::Session> session;

    void start() {
        auto owned = std::make_unique<eng::WebPlatform>(eng::WebPlatform::Config{"/data", "/data/fonts/Comfortaa-Bold.ttf"});
        platform = owned.get();
        if (!platform->hasWebGL2()) {
            eng::WebPlatform::pageFailed("This browser cannot draw the game with WebGL 2 (" + platform->error() + ").");
            return;
        }
        app::Options o;
        o.content = "/content";
        o.seed = static_cast<unsigned long long>(std::time(nullptr));
#ifdef TAVERNOLA_WEB_TEST_HOOK
        o.seed = 3;
#endif
        session = std::make_unique<app::Session>(o, game::registerGame, std::move(owned));
#ifndef TAVERNOLA_WEB_TEST_HOOK
        // A long visit keeps no log in memory (only the page test reads it).
        session->engine().log().keep(false);
#endif
        platform->run([this] {
            try {
                session->frame();
            } catch (const std::exception& e) {
                platform->stop();
                eng::WebPlatform::pageFailed(e.what());
            }
        });
        eng::WebPlatform::pageReady();
    }
};

WebGame* theGame = nullptr;

}  // namespace

#ifdef TAVERNOLA_WEB_TEST_HOOK
// The page test's window into the game: the screen, the shared statics (the money made), the
// preferences, the log so far, and where each named active object is on the page (CSS pixels
// from the top-left corner, as touches are given). Only in the test build, which exports it.
extern "C" const char* tavernola_state() {
    static std::string text;
    nlohmann::ordered_json j;
    if (!theGame || !theGame->session) return "{}";
    eng::Engine& e = theGame->session->engine();
    eng::WebPlatform& platform = *theGame->platform;
    j["frame"] = e.time().frame;
    j["screen"] = e.currentScreen();
    j["canvas"] = {platform.screenSize().x, platform.screenSize().y};
    // CSS pixels per world unit: where a point beside a named object is on the page.
    j["unit"] = platform.toPage(e.worldToScreen({0, 0, 0})).y - platform.toPage(e.worldToScreen({0, 1, 0})).y;
    nlohmann::ordered_json statics = nlohmann::ordered_json::object();
    for (const auto& [name, read] : e.registry().statics()) statics[name] = read();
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
        const eng::Vec2 page = platform.toPage(e.worldToScreen(o->position()));
        objects[o->name()] = {page.x, page.y};
    }
    j["objects"] = objects;
    j["frameMs"] = {{"mean", platform.frameMsMean()}, {"max", platform.frameMsMax()}, {"frames", platform.framesTimed()}};
    j["heapBytes"] = platform.heapBytes();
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
        eng::WebPlatform::pageFailed(e.what());
    }
    return 0;
}
