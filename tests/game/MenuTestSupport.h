// Shared by the menu tests: a headless session started on a menu screen with a scripted input, stepped
// frame by frame in this process so that every frame's scene can be read, and content copies with
// one file changed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Runner.h"
#include "engine/Engine.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/kitchen_scenario.h"
#include "tests/support/TestSupport.h"

namespace menu_test {

using game_test::Json;
using kitchen_test::editedContent;

// A frame time that sums exactly: 1 second is 64 frames, the button press 8 frames a phase.
inline constexpr double kDt = 1.0 / 64;

// What a session starts from, built up by chained calls: Start().input(script).pref("PlayerMoney", 5).
struct Start {
    std::string screen = "Menu-qv";
    std::string script;  // input script text
    std::vector<std::pair<std::string, int>> ints;
    std::vector<std::pair<std::string, std::string>> texts;
    std::string content;    // "" = the game's content
    std::string prefsFile;  // "" = a new empty store
    double dt = kDt;

    Start& on(const std::string& s) { return screen = s, *this; }
    Start& input(const std::string& s) { return script = s, *this; }
    Start& pref(const std::string& k, int v) { return ints.emplace_back(k, v), *this; }
    Start& prefText(const std::string& k, const std::string& v) { return texts.emplace_back(k, v), *this; }
    Start& from(const std::string& dir) { return content = dir, *this; }
    Start& store(const std::string& file) { return prefsFile = file, *this; }
};

// A game session in this process, driven by its input script.
struct Menu {
    std::string dir;
    std::unique_ptr<app::Session> session;

    explicit Menu(const Start& s) {
        dir = testing_support::makeTempDir("menu-run");
        app::Options o;
        o.headless = true;
        o.screen = s.screen;
        o.content = s.content.empty() ? game_test::contentDir() : s.content;
        o.seed = 3;
        o.dt = s.dt;
        o.intPrefs = s.ints;
        o.textPrefs = s.texts;
        o.prefsFile = s.prefsFile;
        o.inputFile = testing_support::writeFile(dir + "/input.txt", s.script);
        session = std::make_unique<app::Session>(o, game::registerGame);
    }
    ~Menu() {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    eng::Engine& engine() { return session->engine(); }
    void step(int n = 1) { session->run(n); }
    // The frame the next step runs.
    long long frame() { return engine().time().frame; }
    const std::string& screen() { return engine().currentScreen(); }
    // Steps until the screen is no longer `from`; returns the first frame that shows the new one
    // (-1 when it has not changed within `maxFrames`).
    long long stepUntilLeaving(const std::string& from, int maxFrames = 400) {
        for (int i = 0; i < maxFrames; ++i) {
            if (screen() != from) return frame();
            step();
        }
        return screen() != from ? frame() : -1;
    }
    // Steps until the screen is built again (a reload keeps its name); returns the first frame of
    // the new build, -1 when none came within `maxFrames`.
    long long stepUntilReload(int maxFrames = 400) {
        const int first = engine().scene().objects().front()->id();
        for (int i = 0; i < maxFrames; ++i) {
            step();
            if (engine().scene().objects().front()->id() != first) return frame();
        }
        return -1;
    }
    eng::GameObject* named(const std::string& n) { return engine().scene().findByName(n); }
    eng::GameObject& object(const std::string& n) {
        eng::GameObject* o = named(n);
        if (!o) throw std::runtime_error("no object " + n);
        return *o;
    }
    std::string text(const std::string& n) { return object(n).text() ? object(n).text()->text : "<no text>"; }
    eng::PrefStore& prefs() { return engine().prefs(); }
    // Log lines so far that are exactly `text`.
    int linesWith(const std::string& t) {
        int n = 0;
        for (const auto& l : engine().log().lines()) n += l.text == t;
        return n;
    }
    bool logged(const std::string& t) { return linesWith(t) > 0; }
    // A sound is playing on the object's audio source.
    bool playing(const std::string& n) { return object(n).audio() && object(n).audio()->playing; }
};

// "FRAME tap @NAME" lines.
inline std::string tap(long long frame, const std::string& name) { return std::to_string(frame) + " tap @" + name + "\n"; }

// The first object named `name` in a screen file, and its component `type`'s fields.
using kitchen_test::componentFields;
using kitchen_test::objectEntry;

}  // namespace menu_test
