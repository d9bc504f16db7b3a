// How the menus answer touches beyond what they do: a refused tap (an item the coins do not reach,
// a bought item, a locked level) shakes what was touched, plays the refusal sound and shows a short
// line for 1.5 s, and changes nothing else; the career map's stars, padlocks, page dots and hidden
// arrows; the shop's greyed, owned and ticked items.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "tests/game/MenuTestSupport.h"

using namespace menu_test;

namespace {

std::string shownLine(Menu& m) {
    eng::GameObject* pill = m.named("RefusalPill");
    return pill ? m.text("RefusalLine") : "";
}

std::vector<std::string> logTexts(Menu& m) {
    std::vector<std::string> out;
    for (const auto& l : m.engine().log().lines()) out.push_back(std::to_string(l.frame) + " " + l.text);
    return out;
}

int childrenNamed(eng::GameObject& parent, const std::string& name) {
    int n = 0;
    for (eng::GameObject* c : parent.children()) n += c->name() == name;
    return n;
}

}  // namespace

TEST(MenuAnswers, RefusedTapsShakeSoundAndSayWhy) {
    struct Case {
        const char* what;
        Start start;
        const char* touched;
        std::string line;
    };
    const Case cases[] = {
        {"an item the coins do not reach", Start().on("Shop-qv").pref("PlayerMoney", 300), "shopItem-2", "600 more coins"},
        {"an item and no coins at all", Start().on("Shop-qv"), "shopItem-1", "300 more coins"},
        {"a bought item", Start().on("Shop-qv").pref("PlayerMoney", 1200).pref("shopItem-1", 1), "shopItem-1", "Owned"},
        {"a locked level", Start().on("LevelSelection-qv").pref("userLevelAdvance", 3), "Level-7", "Win level 4 first"},
        {"a locked level, nothing won", Start().on("LevelSelection-qv"), "Level-2", "Win level 1 first"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Start quiet = k.start;
        Start tapped = k.start;
        // Tapped once the map's opening slide is over.
        tapped.input(tap(80, k.touched));
        Menu m(tapped), untouched(quiet);
        m.step(80);
        untouched.step(80);
        const eng::Vec3 rest = m.object(k.touched).localPosition();
        EXPECT_FALSE(m.named("RefusalPill"));
        m.step(6);
        EXPECT_EQ(shownLine(m), k.line);
        EXPECT_TRUE(m.playing("RefusalNote"));
        EXPECT_NE(m.object(k.touched).localPosition().x, rest.x) << "no shake";
        // 1.5 s later the line is gone and the shaken thing is back where it was.
        m.step(64 * 3 / 2);
        EXPECT_FALSE(m.named("RefusalPill"));
        EXPECT_EQ(m.object(k.touched).localPosition().x, rest.x);
        // Nothing else happened: the same screen, store and log as without the tap.
        untouched.step(6 + 64 * 3 / 2);
        EXPECT_EQ(m.screen(), untouched.screen());
        EXPECT_EQ(m.prefs().getInt("PlayerMoney"), untouched.prefs().getInt("PlayerMoney"));
        EXPECT_EQ(logTexts(m), logTexts(untouched));
    }
}

TEST(MenuAnswers, TapsThatWorkAreNotRefused) {
    for (const auto& [start, touched] : std::vector<std::pair<Start, std::string>>{
             {Start().on("Shop-qv").pref("PlayerMoney", 900), "shopItem-2"},
             {Start().on("LevelSelection-qv").pref("userLevelAdvance", 3), "Level-4"},
             {Start().on("LevelSelection-qv").pref("userLevelAdvance", 3), "Level-2"}}) {
        SCOPED_TRACE(touched);
        Start s = start;
        Menu m(s.input(tap(80, touched)));
        m.step(86);
        EXPECT_FALSE(m.named("RefusalPill"));
        EXPECT_FALSE(m.playing("RefusalNote"));
    }
}

TEST(MenuAnswers, TheMapTellsWonOpenAndLockedLevelsAndItsPagesApart) {
    Menu m(Start().on("LevelSelection-qv").pref("userLevelAdvance", 3).pref("bestStars_1", 3).pref("bestStars_2", 1)
               .input(tap(80, "ArrowPrev") + tap(100, "ArrowNext") + tap(200, "ArrowNext")));
    m.step(60);
    // Won levels: three stars each, as many earned as the best; no stars yet read as none earned.
    const std::pair<const char*, int> won[] = {{"Level-1", 3}, {"Level-2", 1}, {"Level-3", 0}};
    for (const auto& [name, best] : won) {
        SCOPED_TRACE(name);
        int earned = 0, stars = 0;
        for (eng::GameObject* c : m.object(name).children()) {
            if (c->name() != "MapStar(Clone)") continue;
            ++stars;
            earned += c->renderer()->material.name == "results-star-earned";
        }
        EXPECT_EQ(stars, 3);
        EXPECT_EQ(earned, best);
        EXPECT_EQ(childrenNamed(m.object(name), "MapPadlock(Clone)"), 0);
    }
    // The open level pulses and has neither; every locked one has a padlock.
    EXPECT_EQ(childrenNamed(m.object("Level-4"), "MapStar(Clone)"), 0);
    EXPECT_EQ(childrenNamed(m.object("Level-4"), "MapPadlock(Clone)"), 0);
    for (int level = 5; level <= 24; ++level)
        EXPECT_EQ(childrenNamed(m.object("Level-" + std::to_string(level)), "MapPadlock(Clone)"), 1) << level;

    auto dotOn = [&](int page) { return m.object("PageDot-" + std::to_string(page)).renderer()->material.name == "map-dot-on"; };
    auto arrowShown = [&](const char* n) { return m.object(n).renderer()->visible; };
    EXPECT_TRUE(dotOn(1));
    EXPECT_FALSE(dotOn(2));
    EXPECT_FALSE(arrowShown("ArrowPrev"));
    EXPECT_TRUE(arrowShown("ArrowNext"));
    // The hidden arrow still takes its tap as before, which does nothing.
    m.step(30);
    EXPECT_TRUE(m.logged("ArrowPrev"));
    EXPECT_TRUE(dotOn(1));
    m.step(90);
    EXPECT_TRUE(dotOn(2));
    EXPECT_TRUE(arrowShown("ArrowPrev"));
    EXPECT_TRUE(arrowShown("ArrowNext"));
    m.step(100);
    EXPECT_TRUE(dotOn(3));
    EXPECT_TRUE(arrowShown("ArrowPrev"));
    EXPECT_FALSE(arrowShown("ArrowNext"));
}

TEST(MenuAnswers, TheShopGreysWhatTheCoinsDoNotReachAndTicksWhatIsOwned) {
    Menu m(Start().on("Shop-qv").pref("PlayerMoney", 900).pref("shopItem-1", 1));
    m.step(2);
    EXPECT_EQ(m.text("shopItem-1-Price"), "Owned");
    EXPECT_EQ(childrenNamed(m.object("shopItem-1"), "ShopTick(Clone)"), 1);
    // Affordable (exactly): as the shop shows it.
    EXPECT_EQ(m.text("shopItem-2-Price"), "900");
    EXPECT_EQ(childrenNamed(m.object("shopItem-2"), "ShopVeil(Clone)"), 0);
    // Too dear: veiled, its price in tomato red, its own tint untouched.
    EXPECT_EQ(childrenNamed(m.object("shopItem-3"), "ShopVeil(Clone)"), 1);
    EXPECT_EQ(m.object("shopItem-3-Price").text()->color, (eng::Color{0.91, 0.365, 0.29, 1}));
    EXPECT_EQ(m.object("shopItem-3").renderer()->material.color, (eng::Color{1, 1, 1, 1}));
}

// Every button is drawn at 92 % while the press that began on it is held over it, on every
// screen; the same script on the same content without the squash logs the same lines and gives
// the button the same true scale in every frame (the release feedback starts from the true size).
TEST(MenuAnswers, AHeldButtonIsDrawnSquashedAndPlaysAsWithoutTheSquash) {
    struct Case {
        std::string screen, file, button;
    };
    const Case cases[] = {
        {"Menu-qv", "Menu-qv.json", "Button-03"},
        {"LevelSelection-qv", "LevelSelection-qv.json", "Level-1"},
        {"Shop-qv", "Shop-qv.json", "shopItem-1"},
        {"BuyCoinPack-qv", "BuyCoinPack-qv.json", "coinPack-2"},
        {"Game-qv", "Game-qv.json", "PauseBtn"},
        {"Menu-qv", "Menu-qv.json", "MuteButton"},
        {"Settings-qv", "Settings-qv.json", "Music-Plus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen + " " + c.button);
        // Held from frame 5 to 12; frames 12 on show the button's own release feedback.
        const std::string s = std::string("5 down @").append(c.button).append("\n12 up @").append(c.button).append("\n");
        const std::string plain = editedContent("screens/" + c.file, [](Json& screen) {
            Json kept = Json::array();
            for (const Json& f : screen["include"])
                if (f != "Common.buttons.json") kept.push_back(f);
            screen["include"] = kept;
        });
        // One session at a time (the shift's shared state belongs to the session that runs): the
        // button's true scale in each frame, with the squash and then without.
        const auto scales = [&](Menu& m, const std::function<void(long long, eng::GameObject&)>& look) {
            std::vector<eng::Vec3> out;
            for (int f = 0; f < 40; ++f) {
                const long long frame = m.frame();
                m.step();
                if (m.screen() != c.screen) break;
                out.push_back(m.object(c.button).localScale());
                if (look) look(frame, m.object(c.button));
            }
            return out;
        };
        std::vector<eng::Vec3> seen;
        std::vector<std::string> logged;
        {
            Menu squashed(Start().on(c.screen).input(s).pref("PlayerMoney", 5000).pref("firstShiftTaught", 1));
            seen = scales(squashed, [&](long long frame, eng::GameObject& b) {
                eng::DrawList list;
                eng::buildDrawList(squashed.engine().scene(), {1280, 720}, list);
                const eng::DrawItem* item = nullptr;
                for (const eng::DrawItem& d : list.items)
                    if (d.objectId == b.id() && d.kind == eng::DrawItem::MeshItem) item = &d;
                ASSERT_NE(item, nullptr);
                const bool held = frame >= 5 && frame < 12;
                EXPECT_NEAR(item->model.m[0][0] / b.worldMatrix().m[0][0], held ? 0.92 : 1.0, 1e-9) << "frame " << frame;
                EXPECT_NEAR(item->model.m[1][1] / b.worldMatrix().m[1][1], held ? 0.92 : 1.0, 1e-9) << "frame " << frame;
            });
            logged = logTexts(squashed);
        }
        Menu without(Start().on(c.screen).input(s).pref("PlayerMoney", 5000).pref("firstShiftTaught", 1).from(plain));
        EXPECT_EQ(seen, scales(without, nullptr));
        EXPECT_EQ(logged, logTexts(without));
        std::error_code ec;
        std::filesystem::remove_all(plain, ec);
    }
}

// A press that begins beside a button does not squash it when the finger slides onto it, and a
// press that slides off a button lets it go back to its size.
TEST(MenuAnswers, OnlyTheButtonThePressBeganOnSquashesAndOnlyWhileOverIt) {
    Menu m(Start().input("5 down 5 5\n6 move @Button-03\n9 up @Button-03\n"
                         "12 down @Button-03\n13 move 5 5\n16 up 5 5\n"));
    const auto drawnShare = [&] {
        eng::GameObject& b = m.object("Button-03");
        eng::DrawList list;
        eng::buildDrawList(m.engine().scene(), {1280, 720}, list);
        for (const eng::DrawItem& d : list.items)
            if (d.objectId == b.id() && d.kind == eng::DrawItem::MeshItem) return d.model.m[0][0] / b.worldMatrix().m[0][0];
        return 0.0;
    };
    const double expected[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.92, 1, 1, 1, 1};
    for (int f = 0; f < 17; ++f) {
        m.step();
        EXPECT_NEAR(drawnShare(), expected[f], 1e-9) << "frame " << f;
    }
}
