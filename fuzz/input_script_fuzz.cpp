// Input scripts: any bytes either parse or give "FILE:LINE: message"; a parsed script replays
// into the input folder without faults, with memory that follows its lines, not its numbers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/core/Input.h"
#include "engine/InputScript.h"
#include "game/Game.h"

namespace {

// The game's shift screen, so that "@NAME" and "w X Y" points resolve against a real scene.
app::Session& session() {
    static std::unique_ptr<app::Session> s = [] {
        app::Options o;
        o.headless = true;
        o.content = GAME_CONTENT_DIR;
        o.screen = "Game-qv";
        auto made = std::make_unique<app::Session>(o, game::registerGame);
        made->engine().log().keep(false);
        return made;
    }();
    return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Engine& engine = session().engine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const eng::InputScript script = eng::InputScript::parse(text, "fuzz.txt");
        if (script.storedEvents() > 2 * text.size() + 1) __builtin_trap();  // memory follows the lines
        eng::InputFolder folder;
        eng::InputState state;
        std::vector<eng::InputEvent> events;
        const long long last = std::min<long long>(script.lastFrame(), 400);
        for (long long f = 0; f <= last + 1; ++f) {
            events.clear();
            script.eventsFor(engine, f, events);
            folder.fold(events, state);
        }
    } catch (const eng::EngineError& e) {
        if (std::string(e.what()).rfind("fuzz.txt:", 0) != 0) __builtin_trap();
    }
    return 0;
}
