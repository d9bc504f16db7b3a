// Navigation through scripted input: the screens' own back buttons, the BackButton component by
// tap and by Escape, the one-operation components bound in scene data, screen names that do not
// exist (refused at load, ignored at run time), content that would charge for nothing, and exit.
#include <gtest/gtest.h>

#include <string>

#include "engine/InputScript.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/Bindings.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Registry.h"
#include "game/Game.h"
#include "tests/game/MenuTestSupport.h"

using namespace menu_test;

namespace {

// The map, the shop and the coin packs go back on the release of a tap, 1 second later, with a
// sound; Escape takes that same way (no BackButton component would bypass their own back):
// pressed in frame 10, the menu shows 65 frames later, as after the tap's release.
TEST(Navigation, ScreensGoBackToTheMenuOneSecondAfterTheTap) {
    struct Case {
        const char* screen;
        const char* controller;
    } cases[] = {{"LevelSelection-qv", "CareerMap"}, {"Shop-qv", "Shop"}, {"BuyCoinPack-qv", "CoinPacks"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        {
            Menu m(Start().on(c.screen).input(tap(10, "BackButton")));
            m.step(12);
            EXPECT_TRUE(m.playing(c.controller));
            EXPECT_EQ(m.stepUntilLeaving(c.screen), 11 + 65);
            EXPECT_EQ(m.screen(), "Menu-qv");
        }
        Menu m(Start().on(c.screen).input("10 key Escape down\n11 key Escape up\n"));
        EXPECT_EQ(m.stepUntilLeaving(c.screen, 150), 10 + 65);
    }
}

// A content copy with one more screen, "Credits-qv": a camera, a button named "BackButton" with
// local scale (2, 1, z), and a BackButton component going back to "Menu-qv".
std::string creditsContent(double z) {
    const std::string dir = editedContent("screens/Menu-qv.json", [](Json&) {});
    Json credits = Json::object();
    credits["objects"] = Json::parse(R"([{"name": "Main Camera", "position": [0, 0, -10], "camera": {"size": 5}},
        {"name": "BackButton", "position": [-7, 4, 0], "scale": [2, 1, 1], "collider": {"size": [1, 1, 0.2]}},
        {"name": "Back", "audio": {}, "components": [{"type": "BackButton", "fields": {"menuClickSfx": "menu-tap", "backTo": "Menu-qv"}}]}])");
    credits["objects"][1]["scale"][2] = z;
    testing_support::writeFile(dir + "/screens/Credits-qv.json", credits.dump(1));
    return dir;
}

// The BackButton component reacts to the press, grows the button once, and loads its screen
// 0.15 s later; Escape loads it at the end of the same frame, without a sound.
TEST(Navigation, TheBackButtonComponentByPressAndByEscape) {
    struct Case {
        const char* what;
        double z;
        std::string script;
        long long newScreen;  // first frame of the menu; -1 = never
        eng::Vec3 scale;
        bool sound;
    } cases[] = {
        {"press", 1, tap(10, "BackButton"), 21, {2.25, 1, 1.25}, true},
        {"press, z below 0", -1, tap(10, "BackButton"), 21, {2.25, 1, -1.25}, true},
        {"two presses in 0.15 s", 1, tap(10, "BackButton") + tap(14, "BackButton"), 21, {2.5, 1, 1.5}, true},
        {"Escape", 1, "10 key Escape down\n", 11, {2, 1, 1}, false},
        {"a touch sliding onto the button", 1, "10 touch 1 began 640 360\n11 touch 1 moved @BackButton\n12 touch 1 ended @BackButton\n", -1,
         {2, 1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string content = creditsContent(c.z);
        Menu m(Start().on("Credits-qv").from(content).input(c.script));
        long long left = -1;
        eng::Vec3 scale;
        bool sound = false;
        for (int i = 0; i < 60 && left < 0; ++i) {
            scale = m.object("BackButton").localScale();
            sound = sound || m.playing("Back");
            m.step();
            if (m.screen() != "Credits-qv") left = m.frame();
        }
        EXPECT_EQ(left, c.newScreen);
        if (left >= 0) {
            EXPECT_EQ(m.screen(), "Menu-qv");
        }
        EXPECT_EQ(scale, c.scale);
        EXPECT_EQ(sound, c.sound);
        std::filesystem::remove_all(content);
    }
}

// A TapBinding object on the menu calling `component.operation`, with `fields` for the component.
std::string menuWithBoundButton(const std::string& component, const std::string& operation, const Json& fields) {
    return editedContent("screens/Menu-qv.json", [&](Json& menu) {
        Json o = Json::parse(R"({"name": "Bound", "position": [0, -3, 0], "collider": {"size": [1, 1, 0.2]},
            "components": [{"type": "TapBinding", "fields": {"target": "Bound"}}]})");
        o["components"][0]["fields"]["component"] = component;
        o["components"][0]["fields"]["operation"] = operation;
        Json c = Json::object();
        c["type"] = component;
        c["fields"] = fields;
        o["components"].push_back(c);
        menu["objects"].push_back(o);
        menu["objects"].push_back(Json::parse(R"({"name": "Panel", "position": [5, 4, 0]})"));
    });
}

// A screen name that does not exist, asked for at run time ("Min menu" is named in code, so no
// scene data can be refused for it), is logged and the screen goes on: before, the menu was torn
// down and built again, and every tap on that button restarted it.
TEST(Navigation, AMissingScreenAtRunTimeIsLoggedAndTheScreenGoesOn) {
    const std::string content = menuWithBoundButton("backToMenu", "OpenScene", Json::object());
    Menu m(Start().from(content).input(tap(10, "Bound") + tap(30, "Button-03")));
    const int firstId = m.engine().scene().objects().front()->id();
    m.step(20);
    EXPECT_TRUE(m.logged("Screen \"Min menu\" does not exist; staying on Menu-qv"));
    EXPECT_EQ(m.engine().scene().objects().front()->id(), firstId);
    EXPECT_EQ(m.screen(), "Menu-qv");
    EXPECT_EQ(m.stepUntilLeaving("Menu-qv"), 31 + 65);
    EXPECT_EQ(m.screen(), "Shop-qv");
    std::filesystem::remove_all(content);
}

// Panels and canvases shown and hidden by bound buttons; an unset one is passed over.
TEST(Navigation, OpenersShowAndHideTheirObjectAndSkipAnUnsetOne) {
    struct Case {
        const char* component;
        const char* operation;
        const char* field;
        bool set;
        bool shown;
    } cases[] = {
        {"panelOpener", "hidePanel", "Panel", true, false},
        {"panelOpener", "hidePanel", "Panel", false, true},
        {"panelOpener", "OpenPanel", "Panel", false, true},
        {"canvasOpener", "hideCanvas", "Canvas", true, false},
        {"canvasOpener", "OpenCanvas", "Canvas", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + "." + c.operation + (c.set ? "" : " unset"));
        Json fields = Json::object();
        if (c.set) fields[c.field] = "Panel";
        const std::string content = menuWithBoundButton(c.component, c.operation, fields);
        Menu m(Start().from(content).input(tap(10, "Bound")));
        m.step(15);
        EXPECT_EQ(m.named("Panel") != nullptr, c.shown);
        EXPECT_EQ(m.screen(), "Menu-qv");
        std::filesystem::remove_all(content);
    }
}

// Exit writes its line and the headless runner quits after that frame, once the frame's store
// writes are committed: here the career button itself is bound to exit, and the mode its tap
// wrote in that frame is in the store the next run reads.
TEST(Navigation, ExitQuitsAfterTheFrameAndItsStoreCommit) {
    const std::string content = editedContent("screens/Menu-qv.json", [](Json& menu) {
        Json& button = objectEntry(menu, "Button-02");
        button["components"] = Json::parse(R"([{"type": "exitgame"},
            {"type": "TapBinding", "fields": {"target": "Button-02", "component": "exitgame", "operation": "Exit"}}])");
    });
    const std::string dir = testing_support::makeTempDir("exit-store");
    {
        Menu m(Start().from(content).store(dir + "/prefs.txt").input(tap(10, "Button-02")));
        m.step(100);
        EXPECT_TRUE(m.logged("Exit"));
        EXPECT_EQ(m.frame(), 12);
    }
    Menu next(Start().store(dir + "/prefs.txt"));
    EXPECT_EQ(next.prefs().getString("gameMode"), "CAREER");
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(content);
}

// A platform that cannot end the application (a browser page): exit writes its line and the game
// goes on taking taps, instead of a page that no longer answers.
TEST(Navigation, ExitWhereThePlatformCannotQuitKeepsRunning) {
    struct Page : eng::HeadlessPlatform {
        using eng::HeadlessPlatform::HeadlessPlatform;
        bool canQuit() const override { return false; }
        void quit() override { ADD_FAILURE() << "quit on a platform that cannot"; }
    };
    const std::string content = menuWithBoundButton("exitgame", "Exit", Json::object());
    eng::Registry registry;
    eng::registerBindings(registry);
    game::registerGame(registry);
    registry.resetForNewRun();
    Page page(kDt, {1280, 720});
    eng::Engine engine(page, registry, content);
    engine.log().keep(true);
    engine.setInputScript(eng::InputScript::parse(tap(10, "Bound") + tap(30, "Button-04"), "input"));
    engine.loadScreenNow("Menu-qv");
    for (int i = 0; i < 100; ++i) engine.step();
    bool exitLogged = false;
    for (const auto& l : engine.log().lines()) exitLogged = exitLogged || l.text == "Exit";
    EXPECT_TRUE(exitLogged);
    EXPECT_EQ(engine.currentScreen(), "BuyCoinPack-qv");
    std::filesystem::remove_all(content);
}

// Scene data that names a screen that does not exist, or that would charge the player for
// nothing, is refused when it loads: one line naming file, object and field.
TEST(Navigation, ContentThatCannotWorkIsRefusedAtLoad) {
    using Edit = std::function<void(Json&)>;
    auto level = [](int n, const std::function<void(Json&)>& change) -> Edit {
        return [n, change](Json& s) { change(componentFields(s, "Level-" + std::to_string(n), "CareerLevelSetup")); };
    };
    auto item = [](int n, const std::function<void(Json&)>& change) -> Edit {
        return [n, change](Json& s) { change(componentFields(s, "shopItem-" + std::to_string(n), "ShopItemProperties")); };
    };
    auto bound = [](const char* type, const Json& fields) -> Edit {
        return [type, fields](Json& s) {
            Json o = Json::object();
            o["name"] = "Selector";
            o["components"] = Json::array({{{"type", type}, {"fields", fields}}});
            s["objects"].push_back(o);
        };
    };
    struct Case {
        const char* screen;
        const char* file;
        Edit edit;
        const char* message;
    } cases[] = {
        {"Menu-qv", "screens/Menu-qv.json", bound("BackButton", {{"backTo", "Nowhere"}}),
         "screens/Menu-qv.json: object Selector: field BackButton.backTo: no screen \"Nowhere\""},
        {"Menu-qv", "screens/Menu-qv.json", bound("BackButton", Json::object()),
         "screens/Menu-qv.json: object Selector: field BackButton.backTo: no screen \"\""},
        {"Menu-qv", "screens/Menu-qv.json", bound("levelsSelection", Json::object()),
         "object Selector: field levelsSelection.level: no screen \"C_Level0\""},
        {"Menu-qv", "screens/Menu-qv.json", bound("levelsSelection", {{"level", 3}}),
         "object Selector: field levelsSelection.level: no screen \"C_Level3\""},
        {"Menu-qv", "screens/Menu-qv.json", bound("MlevelSelector", {{"level", 2}}),
         "object Selector: field MlevelSelector.level: no screen \"M_level2\""},
        {"Menu-qv", "screens/Menu-qv.json", bound("MenuButton", {{"screen", "Nowhere"}}),
         "screens/Menu-qv.json: object Selector: field MenuButton.screen: no screen \"Nowhere\""},
        {"Menu-qv", "screens/Menu-qv.json", bound("MenuButton", Json::object()),
         "object Selector: field MenuButton.screen: no screen \"\""},
        {"Menu-qv", "screens/Menu-qv.json", bound("MenuButton", {{"screen", "Shop-qv"}, {"mode", "ARCADE"}}),
         "object Selector: field MenuButton.mode: expected \"FREEPLAY\", \"CAREER\" or \"\""},
        {"Shop-qv", "screens/Shop-qv.json", item(1, [](Json& f) { f["itemIndex"] = 2; }),
         "screens/Shop-qv.json: object shopItem-1: field ShopItemProperties.itemIndex: item 2 must be the object named shopItem-2"},
        {"Shop-qv", "screens/Shop-qv.json", item(3, [](Json& f) { f["itemIndex"] = 4; }),
         "object shopItem-3: field ShopItemProperties.itemIndex: expected an item number from 1 to 3"},
        {"Shop-qv", "screens/Shop-qv.json", item(2, [](Json& f) { f["itemPrice"] = -1; }),
         "object shopItem-2: field ShopItemProperties.itemPrice: expected a price of 0 or more"},
        {"LevelSelection-qv", "screens/LevelSelection-qv.levels.json", level(3, [](Json& f) { f["availableProducts"] = Json::array(); }),
         "screens/LevelSelection-qv.levels.json: object MasterHolder/Page-1/Level-3: field CareerLevelSetup.availableProducts: "
         "a level needs at least one product"},
        {"LevelSelection-qv", "screens/LevelSelection-qv.levels.json", level(3, [](Json& f) { f.erase("availableProducts"); }),
         "object MasterHolder/Page-1/Level-3: field CareerLevelSetup.availableProducts: a level needs at least one product"},
        {"LevelSelection-qv", "screens/LevelSelection-qv.levels.json", level(5, [](Json& f) { f["availableProducts"] = {1, 9}; }),
         "object MasterHolder/Page-1/Level-5: field CareerLevelSetup.availableProducts: entry 1: no product 9 on the menu"},
        {"LevelSelection-qv", "screens/LevelSelection-qv.levels.json", level(5, [](Json& f) { f["availableProducts"] = {0}; }),
         "field CareerLevelSetup.availableProducts: entry 0: no product 0 on the menu"},
        {"LevelSelection-qv", "screens/LevelSelection-qv.levels.json", level(12, [](Json& f) { f["careerAvailableTime"] = 0; }),
         "object MasterHolder/Page-2/Level-12: field CareerLevelSetup.careerAvailableTime: expected at least 1 second"},
        {"LevelSelection-qv", "screens/LevelSelection-qv.levels.json", level(24, [](Json& f) { f["levelID"] = 25; }),
         "object MasterHolder/Page-3/Level-24: field CareerLevelSetup.levelID: expected a level number from 1 to 24"},
        {"LevelSelection-qv", "screens/LevelSelection-qv.levels.json", level(1, [](Json& f) { f.erase("levelID"); }),
         "object MasterHolder/Page-1/Level-1: field CareerLevelSetup.levelID: expected a level number from 1 to 24"},
        {"LevelSelection-qv", "screens/LevelSelection-qv.levels.json", level(5, [](Json& f) { f["levelID"] = 4; }),
         "object MasterHolder/Page-1/Level-5: field CareerLevelSetup.levelID: level 4 is defined twice"},
        {"LevelSelection-qv", "screens/LevelSelection-qv.levels.json", level(7, [](Json& f) { f["levelPrize"] = -50; }),
         "object MasterHolder/Page-1/Level-7: field CareerLevelSetup.levelPrize: expected a prize of 0 or more"},
        {"LevelSelection-qv", "screens/LevelSelection-qv.levels.json", level(7, [](Json& f) { f["careerGoalBallance"] = 0; }),
         "field CareerLevelSetup.careerGoalBallance: expected a goal of at least 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string content = editedContent(c.file, c.edit);
        const auto r = testing_support::runTavernola({"--headless", "--content", content, "--screen", c.screen, "--frames", "2"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        std::filesystem::remove_all(content);
    }
}

}  // namespace
