// A running shift pauses when the window loses focus or is hidden, through the pause menu's own
// path (panel up, time and sound stopped); coming back does not resume it, the player does.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/shift/PauseManager.h"
#include "tests/game/GameTestSupport.h"

namespace {

// Headless, with focus and visibility changes at chosen frames.
class AwayPlatform : public eng::HeadlessPlatform {
public:
    AwayPlatform(std::map<long long, eng::InputEvent> events) : HeadlessPlatform(0.02, {1280, 720}), events_(std::move(events)) {}
    void pollEvents(std::vector<eng::InputEvent>& out) override {
        if (auto it = events_.find(frame_++); it != events_.end()) out.push_back(it->second);
    }

private:
    std::map<long long, eng::InputEvent> events_;
    long long frame_ = 0;
};

eng::InputEvent change(eng::InputEvent::Kind kind, bool on) {
    eng::InputEvent e;
    e.kind = kind;
    e.on = on;
    return e;
}

}  // namespace

TEST(ShiftFocus, LosingTheWindowPausesARunningShiftUntilThePlayerResumes) {
    using K = eng::InputEvent;
    struct Case {
        const char* what;
        K::Kind kind;
        std::string script;  // the player's keys
        bool pausedAtEnd;
    };
    const Case cases[] = {
        {"focus lost and back", K::Focus, "", true},
        {"minimised and shown again", K::Visibility, "", true},
        {"resumed by the player", K::Focus, "70 key P down\n71 key P up\n", false},
        // Already paused by the player: leaving the window changes nothing, P still resumes.
        {"paused before", K::Focus, "20 key P down\n21 key P up\n70 key P down\n71 key P up\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = testing_support::makeTempDir("focus");
        app::Options o;
        o.headless = true;
        o.screen = "Game-qv";
        o.content = game_test::contentDir();
        o.inputFile = testing_support::writeFile(dir + "/in.txt", c.script);
        app::Session s(o, game::registerGame,
                       std::make_unique<AwayPlatform>(std::map<long long, K>{{40, change(c.kind, false)}, {60, change(c.kind, true)}}));
        eng::Engine& e = s.engine();
        game::PauseManager* pause = nullptr;
        for (eng::GameObject* obj : e.scene().objects())
            if (auto* p = obj->getComponent<game::PauseManager>()) pause = p;
        ASSERT_NE(pause, nullptr);
        s.run(41);
        EXPECT_EQ(pause->currentPage, game::PauseManager::Page::PAUSE);
        EXPECT_EQ(e.time().timeScale, 0);
        EXPECT_EQ(e.masterVolume, 0);
        ASSERT_NE(pause->pausePlane, nullptr);
        EXPECT_TRUE(pause->pausePlane->activeSelf()) << "the pause panel is up";
        // Back in the window: still paused until the player says so.
        s.run(25);
        EXPECT_EQ(pause->currentPage, game::PauseManager::Page::PAUSE);
        s.run(20);
        EXPECT_EQ(pause->currentPage == game::PauseManager::Page::PAUSE, c.pausedAtEnd);
        EXPECT_EQ(e.time().timeScale == 0, c.pausedAtEnd);
        std::filesystem::remove_all(dir);
    }
}
