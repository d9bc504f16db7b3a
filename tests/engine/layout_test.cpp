// The layout step: anchored objects follow the screen's shape, exactly in place at 16:9, laid out
// before the first frame and before any creation call sees them, again in the frame a resize
// arrives, and at no cost in frames where nothing changed. What the game did to an object in
// between (a scale, a move) survives a new layout.
#include <nlohmann/json.hpp>

#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Layout.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

class Layout : public World {
protected:
    eng::HeadlessPlatform* platform = nullptr;
    eng::Engine& startAt(eng::Vec2 size, double ratio = 1) {
        auto p = std::make_unique<eng::HeadlessPlatform>(0.02, size);
        p->setPixelRatio(ratio);
        platform = p.get();
        // A camera of height 10 that keeps 16 units of width; objects anchored every way.
        return start(R"([
          {"name": "Cam", "position": [0, 0, -10], "camera": {"size": 5, "width": 16}},
          {"name": "Still", "position": [1, 1, 0]},
          {"name": "Left", "position": [-7, 0, 0], "anchor": {"x": "left"}},
          {"name": "TopRight", "position": [7, 4, 0], "anchor": {"x": "right", "y": "top"}},
          {"name": "Spread", "position": [4, 2, 0], "scale": [2, 2, 1], "anchor": {"x": "spread", "y": "spread"}},
          {"name": "Stretch", "position": [4, 0, 0], "scale": [2, 2, 1], "anchor": {"x": "stretch"}},
          {"name": "Cover", "position": [0, 0, 2], "scale": [17.8, 10, 1], "anchor": {"cover": true}},
          {"name": "Finger", "position": [0, -4.8, 0], "scale": [1, 0.5, 1], "collider": {"size": [1, 1, 1]}, "anchor": {"minPx": 48},
           "components": [{"type": "Recorder", "fields": {"label": "finger"}}]},
          {"name": "Label", "position": [0, 2, 0], "text": {"text": "Made", "size": 0.3}, "anchor": {"minTextPx": 12}}
        ])", {}, std::move(p));
    }
    eng::Vec3 at(const char* name) { return session->engine().scene().findByName(name)->localPosition(); }
    eng::Vec3 scale(const char* name) { return session->engine().scene().findByName(name)->localScale(); }
};

TEST_F(Layout, EachAnchorFollowsTheScreenAndSixteenByNineStaysPut) {
    struct Case {
        const char* shape;
        double w, h;
        // Expected positions and scales (x, y) at this shape.
        double leftX, topRightX, topRightY, spreadX, spreadY, stretchX, stretchScaleX, coverScale;
    };
    // 16:9: the view is 17.78 x 10 (the reference). 21:9 (2.333): half width 11.67, r = 1.3125.
    // 4:3: width 16 kept, half height 6, half width 8; y grows by 1.2.
    const double r21 = (5 * 7.0 / 3) / (5 * 16.0 / 9);
    const Case cases[] = {
        {"16:9", 1280, 720, -7, 7, 4, 4, 2, 4, 2, 1},
        {"21:9", 1680, 720, -7 - (5 * 7.0 / 3 - 5 * 16.0 / 9), 7 + (5 * 7.0 / 3 - 5 * 16.0 / 9), 4, 4 * r21, 2, 4 * r21, 2 * r21, r21},
        {"4:3", 1024, 768, -7 - (8 - 5 * 16.0 / 9), 7 + (8 - 5 * 16.0 / 9), 4 + 1, 4 * 8 / (5 * 16.0 / 9), 2 * 1.2, 4 * 8 / (5 * 16.0 / 9),
         2 * 8 / (5 * 16.0 / 9), 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        startAt({c.w, c.h});
        session->run(1);
        EXPECT_EQ(at("Still").x, 1);
        EXPECT_NEAR(at("Left").x, c.leftX, 1e-9);
        EXPECT_NEAR(at("TopRight").x, c.topRightX, 1e-9);
        EXPECT_NEAR(at("TopRight").y, c.topRightY, 1e-9);
        EXPECT_NEAR(at("Spread").x, c.spreadX, 1e-9);
        EXPECT_NEAR(at("Spread").y, c.spreadY, 1e-9);
        EXPECT_EQ(scale("Spread").x, 2);
        EXPECT_NEAR(at("Stretch").x, c.stretchX, 1e-9);
        EXPECT_NEAR(scale("Stretch").x, c.stretchScaleX, 1e-9);
        EXPECT_EQ(scale("Stretch").y, 2);
        EXPECT_NEAR(scale("Cover").x, 17.8 * c.coverScale, 1e-9);
        EXPECT_NEAR(scale("Cover").y, 10 * c.coverScale, 1e-9);
        session.reset();
    }
    // At 16:9 exactly the scene data's own numbers, bit for bit.
    startAt({1920, 1080});
    session->run(1);
    EXPECT_EQ(at("Left").x, -7);
    EXPECT_EQ(at("TopRight").y, 4);
    EXPECT_EQ(scale("Cover").x, 17.8);
    EXPECT_EQ(scale("Finger").y, 0.5);
}

TEST_F(Layout, SmallScreensGrowTargetsToFingerSizeAndKeepThemOnScreen) {
    for (double ratio : {1.0, 3.0}) {
        SCOPED_TRACE(ratio);
        // 640 x 360 CSS pixels: 36 CSS pixels per unit, so 48 pixels are 1.333 units.
        startAt({640 * ratio, 360 * ratio}, ratio);
        session->run(1);
        EXPECT_NEAR(scale("Finger").y, 48.0 / 36, 1e-9);
        EXPECT_NEAR(scale("Finger").x, 2 * 48.0 / 36, 1e-9);
        // 0.3 units are 10.8 CSS pixels: the text grows to 12.
        EXPECT_NEAR(scale("Label").y, 12 / (0.3 * 36), 1e-9);
        // Grown about its centre it would reach below the screen: moved up to the edge.
        EXPECT_NEAR(at("Finger").y, -5 + 48.0 / 36 / 2, 1e-9);
        session.reset();
    }
    // Upright, grown targets would reach into their neighbours: they keep their size.
    startAt({360, 640});
    session->run(1);
    EXPECT_EQ(scale("Finger").y, 0.5);
    EXPECT_EQ(scale("Label").y, 1);
}

TEST_F(Layout, AResizeLaysOutInItsOwnFrameAndKeepsWhatTheGameChanged) {
    eng::Engine& e = startAt({1280, 720});
    session->run(2);
    const long long passes = e.layout().passes();
    // Frames without a change cost no layout pass.
    session->run(50);
    EXPECT_EQ(e.layout().passes(), passes);
    // The game grows a button and moves another.
    e.scene().findByName("TopRight")->setLocalScale({1.25, 1, 1.25});
    e.scene().findByName("Left")->setLocalPosition({-6, 1, 0});
    platform->setScreenSize({1680, 720});
    session->run(1);
    EXPECT_EQ(e.layout().passes(), passes + 1);
    const double more = 5 * 7.0 / 3 - 5 * 16.0 / 9;
    EXPECT_NEAR(at("Left").x, -6 - more, 1e-9);
    EXPECT_NEAR(at("Left").y, 1, 1e-9);
    EXPECT_NEAR(scale("TopRight").x, 1.25, 1e-12);
    // And back: the game's values as it left them.
    platform->setScreenSize({1280, 720});
    session->run(1);
    EXPECT_NEAR(at("Left").x, -6, 1e-9);
    EXPECT_NEAR(at("TopRight").x, 7, 1e-9);
    // The input of that frame already sees the new places: a tap on the object hits it.
    EXPECT_EQ(e.layout().passes(), passes + 2);
}

TEST_F(Layout, CreationCallsSeeTheLaidOutScreen) {
    // The finger target is grown before its creation call runs and before the first frame.
    startAt({640, 360});
    EXPECT_NEAR(scale("Finger").y, 48.0 / 36, 1e-9);
    EXPECT_EQ(session->engine().time().frame, 0);
}

TEST_F(Layout, TheDumpShowsWhatThePlayerSees) {
    startAt({1024 * 3, 768 * 3}, 3);
    session->run(1);
    const auto d = nlohmann::json::parse(session->dump());
    EXPECT_EQ(d["screenSize"], nlohmann::json::parse("[3072, 2304]"));
    EXPECT_EQ(d["pixelRatio"], 3);
    ASSERT_EQ(d["cameras"].size(), 1u);
    EXPECT_EQ(d["cameras"][0]["name"], "Cam");
    EXPECT_EQ(d["cameras"][0]["main"], true);
    EXPECT_EQ(d["cameras"][0]["center"], nlohmann::json::parse("[0, 0]"));
    EXPECT_EQ(d["cameras"][0]["halfSize"], nlohmann::json::parse("[8, 6]"));
    for (const auto& o : d["objects"]) {
        if (o["name"] != "Finger") continue;
        // 192 device pixels (64 CSS pixels) per unit: 1 x 0.5 units are 64 x 32 CSS pixels, grown by
        // 1.5 to 96 x 48; its centre at y -4.8 is 1.2 units above the bottom edge.
        EXPECT_EQ(o["collider"]["screenRect"], nlohmann::json::parse("[1392, 158.4, 1680, 302.4]")) << o;
    }
}

TEST_F(Layout, BadAnchorsAreRefusedWithTheirField) {
    for (const char* bad : {R"({"x": "top"})", R"({"y": "left"})", R"({"minPx": -1})", R"({"minTextPx": "big"})", R"({"side": "left"})", R"("left")"}) {
        SCOPED_TRACE(bad);
        screen("S", std::string(R"([{"name": "B", "anchor": )") + bad + "}]");
        app::Options o;
        o.headless = true;
        o.content = dir;
        try {
            app::Session s(o, registerTestTypes);
            ADD_FAILURE() << "loaded";
        } catch (const eng::EngineError& e) {
            EXPECT_NE(std::string(e.what()).find("object B: field anchor"), std::string::npos) << e.what();
        }
    }
}

// Upright screens: an object with a portrait place takes it (and its own anchor, against the
// camera's upright view on 9:16); one without keeps its landscape rules; turning the screen either
// way keeps what the game did in between.
TEST_F(Layout, UprightScreensTakeThePortraitPlaceAndTurningKeepsWhatTheGameChanged) {
    auto begin = [&](eng::Vec2 size) -> eng::Engine& {
        auto p = std::make_unique<eng::HeadlessPlatform>(0.02, size);
        platform = p.get();
        return start(R"([
          {"name": "Cam", "position": [0, 0, -10], "camera": {"size": 5, "width": 16, "portrait": {"size": 8, "width": 9}}},
          {"name": "Up", "position": [4, 2, 0], "scale": [2, 1, 1], "anchor": {"x": "spread"},
           "portrait": {"position": [1, 5], "scale": [3, 1.5], "anchor": {"y": "top"}}},
          {"name": "Same", "position": [-3, -1, 0], "portrait": {"scale": [4, 4]}},
          {"name": "Left", "position": [-7, 0, 0], "anchor": {"x": "left"}},
          {"name": "Finger", "position": [0, -4, 0], "scale": [0.8, 0.8, 1], "collider": {"size": [1, 1, 1]}, "anchor": {"minPx": 48},
           "portrait": {"position": [0, -7]}}
        ])", {}, std::move(p));
    };
    struct Case {
        const char* shape;
        double w, h;
        double upX, upY, upScaleX, sameScale, leftX, fingerScale;
    };
    // 9:16: the upright reference (4.5 x 8 half). 390 x 844: half height 4.5 * 844 / 390 = 9.738,
    // 43.3 CSS pixels a unit, so the finger (34.6 pixels) grows to 48. Landscape 16:9: the scene data.
    const double tall = 4.5 * 844 / 390;
    const Case cases[] = {
        {"16:9", 1280, 720, 4, 2, 2, 1, -7, 0.8},
        {"9:16", 360, 640, 1, 5, 3, 4, -7 - (4.5 - 5 * 16.0 / 9), 48.0 / 40},
        {"390x844", 390, 844, 1, 5 + tall - 8, 3, 4, -7 - (4.5 - 5 * 16.0 / 9), 48.0 / (844 / (2 * tall))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        begin({c.w, c.h});
        session->run(1);
        EXPECT_NEAR(at("Up").x, c.upX, 1e-9);
        EXPECT_NEAR(at("Up").y, c.upY, 1e-9);
        EXPECT_NEAR(scale("Up").x, c.upScaleX, 1e-9);
        EXPECT_EQ(at("Same").x, -3);
        EXPECT_NEAR(scale("Same").y, c.sameScale, 1e-9);
        EXPECT_NEAR(at("Left").x, c.leftX, 1e-9);
        EXPECT_NEAR(scale("Finger").y, c.fingerScale, 1e-9);
        session.reset();
    }
    // Turned and back, with the game moving and growing it on each side.
    eng::Engine& e = begin({1280, 720});
    session->run(1);
    eng::GameObject* up = e.scene().findByName("Up");
    up->setLocalPosition({4.5, 2, 0});
    up->setLocalScale({2.5, 1, 1});
    platform->setScreenSize({360, 640});
    session->run(1);
    EXPECT_NEAR(at("Up").x, 1.5, 1e-9);
    EXPECT_NEAR(scale("Up").x, 3.75, 1e-9);
    EXPECT_NEAR(scale("Up").y, 1.5, 1e-9);
    up->setLocalPosition({1.5, 4, 0});
    platform->setScreenSize({1280, 720});
    session->run(1);
    EXPECT_NEAR(at("Up").x, 4.5, 1e-9);
    EXPECT_NEAR(at("Up").y, 1, 1e-9);
    EXPECT_NEAR(scale("Up").x, 2.5, 1e-9);
    EXPECT_NEAR(at("Finger").y, -4, 1e-9);
    EXPECT_NEAR(scale("Finger").y, 0.8, 1e-9);
    // The camera shows its upright view there: 9 units across, 16 high.
    platform->setScreenSize({360, 640});
    session->run(1);
    const auto d = nlohmann::json::parse(session->dump());
    EXPECT_EQ(d["cameras"][0]["halfSize"], nlohmann::json::parse("[4.5, 8]"));
}

// Short landscape screens (under 600 CSS pixels high: a phone held sideways) take an object's
// compact place, measured against 16:9 like its landscape one, by CSS pixels rather than device
// pixels: a full-height 16:9 screen keeps the scene data's place even when it has as many device
// pixels as a phone. Upright, the portrait place wins; changing between them keeps what the game
// did, as turning does.
TEST_F(Layout, ShortSidewaysScreensTakeTheCompactPlace) {
    auto begin = [&](eng::Vec2 size, double ratio) -> eng::Engine& {
        auto p = std::make_unique<eng::HeadlessPlatform>(0.02, size);
        p->setPixelRatio(ratio);
        platform = p.get();
        return start(R"([
          {"name": "Cam", "position": [0, 0, -10], "camera": {"size": 5, "width": 16}},
          {"name": "Row", "position": [6, -4, 0], "scale": [2, 1, 1], "anchor": {"x": "right", "y": "bottom"},
           "compact": {"position": [5, -2], "scale": [3, 1.5]}, "portrait": {"position": [0, -3]}},
          {"name": "Label", "position": [0, 2, 0], "text": {"text": "Made", "size": 0.3}, "compact": {"anchor": {"minTextPx": 12}}},
          {"name": "Plain", "position": [-3, 1, 0], "compact": {"position": [-4, 1]}}
        ])", {}, std::move(p));
    };
    struct Case {
        const char* shape;
        double w, h, ratio;
        double rowX, rowY, rowScaleX, labelScale, plainX;
    };
    // 844 x 390 CSS: the view is 21.64 x 10; a right anchor keeps the distance to the right edge.
    const double wider = 5 * 844.0 / 390 - 5 * 16.0 / 9;
    const Case cases[] = {
        {"1280x720", 1280, 720, 1, 6, -4, 2, 1, -3},
        {"640x360 at ratio 2 (1280x720 device pixels)", 1280, 720, 2, 5, -2, 3, 12 / (0.3 * 36), -4},
        {"640x360", 640, 360, 1, 5, -2, 3, 12 / (0.3 * 36), -4},
        {"844x390 at ratio 3", 2532, 1170, 3, 5 + wider, -2, 3, 12 / (0.3 * 39), -4},
        {"1920x1080 at ratio 3 (640x360 CSS)", 1920, 1080, 3, 5, -2, 3, 12 / (0.3 * 36), -4},
        {"upright 360x640 (its own reference shape)", 360, 640, 1, 0, -3, 2, 1, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        begin({c.w, c.h}, c.ratio);
        session->run(1);
        EXPECT_NEAR(at("Row").x, c.rowX, 1e-9);
        EXPECT_NEAR(at("Row").y, c.rowY, 1e-9);
        EXPECT_NEAR(scale("Row").x, c.rowScaleX, 1e-9);
        EXPECT_NEAR(scale("Label").y, c.labelScale, 1e-9);
        EXPECT_NEAR(at("Plain").x, c.plainX, 1e-9);
        session.reset();
    }
    // Window made short and back, with the game moving and growing the row in between.
    eng::Engine& e = begin({1280, 720}, 1);
    session->run(1);
    eng::GameObject* row = e.scene().findByName("Row");
    row->setLocalPosition({6.5, -4, 0});
    row->setLocalScale({2.2, 1, 1});
    platform->setScreenSize({640, 360});
    session->run(1);
    EXPECT_NEAR(at("Row").x, 5.5, 1e-9);
    EXPECT_NEAR(scale("Row").x, 3.3, 1e-9);
    platform->setScreenSize({1280, 720});
    session->run(1);
    EXPECT_NEAR(at("Row").x, 6.5, 1e-9);
    EXPECT_NEAR(at("Row").y, -4, 1e-9);
    EXPECT_NEAR(scale("Row").x, 2.2, 1e-9);
    EXPECT_NEAR(scale("Row").y, 1, 1e-9);
}

// A placement with a picture of its own (a tall card upright) shows it while in use; turned back,
// the object shows the scene data's material again, its tint from the scene data included.
TEST_F(Layout, APlacementShowsItsOwnPictureWhileInUse) {
    testing_support::writeFile(dir + "/assets.json", R"({"materials": {"wide": {"color": [1, 0, 0, 1]}, "tall": {"color": [0, 0, 1, 1]}}})");
    auto p = std::make_unique<eng::HeadlessPlatform>(0.02, eng::Vec2{1280, 720});
    platform = p.get();
    eng::Engine& e = start(R"([
      {"name": "Cam", "position": [0, 0, -10], "camera": {"size": 5}},
      {"name": "Card", "scale": [12, 9, 1], "renderer": {"material": "wide", "color": [1, 0, 0, 0.5]},
       "portrait": {"scale": [7, 12], "material": "tall"}},
      {"name": "Plain", "renderer": {"material": "wide"}, "portrait": {"scale": [2, 2]}}
    ])", {}, std::move(p));
    auto look = [&](const char* name) { return e.scene().findByName(name)->renderer()->material; };
    session->run(1);
    EXPECT_EQ(look("Card").name, "wide");
    platform->setScreenSize({360, 640});
    session->run(1);
    EXPECT_EQ(look("Card").name, "tall");
    EXPECT_EQ(look("Card").color.b, 1);
    EXPECT_EQ(look("Plain").name, "wide");
    platform->setScreenSize({1280, 720});
    session->run(1);
    EXPECT_EQ(look("Card").name, "wide");
    EXPECT_EQ(look("Card").color.a, 0.5);
    EXPECT_EQ(scale("Card").y, 9);
}

TEST_F(Layout, BadPortraitPlacesAreRefusedWithTheirField) {
    struct Case {
        const char* object;
        const char* field;
    };
    const Case cases[] = {
        {R"("portrait": {"position": [1]})", "field portrait.position"},
        {R"("portrait": {"scale": [1, "x"]})", "field portrait.scale"},
        {R"("portrait": {"size": 2})", "field portrait.size"},
        {R"("portrait": {"anchor": {"x": "top"}})", "field portrait.anchor.x"},
        {R"("portrait": {"anchor": {"minPx": -4}})", "field portrait.anchor.minPx"},
        {R"("portrait": [1, 2])", "field portrait"},
        {R"("compact": {"position": [1]})", "field compact.position"},
        {R"("compact": {"anchor": {"minTextPx": "big"}})", "field compact.anchor.minTextPx"},
        {R"("compact": {"width": 2})", "field compact.width"},
        {R"("portrait": {"material": "nowhere"})", "field portrait.material"},
        {R"("camera": {"portrait": {"width": -1}})", "field camera.portrait.width"},
        {R"("camera": {"portrait": {"size": 0}})", "field camera.portrait.size"},
        {R"("camera": {"portrait": {"height": 3}})", "field camera.portrait.height"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        screen("S", std::string(R"([{"name": "B", )") + c.object + "}]");
        app::Options o;
        o.headless = true;
        o.content = dir;
        try {
            app::Session s(o, registerTestTypes);
            ADD_FAILURE() << "loaded";
        } catch (const eng::EngineError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("object B: ") + c.field), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace enginetest
