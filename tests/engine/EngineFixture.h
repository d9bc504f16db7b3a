// A small world for engine tests: a content folder written on the fly, test-only component types
// that record what the engine calls, and a Session to step it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "tests/support/TestSupport.h"

namespace eng {
class Registry;
}

namespace enginetest {

// Writes "<label> <call>" to the log for every lifecycle call it gets.
class Recorder : public eng::ComponentOf<Recorder> {
public:
    std::string label;
    eng::GameObject* other = nullptr;
    const eng::Template* spawn = nullptr;
    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void ping();
    void go(const std::string& screen);
    static void fields(eng::FieldList<Recorder>& f) {
        f.add("label", &Recorder::label);
        f.add("other", &Recorder::other);
        f.add("spawn", &Recorder::spawn);
    }

private:
    bool spawned_ = false;
};

// Starts one routine in start(): logs "<label> tick" after every wait of `wait` seconds (0: one frame).
class Ticker : public eng::ComponentOf<Ticker> {
public:
    std::string label;
    double wait = 0;
    void start() override;
    static void fields(eng::FieldList<Ticker>& f) {
        f.add("label", &Ticker::label);
        f.add("wait", &Ticker::wait);
    }

private:
    eng::Routine run();
};

// Holds fields of every supported type, for loader and dump tests.
class AllFields : public eng::ComponentOf<AllFields> {
public:
    int i = 0;
    double d = 0;
    bool b = false;
    std::string s;
    eng::Vec3 v;
    eng::Color c;
    eng::GameObject* o = nullptr;
    const eng::Template* p = nullptr;
    const eng::Material* m = nullptr;
    const eng::AudioClip* a = nullptr;
    std::vector<int> ints;
    std::vector<eng::GameObject*> objs;
    static void fields(eng::FieldList<AllFields>& f) {
        f.add("i", &AllFields::i);
        f.add("d", &AllFields::d);
        f.add("b", &AllFields::b);
        f.add("s", &AllFields::s);
        f.add("v", &AllFields::v);
        f.add("c", &AllFields::c);
        f.add("o", &AllFields::o);
        f.add("p", &AllFields::p);
        f.add("m", &AllFields::m);
        f.add("a", &AllFields::a);
        f.add("ints", &AllFields::ints);
        f.add("objs", &AllFields::objs);
    }
};

// A routine that fails after one frame: the engine logs it and ends it.
class Thrower : public eng::ComponentOf<Thrower> {
public:
    void start() override;
    static void fields(eng::FieldList<Thrower>&) {}

private:
    eng::Routine run();
};

// One rule of each kind on its field table, for the loader's check tests.
class Checked : public eng::ComponentOf<Checked> {
public:
    eng::GameObject* target = nullptr;
    std::vector<const eng::Template*> kinds;
    int pick = 1;
    double rate = 1;
    static void fields(eng::FieldList<Checked>& f) {
        f.add("target", &Checked::target).required();
        f.add("kinds", &Checked::kinds).minSize(1).required().templatesWith<Recorder>("Recorder");
        f.add("pick", &Checked::pick).idInto("kinds", &Checked::kinds);
        f.add("rate", &Checked::rate).above(0);
    }
};

// Registers the test components above (EngineFixture.cpp: built once for every engine test).
void registerTestTypes(eng::Registry& r);

// A content folder in a temp dir: assets and one screen "S" from the given objects JSON.
class World : public ::testing::Test {
protected:
    std::string dir;
    std::unique_ptr<app::Session> session;

    void SetUp() override {
        dir = testing_support::makeTempDir("tav-engine");
        std::filesystem::create_directories(dir + "/screens");
        std::filesystem::create_directories(dir + "/templates");
        testing_support::writeFile(dir + "/settings.json", R"({"startScreen": "S"})");
        testing_support::writeFile(dir + "/assets.json", R"({"materials": {"red": {"color": [1, 0, 0, 1]}},
            "clips": {"beep": {"file": "beep.wav", "duration": 0.1}}})");
    }
    void TearDown() override {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void screen(const std::string& name, const std::string& objectsJson) {
        testing_support::writeFile(dir + "/screens/" + name + ".json", "{\"objects\": " + objectsJson + "}");
    }
    void templ(const std::string& name, const std::string& objectJson) {
        testing_support::writeFile(dir + "/templates/" + name + ".json", "{\"object\": " + objectJson + "}");
    }
    // Starts a session on screen S, headless or on the given backend.
    eng::Engine& start(const std::string& objectsJson, app::Options o = {},
                       std::unique_ptr<eng::Platform> backend = nullptr) {
        screen("S", objectsJson);
        o.headless = true;
        o.content = dir;
        session = backend ? std::make_unique<app::Session>(o, registerTestTypes, std::move(backend))
                          : std::make_unique<app::Session>(o, registerTestTypes);
        return session->engine();
    }
    // The log lines (texts only) from frame `from` on.
    std::vector<std::string> lines(long long from = -1) const {
        std::vector<std::string> out;
        for (const auto& l : session->engine().log().lines())
            if (l.frame >= from) out.push_back(l.text);
        return out;
    }
    std::vector<std::string> linesOf(long long frame) const {
        std::vector<std::string> out;
        for (const auto& l : session->engine().log().lines())
            if (l.frame == frame) out.push_back(l.text);
        return out;
    }
};

}  // namespace enginetest
