// Every screen and panel on every screen shape a player brings, from 4:3 to 21:9 and upright
// phones, at device pixel ratios 1 and 3, measured from the dump (what a player sees): each touch
// target wholly on screen and at least 48 CSS pixels each way, no two targets overlapping that do
// not overlap at 16:9, and each text at least 12 CSS pixels tall.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/GameTestSupport.h"

namespace {

using game_test::Json;

// A screen in CSS pixels. look() multiplies both sides by the pixel ratio to get the session's
// size, and demandsFor() calls a shape upright unless w is greater than h, so a square one would
// count as upright.
struct Shape {
    const char* name;
    int w, h;  // CSS pixels
};

// One screen or panel, as the player finds it.
struct View {
    const char* name;
    std::string screen;
    // Preferences in the store before the session starts; they choose the game mode, money or
    // level a view needs.
    std::vector<std::pair<std::string, int>> ints;
    std::vector<std::pair<std::string, std::string>> texts;
    // Input in the "FRAME command" form of the other tests; empty means the session gets no input
    // file.
    std::string script;
    // Frames to run before the dump. It has to lie past the script's last input, with time for the
    // panel to appear: the settings over the shift are tapped at frame 70 and measured after 80.
    long long frames;
    // Has an upright arrangement of its own (held to every demand on upright screens); readable
    // texts and targets apart on small sideways screens.
    bool upright = true, smallTexts = true, smallApart = true;
};

// A touch target's collider rectangle in CSS pixels, so that sizes compare directly at pixel
// ratios 1 and 3.
struct Box {
    int id;
    std::string name;
    double x0, y0, x1, y1;
    double z;  // world depth: a panel in front takes the taps on what lies under it
    // Two targets clash only at nearly the same depth and when they share more than half a pixel
    // both ways. Spans 0..100 and 99.6..200 share 0.4 and stay apart, since 99.6 is not below
    // 99.5; edges that merely touch after rounding therefore pass.
    bool overlaps(const Box& o) const {
        return std::abs(z - o.z) < 0.5 && x0 < o.x1 - 0.5 && o.x0 < x1 - 0.5 && y0 < o.y1 - 0.5 && o.y0 < y1 - 0.5;
    }
};

// One measured run. The targets are already in CSS pixels, while w, h and the numbers inside the
// dump are device pixels and must be divided by ratio.
struct Seen {
    Json dump;
    double ratio = 1, w = 0, h = 0;
    std::vector<Box> targets;
};

// Plays a view on one shape and collects its targets. Object ids from one run are looked up in
// another, so seed, time step and frame count must not depend on the shape or ratio.
Seen look(const View& v, const Shape& s, double ratio) {
    const std::string dir = testing_support::makeTempDir("shapes");
    app::Options o;
    o.headless = true;
    o.screen = v.screen;
    o.content = game_test::contentDir();
    o.seed = 3;
    // With this step 120 frames make 6 units of game time, enough for the lost panel's
    // careerAvailableTime of 3 to run out.
    o.dt = 0.05;
    o.width = int(s.w * ratio);
    o.height = int(s.h * ratio);
    o.pixelRatio = ratio;
    o.intPrefs = v.ints;
    o.textPrefs = v.texts;
    if (!v.script.empty()) o.inputFile = testing_support::writeFile(dir + "/in.txt", v.script);
    Seen seen;
    {
        // The session lives in its own block, so it is gone before the folder holding its input
        // file is removed.
        app::Session session(o, game::registerGame);
        session.run(v.frames);
        seen.dump = Json::parse(session.dump());
    }
    // With an error code the removal does not throw, so a leftover folder cannot fail a
    // measurement.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    seen.ratio = ratio;
    seen.w = o.width;
    seen.h = o.height;
    for (const Json& obj : seen.dump["objects"]) {
        // Hidden objects and disabled colliders take no taps. The test for "collider" must come
        // before the read of "enabled", because not every object has that key.
        if (!obj["activeInHierarchy"].get<bool>() || !obj.contains("collider") || !obj["collider"]["enabled"].get<bool>()) continue;
        const Json& r = obj["collider"]["screenRect"];
        Box b{obj["id"].get<int>(), obj["name"].get<std::string>(), r[0].get<double>() / ratio, r[1].get<double>() / ratio,
              r[2].get<double>() / ratio, r[3].get<double>() / ratio, obj["position"][2].get<double>()};
        // A panel's backdrop that catches taps across the whole screen is not a target.
        if ((b.x1 - b.x0) * (b.y1 - b.y0) > 0.6 * s.w * s.h) continue;
        // What gets here covers at most 0.6 of the screen: on 1280 x 720 that is 552960 of 921600
        // square pixels.
        seen.targets.push_back(b);
    }
    return seen;
}

const std::vector<Shape>& shapes() {
    // Every entry adds two sessions per view, one for each pixel ratio.
    static const std::vector<Shape> all = {{"4:3", 1024, 768},  {"16:10", 1280, 800}, {"16:9", 1280, 720},
                                           {"21:9", 1680, 720}, {"upright phone", 390, 844}, {"phone sideways", 844, 390},
                                           {"small upright", 360, 640}, {"small sideways", 640, 360}};
    return all;
}

const std::vector<View>& views() {
    // The rows end at the frame count, which leaves the three flags at true, the strictest
    // setting. To excuse a view from a demand, append the flags in the order upright, smallTexts,
    // smallApart.
    static const std::vector<View> all = {
        {"start-up screen", "Start-qv", {}, {}, "", 20},
        {"main menu", "Menu-qv", {}, {}, "", 60},
        {"career map", "LevelSelection-qv", {{"userLevelAdvance", 3}}, {}, "", 60},
        {"shop", "Shop-qv", {{"PlayerMoney", 1200}}, {}, "", 60},
        {"coin packs", "BuyCoinPack-qv", {}, {}, "", 60},
        {"shift", "Game-qv", {}, {}, "", 120},
        {"pause panel", "Game-qv", {}, {}, "60 key P down\n61 key P up\n", 70},
        {"settings", "Settings-qv", {}, {}, "", 60},
        {"settings over the paused shift", "Game-qv", {}, {}, "60 key P down\n61 key P up\n70 tap @Btn-Settings\n", 80},
        {"lost panel", "Game-qv", {{"careerAvailableTime", 3}, {"careerGoalBallance", 500}, {"careerLevelID", 1}},
         {{"gameMode", "CAREER"}}, "", 120},
        {"won panel", "Game-qv", {{"careerAvailableTime", 60}, {"careerGoalBallance", 0}, {"careerLevelID", 3}, {"careerPrize", 150}},
         {{"gameMode", "CAREER"}}, "", 30},
        {"level banner", "Game-qv",
         {{"careerAvailableTime", 90}, {"careerGoalBallance", 300}, {"careerLevelID", 3}, {"availableProducts", 2}, {"careerProduct_0", 1},
          {"careerProduct_1", 2}},
         {{"gameMode", "CAREER"}}, "", 60},
        {"shop refusal", "Shop-qv", {{"PlayerMoney", 300}}, {}, "40 tap @shopItem-2\n", 60},
        {"map refusal", "LevelSelection-qv", {{"userLevelAdvance", 3}}, {}, "40 tap @Level-6\n", 60},
    };
    return all;
}

// What to hold each shape to. Everything is measured on every shape; the table says which of the
// measures each shape must meet.
struct Demands {
    // demandsFor() fills these by position, so reordering them would silently swap the demands.
    bool onScreen, noNewOverlap, fingerSized, readable;
};

Demands demandsFor(const View& v, const Shape& s) {
    const bool landscape = s.w > s.h;
    // 1024 x 768 and 1680 x 720 are large; 844 x 390 is not, so there the view's small-screen
    // flags decide.
    const bool large = landscape && s.h >= 720;
    // Screens still without an upright arrangement, and the texts flagged on small screens, are
    // the open part of this table: measured, reported under SHAPES_REPORT=1, not yet held to.
    if (std::getenv("SHAPES_ALL")) return {true, true, true, true};
    // Upright shapes hang on the one flag: without it a view must still keep its targets on
    // screen, but nothing more.
    if (!landscape) return {true, v.upright, v.upright, v.upright};
    return {true, large || v.smallApart, true, large || v.smallTexts};
}

}  // namespace

// Plays every view once at 16:9 for reference, then on 8 shapes at 2 ratios: 17 sessions a view,
// 238 for the 14 views.
TEST(ScreenShapes, TargetsOnScreenFingerSizedApartAndTextsReadable) {
    for (const View& v : views()) {
        SCOPED_TRACE(v.name);
        const Seen reference = look(v, {"16:9", 1280, 720}, 1);
        // Pairs of ids that lie apart in the reference, in dump order. A pair that already
        // overlaps there, or has a target the reference lacks, is not in the set and so is not
        // reported later.
        std::set<std::pair<int, int>> apartAt16By9;
        for (size_t i = 0; i < reference.targets.size(); ++i)
            for (size_t j = i + 1; j < reference.targets.size(); ++j)
                if (!reference.targets[i].overlaps(reference.targets[j]))
                    apartAt16By9.insert({reference.targets[i].id, reference.targets[j].id});
        // With no targets the set would be empty and no overlap could be reported; the assert ends
        // the whole test instead.
        ASSERT_FALSE(reference.targets.empty());
        for (const Shape& s : shapes())
            for (double ratio : {1.0, 3.0}) {
                SCOPED_TRACE(std::string(s.name) + " at pixel ratio " + std::to_string(int(ratio)));
                const Demands want = demandsFor(v, s);
                const Seen seen = look(v, s, ratio);
                std::ostringstream report;
                for (const Box& b : seen.targets) {
                    const bool inside = b.x0 >= -0.5 && b.y0 >= -0.5 && b.x1 <= s.w + 0.5 && b.y1 <= s.h + 0.5;
                    // The tiny allowance absorbs the rounding of the division by ratio: 144 device
                    // pixels at ratio 3 pass as 48, 143 give 47.67 and fail.
                    const bool big = b.x1 - b.x0 >= 48 - 1e-6 && b.y1 - b.y0 >= 48 - 1e-6;
                    if (want.onScreen) {
                        EXPECT_TRUE(inside) << b.name << " [" << b.x0 << " " << b.y0 << " " << b.x1 << " " << b.y1 << "]";
                    }
                    if (want.fingerSized) {
                        EXPECT_TRUE(big) << b.name << " " << b.x1 - b.x0 << " x " << b.y1 - b.y0;
                    }
                }
                for (size_t i = 0; i < seen.targets.size(); ++i)
                    for (size_t j = i + 1; j < seen.targets.size(); ++j) {
                        const Box &a = seen.targets[i], &b = seen.targets[j];
                        if (want.noNewOverlap && a.overlaps(b)) {
                            EXPECT_FALSE(apartAt16By9.count({a.id, b.id})) << a.name << " now overlaps " << b.name;
                        }
                    }
                // Report mode counts every measure whatever the demands are, after the
                // expectations above have run.
                if (std::getenv("SHAPES_REPORT")) {
                    int off = 0, small = 0, texts = 0;
                    std::string names;
                    for (const Box& b : seen.targets) {
                        const bool inside = b.x0 >= -0.5 && b.y0 >= -0.5 && b.x1 <= s.w + 0.5 && b.y1 <= s.h + 0.5;
                        off += !inside;
                        if (!inside) names += " off:" + b.name;
                        const bool big = b.x1 - b.x0 >= 48 - 1e-6 && b.y1 - b.y0 >= 48 - 1e-6;
                        small += !big;
                        if (!big) names += " small:" + b.name;
                    }
                    int over = 0;
                    for (size_t i = 0; i < seen.targets.size(); ++i)
                        for (size_t j = i + 1; j < seen.targets.size(); ++j)
                            if (seen.targets[i].overlaps(seen.targets[j]) && apartAt16By9.count({seen.targets[i].id, seen.targets[j].id}))
                                ++over, names += " over:" + seen.targets[i].name + "/" + seen.targets[j].name;
                    // Stays at 1e9 when the view shows no text.
                    double least = 1e9;
                    for (const Json& obj : seen.dump["objects"])
                        if (obj["activeInHierarchy"].get<bool>() && obj.contains("textHeight") && !obj["text"].get<std::string>().empty()) {
                            texts += obj["textHeight"].get<double>() / ratio < 12 - 1e-6;
                            least = std::min(least, obj["textHeight"].get<double>() / ratio);
                        }
                    // Printed at ratio 1 only; SHAPES_NAMES appends the names of the offending
                    // targets.
                    if (ratio == 1) printf("REPORT %-12s %-15s off %d small %d over %d texts<12 %d (least %.1f)%s\n", v.name, s.name, off, small, over, texts, least, std::getenv("SHAPES_NAMES") ? names.c_str() : "");
                    // Goes on to the next ratio, so text heights are counted in this mode but not
                    // asserted.
                    continue;
                }
                if (want.readable)
                    for (const Json& obj : seen.dump["objects"])
                        if (obj["activeInHierarchy"].get<bool>() && obj.contains("textHeight") && !obj["text"].get<std::string>().empty()) {
                            // Heights are dumped in device pixels: 36 at ratio 3 is exactly 12 and
                            // passes, 30 is 10 and fails.
                            EXPECT_GE(obj["textHeight"].get<double>() / ratio, 12 - 1e-6) << obj["name"] << " \"" << obj["text"] << "\"";
                        }
            }
    }
}
