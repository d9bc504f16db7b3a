// What the pause tests share. They play through scripted input to the game binary, on a copy of
// the game's content in which "Menu-qv" and "LevelSelection-qv" are small stand-ins (the menu
// screens are built elsewhere): the dump then says which screen was loaded.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/GameTestSupport.h"
#include "tests/game/kitchen_scenario.h"
#include "tests/support/TestSupport.h"

namespace pause_test {

using game_test::Json;
using game_test::Outcome;
using kitchen_test::Run;

inline constexpr double kDt = 0.02;

// The game's content with stand-ins for the two menu screens, and with two extra buttons in front
// of the pause panel that call PauseGame and UnPauseGame through scene-data bindings, as a button
// bound to them would.
struct PauseContent {
    std::string dir;
    PauseContent() {
        dir = kitchen_test::editedContent("screens/Game-qv.pause.json", [](Json& screen) {
            auto bound = [](const std::string& name, double x, const std::string& op) {
                return Json{{"name", name},
                            {"position", {x, 3.6, -4}},
                            {"scale", {1.2, 1.2, 1}},
                            {"collider", {{"size", {1, 1, 0.2}}}},
                            {"components",
                             {{{"type", "TapBinding"},
                               {"fields",
                                {{"target", "PauseMenu"}, {"component", "PauseManager"}, {"operation", op}}}}}}};
            };
            screen["objects"].push_back(bound("Bound-Pause", -8, "PauseGame"));
            screen["objects"].push_back(bound("Bound-Resume", -6.5, "UnPauseGame"));
        });
        for (const char* name : {"Menu-qv", "LevelSelection-qv"}) {
            const Json stub = {{"objects", {{{"name", std::string("Stand-in ") + name},
                                             {"position", {0, 0, -10}},
                                             {"camera", {{"size", 5}}}}}}};
            testing_support::writeFile(dir + "/screens/" + name + ".json", stub.dump(1));
        }
    }
    ~PauseContent() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

inline const std::string& content() {
    static PauseContent c;
    return c.dir;
}

inline Outcome play(const std::string& script, long long frames, std::vector<std::string> prefs = {}) {
    return kitchen_test::run(Run{script, frames, prefs, content()});
}

// Id of the shift's pause object in a fresh shift: a rebuilt shift has newer ids.
inline int freshShiftId() {
    static int id = play("", 1).object("PauseMenu")["id"].get<int>();
    return id;
}

inline bool rebuilt(const Outcome& o) {
    return o.dump["screen"] == "Game-qv" && o.object("PauseMenu")["id"].get<int>() > freshShiftId();
}

inline Json pauseFields(const Outcome& o) { return o.fields("PauseMenu", "PauseManager"); }

inline bool panelShown(const Outcome& o) { return o.object("PausePanel")["active"].get<bool>(); }

// A career level whose shift is decided in its first frame: won (goal 0) or lost (no time).
inline std::vector<std::string> careerShift(bool won) {
    return {"--pref-text", "gameMode=CAREER",    "--pref", "careerLevelID=1",
            "--pref",      "careerPrize=40",     "--pref", won ? "careerGoalBallance=0" : "careerGoalBallance=100",
            "--pref",      won ? "careerAvailableTime=60" : "careerAvailableTime=0",
            "--pref",      "availableProducts=1", "--pref", "careerProduct_0=1"};
}

}  // namespace pause_test
