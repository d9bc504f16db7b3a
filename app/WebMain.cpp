// The game in the browser: the engine on the web backend, the content from the bundle the page
// preloads (mounted at /content), the save in the browser's local storage.
//
// The save. The store's own file format and checks are used as they are: at start the stored
// generations are put into the in-memory file system and opened there (a damaged newest one falls
// back to the one before, as on the desktop); after every frame that changed a preference the
// newest bytes go to local storage synchronously, the previous generation first, so closing the
// tab right after a shift loses nothing.
#include <emscripten/emscripten.h>
#include <emscripten/heap.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/platform/web/WebStorage.h"
#include "engine/scene/Bindings.h"
#include "game/Game.h"

#ifdef TAVERNOLA_WEB_TEST_HOOK
#include <nlohmann/json.hpp>
#endif

namespace {

const char* kSaveKey = "tavernola.prefs";
const char* kPrevKey = "tavernola.prefs.prev";
const char* kDamagedKey = "tavernola.prefs.damaged";
const char* kSaveDir = "/save";
const char* kMutedKey = "SoundMuted";

using Entries = std::vector<std::pair<std::string, std::variant<int, std::string>>>;

std::string readAll(const std::string& path) {
    std::string out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

bool writeAll(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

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
    Entries saved;
    std::string savedBytes;
    bool saveFailed = false;
    // Milliseconds spent in the frames so far (the step and the save), for the page's figures.
    double frameMsTotal = 0, frameMsMax = 0;
    long long framesTimed = 0;

    // The stored generations, opened with the store's own checks.
    eng::PrefStore loadSave() {
        mkdir(kSaveDir, 0755);
        const std::string path = std::string(kSaveDir) + "/prefs.txt";
        const auto newest = eng::web::storageRead(kSaveKey);
        const auto previous = eng::web::storageRead(kPrevKey);
        if (newest) writeAll(path, *newest);
        if (previous) writeAll(path + ".prev", *previous);
        eng::PrefStatus status;
        eng::PrefStore opened = eng::PrefStore::open(path, &status);
        if (!status.message.empty()) {
            engine->log().write(0, "Preferences: " + status.message);
            std::fprintf(stderr, "tavernola: saved game: %s\n", status.message.c_str());
            // The unreadable bytes are kept aside once, never overwritten by a later recovery.
            if (newest && !eng::web::storageRead(kDamagedKey)) eng::web::storageWrite(kDamagedKey, *newest);
        }
        eng::PrefStore store;
        for (const auto& [k, v] : opened.entries()) {
            if (std::holds_alternative<int>(v)) store.setInt(k, std::get<int>(v));
            else store.setString(k, std::get<std::string>(v));
        }
        saved = store.entries();
        savedBytes = newest.value_or("");
        if (!status.message.empty()) {
            // A recovered or damaged save is written back healthy at the first chance, and the
            // damaged bytes never become the previous generation (the one kept may be the good one).
            saved.clear();
            savedBytes.clear();
        }
        return store;
    }

    // The store's bytes, as its commit writes them.
    std::string serialise(const Entries& entries) {
        const std::string path = std::string(kSaveDir) + "/next.txt";
        for (const char* suffix : {"", ".tmp", ".prev", ".prev.tmp"}) unlink((path + suffix).c_str());
        eng::PrefStatus st;
        eng::PrefStore fresh = eng::PrefStore::open(path, &st);
        for (const auto& [k, v] : entries) {
            if (std::holds_alternative<int>(v)) fresh.setInt(k, std::get<int>(v));
            else fresh.setString(k, std::get<std::string>(v));
        }
        if (!fresh.commit().ok) return "";
        return readAll(path);
    }

    // Called after every frame: stores the preferences when the frame changed them.
    void saveIfChanged() {
        Entries now = engine->prefs().entries();
        if (now == saved) return;
        const std::string bytes = serialise(now);
        const bool ok = !bytes.empty() && (savedBytes.empty() || eng::web::storageWrite(kPrevKey, savedBytes)) &&
                        eng::web::storageWrite(kSaveKey, bytes);
        if (!ok) {
            // Kept in memory and tried again next frame; said once.
            if (!saveFailed) engine->log().write(engine->time().frame, "Preferences: the browser refused to store the save");
            saveFailed = true;
            return;
        }
        saveFailed = false;
        saved = std::move(now);
        savedBytes = bytes;
    }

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
        engine->setPrefs(loadSave());
        platform.setMuted(engine->prefs().getInt(kMutedKey, 0) != 0);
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
                    platform.setMuted(muted);
                    engine->log().write(engine->time().frame - 1, muted ? "Sound off" : "Sound on");
                }
                saveIfChanged();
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
