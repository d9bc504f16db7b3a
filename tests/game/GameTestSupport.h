// Shared by the game tests: runs of the game on the shift screen (the binary, or the same session
// in this process, read back from its log and its final dump), and a shift session stepped here.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Session.h"
#include "game/Game.h"
#include "tests/support/TestSupport.h"

namespace game {
class CustomerController;
class MainGameController;
}  // namespace game

namespace game_test {

using Json = nlohmann::ordered_json;

// The game's own content folder.
inline std::string contentDir() { return GAME_CONTENT_DIR; }

struct LogLine {
    long long frame;
    std::string text;
};

// What one run of the binary left behind.
struct Outcome {
    int status = -1;
    std::string err;
    std::vector<LogLine> log;
    Json dump;

    // Log lines that start with `prefix`.
    std::vector<LogLine> lines(const std::string& prefix) const {
        std::vector<LogLine> out;
        for (const auto& l : log)
            if (l.text.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    size_t count(const std::string& prefix) const { return lines(prefix).size(); }
    // Frame of the first line that starts with `prefix`, -1 when there is none.
    long long firstFrame(const std::string& prefix) const {
        auto l = lines(prefix);
        return l.empty() ? -1 : l.front().frame;
    }
    // Live objects of the final dump that satisfy `pred`.
    std::vector<Json> objects(const std::function<bool(const Json&)>& pred) const {
        std::vector<Json> out;
        for (const auto& o : dump["objects"])
            if (pred(o)) out.push_back(o);
        return out;
    }
    std::vector<Json> named(const std::string& name) const {
        return objects([&](const Json& o) { return o["name"] == name; });
    }
    std::vector<Json> tagged(const std::string& tag) const {
        return objects([&](const Json& o) { return o["tag"] == tag; });
    }
    // The first object with this name (fails the test when there is none).
    Json object(const std::string& name) const {
        auto all = named(name);
        EXPECT_FALSE(all.empty()) << "no object named " << name;
        return all.empty() ? Json::object() : all.front();
    }
    // Fields of the first component of `type` on the object named `name`.
    Json fields(const std::string& name, const std::string& type) const {
        const Json obj = object(name);
        for (const auto& c : obj["components"])
            if (c["type"] == type) return c["fields"];
        ADD_FAILURE() << name << " has no " << type;
        return Json::object();
    }
    Json statics(const std::string& key) const { return dump["statics"][key]; }
    int money() const { return dump["statics"]["MainGameController.totalMoneyMade"].get<int>(); }
    // A saved preference, null when it was never written.
    Json prefs(const std::string& key) const { return dump["prefs"].contains(key) ? dump["prefs"][key] : Json(); }
};

// Runs the binary headless on the shift screen (seed 3) for `frames` frames, with `extra`
// arguments after the common ones, and reads back its log and its final dump.
inline Outcome runGame(long long frames, const std::vector<std::string>& extra,
                       const std::string& content = contentDir()) {
    const std::string dir = testing_support::makeTempDir("game-run");
    std::vector<std::string> args = {"--headless", "--screen", "Game-qv", "--content", content, "--seed", "3",
                                     "--frames", std::to_string(frames), "--log", dir + "/log.txt",
                                     "--dump", dir + "/dump.json"};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto p = testing_support::runTavernola(args);
    Outcome o;
    o.status = p.status;
    o.err = p.err;
    std::istringstream log(testing_support::readFile(dir + "/log.txt"));
    for (std::string line; std::getline(log, line);) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        o.log.push_back({std::stoll(line.substr(0, tab)), line.substr(tab + 1)});
    }
    const std::string dump = testing_support::readFile(dir + "/dump.json");
    if (!dump.empty()) o.dump = Json::parse(dump);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return o;
}

// The same run as runGame, in this process: the arguments go through the command line's parser
// and the session the binary runs, so log and dump are the binary's, without starting it.
inline Outcome runInProcess(long long frames, const std::vector<std::string>& extra,
                            const std::string& content = contentDir()) {
    std::vector<std::string> args = {"--headless", "--screen", "Game-qv", "--content", content, "--seed", "3",
                                     "--frames", std::to_string(frames)};
    args.insert(args.end(), extra.begin(), extra.end());
    Outcome o;
    std::string error;
    const auto options = app::parseArgs(args, error);
    if (!options) {
        o.status = 2;
        o.err = error;
        return o;
    }
    try {
        app::Session s(*options, game::registerGame);
        s.run(frames);
        std::istringstream log(s.logText());
        for (std::string line; std::getline(log, line);) {
            const auto tab = line.find('\t');
            o.log.push_back({std::stoll(line.substr(0, tab)), line.substr(tab + 1)});
        }
        o.dump = Json::parse(s.dump());
        o.status = 0;
    } catch (const eng::EngineError& e) {
        o.status = 2;
        o.err = e.what();
    }
    return o;
}

// A shift session in this process (seed 3). A frame time of 0.25 s keeps game time exact, so
// payments that depend on rounding halves are not at the mercy of summed 0.02s.
struct Shift {
    std::unique_ptr<app::Session> session;

    explicit Shift(std::vector<std::pair<std::string, int>> ints = {},
                   std::vector<std::pair<std::string, std::string>> texts = {}, double dt = 0.25,
                   const std::string& content = contentDir()) {
        app::Options o;
        o.headless = true;
        o.screen = "Game-qv";
        o.content = content;
        o.seed = 3;
        o.dt = dt;
        o.intPrefs = std::move(ints);
        o.textPrefs = std::move(texts);
        session = std::make_unique<app::Session>(o, game::registerGame);
    }
    eng::Engine& engine() { return session->engine(); }
    void step(int n = 1) { session->run(n); }
    long long frame() { return engine().time().frame; }
    double now() { return engine().time().time; }
    void runUntil(double t) {
        while (now() < t - 1e-9) step();
    }

    eng::GameObject* named(const std::string& n) {
        for (eng::GameObject* o : engine().scene().objects())
            if (o->name() == n) return o;
        return nullptr;
    }
    bool alive(int id) {
        for (eng::GameObject* o : engine().scene().objects())
            if (o->id() == id) return true;
        return false;
    }
    // The shift's controller and its customers (defined in GameTestSupport.cpp, so that a test
    // that only runs the game need not see the components).
    game::MainGameController& controller();
    std::vector<game::CustomerController*> customers();
    // Steps until a customer matching `pred` exists.
    game::CustomerController* waitFor(const std::function<bool(const game::CustomerController&)>& pred,
                                      int maxFrames = 2000);
    game::CustomerController* waitSeated(bool withSideRequest);
    // Hands a customer its product and, if it wants one, its side request.
    static void serve(game::CustomerController& c);

    // Frame of the first log line that is exactly `text`, -1 when there is none.
    long long frameOf(const std::string& text) {
        for (const auto& l : engine().log().lines())
            if (l.text == text) return l.frame;
        return -1;
    }
    int linesWith(const std::string& text) {
        int n = 0;
        for (const auto& l : engine().log().lines()) n += l.text == text;
        return n;
    }
    std::string lastLine() { return engine().log().lines().empty() ? "" : engine().log().lines().back().text; }
};

}  // namespace game_test
