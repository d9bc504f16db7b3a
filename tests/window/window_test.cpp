// The game in a real window (ctest runs it on a virtual display of its own): every screen drawn to a PNG and compared
// with the committed reference pictures, and a scripted shift whose sound is recorded through
// OpenAL's wave-file driver.
//
// TAVERNOLA_UPDATE_REFERENCES=1 writes the pictures as the new references instead of comparing;
// look at each one before committing it.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/openal/OpenAlPlayer.h"
#include "tests/game/kitchen_scenario.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProcessResult;

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    unsigned char at(int x, int y, int c) const { return rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4 + std::size_t(c)]; }
};

Picture loadPng(const std::string& path) {
    Picture p;
    int n = 0;
    stbi_set_flip_vertically_on_load(0);
    unsigned char* px = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
    if (!px) return {};
    p.rgba.assign(px, px + std::size_t(p.w) * std::size_t(p.h) * 4);
    stbi_image_free(px);
    return p;
}

// How far a picture is from its reference: the mean channel difference (0..255), the pixels that
// differ by more than kShade in some channel, and the first of them.
struct Difference {
    double mean = 255;
    std::size_t changed = std::size_t(-1);
    int firstX = -1, firstY = -1;
};

// Rendering here is exact: two runs give the same bytes (0 pixels apart). The tolerance only
// leaves room for another Mesa build or CPU rounding a blend or an edge by a level or two, in a few
// pixels; a missing, moved or recoloured object changes hundreds (the burnt grill light alone is
// 176 pixels).
constexpr int kShade = 8;
constexpr std::size_t kAllowedPixels = 16;

Difference compare(const Picture& a, const Picture& b) {
    Difference d;
    if (a.w != b.w || a.h != b.h || a.rgba.empty()) return d;
    double sum = 0;
    d.changed = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            const int diff = std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            sum += diff;
            worst = std::max(worst, diff);
        }
        if (worst > kShade && d.changed++ == 0) {
            d.firstX = int(i / 4 % std::size_t(a.w));
            d.firstY = int(i / 4 / std::size_t(a.w));
        }
    }
    d.mean = sum / (double(a.rgba.size() / 4) * 3);
    return d;
}

// The picture at `png` against its reference, or written as the new reference.
void expectLikeReference(const std::string& png, const std::string& name) {
    const std::string reference = std::string(REFERENCE_DIR) + "/" + name + ".png";
    if (std::getenv("TAVERNOLA_UPDATE_REFERENCES")) {
        fs::copy_file(png, reference, fs::copy_options::overwrite_existing);
        return;
    }
    const Picture ref = loadPng(reference);
    ASSERT_FALSE(ref.rgba.empty()) << reference << " is missing (TAVERNOLA_UPDATE_REFERENCES=1 writes it)";
    const Difference d = compare(loadPng(png), ref);
    EXPECT_LT(d.mean, 3.0) << name << " against " << reference;
    EXPECT_LE(d.changed, kAllowedPixels) << name << " against " << reference << ": " << d.changed
                                         << " pixels differ by more than " << kShade << ", the first at (" << d.firstX << ", "
                                         << d.firstY << ")";
}

// A picture worth looking at: many colours, none covering nearly all of it.
void expectNotBlank(const Picture& p, const std::string& what) {
    std::map<int, std::size_t> colours;
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) ++colours[(p.rgba[i] >> 4) << 8 | (p.rgba[i + 1] >> 4) << 4 | p.rgba[i + 2] >> 4];
    std::size_t most = 0;
    for (const auto& [c, n] : colours) most = std::max(most, n);
    EXPECT_GE(colours.size(), 24u) << what << ": too few colours, the picture is nearly blank";
    EXPECT_LT(double(most), 0.8 * double(p.rgba.size() / 4)) << what << ": one colour covers nearly everything";
}

// A run of the game in a window; the preference store is a fresh file in the test's folder.
ProcessResult runWindow(const std::string& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {"--prefs", dir + "/prefs.txt", "--seed", "3"});
    return testing_support::runTavernola(args);
}

// One screen to photograph: the run's arguments and the input script that sets the scene.
struct Shot {
    std::string name;
    std::vector<std::string> args;
    std::string script;
    long long frames;
    int w = 1280, h = 720;
};

// Names the test's screen in ctest's list, in place of the bytes of the parameter.
[[maybe_unused]] void PrintTo(const Shot& s, std::ostream* os) { *os << s.name; }

void checkShot(const Shot& s) {
    const testing_support::TempDir dir("window-shot");
    const std::string png = dir.path + "/" + s.name + ".png";
    std::vector<std::string> args = s.args;
    args.insert(args.end(), {"--frames", std::to_string(s.frames), "--screenshot", png, "--size", std::to_string(s.w) + "x" + std::to_string(s.h)});
    if (!s.script.empty()) args.insert(args.end(), {"--input", testing_support::writeFile(dir.path + "/" + s.name + ".txt", s.script)});
    const ProcessResult r = runWindow(dir.path, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("Missing picture"), std::string::npos) << r.out;
    const Picture shot = loadPng(png);
    ASSERT_EQ(shot.w, s.w);
    ASSERT_EQ(shot.h, s.h);
    expectNotBlank(shot, s.name);
    expectLikeReference(png, s.name);
}

// A fixed frame time makes the window play the very frames the headless runner plays.
// The shifts photographed here are not a first shift: the teaching hand has been seen through.
const std::vector<std::string> kShift = {"--screen", "Game-qv", "--dt", "0.02", "--pref", "firstShiftTaught=1"};

std::vector<std::string> shiftWith(std::vector<std::string> more, const char* dt = "0.02") {
    std::vector<std::string> a = {"--screen", "Game-qv", "--dt", dt, "--pref", "firstShiftTaught=1"};
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

const Shot kShots[] = {
    // The start-up screen, as the game opens.
    {"start", {"--dt", "0.02"}, "", 30},
    // The screens around the shift, a moment after they open (their openings slide in).
    {"menu", {"--screen", "Menu-qv", "--dt", "0.02"}, "", 60},
    {"career-map", {"--screen", "LevelSelection-qv", "--dt", "0.02", "--pref", "userLevelAdvance=3"}, "", 90},
    {"shop", {"--screen", "Shop-qv", "--dt", "0.02", "--pref", "PlayerMoney=1200", "--pref", "shopItem-1=1"}, "", 60},
    {"coin-packs", {"--screen", "BuyCoinPack-qv", "--dt", "0.02"}, "", 60},
    // Two customers on their seats, bubbles and patience bars showing.
    {"shift-seated", shiftWith({}, "0.1"), "", 230},
    // A raw patty held over the counter, on its way to the grill.
    {"shift-carried", kShift, "60 down @Dispenser-Patty\n61 move w -2 -0.5\n62 move w -3 0\n", 64},
    // A patty cooking on the grill, and one burnt after its keep-warm time.
    {"shift-cooking", kShift, "60 drag @Dispenser-Patty @Grill 8\n", 120},
    {"shift-burnt", kShift, "60 drag @Dispenser-Patty @Grill 8\n", 560},
    // The pause panel over the shift.
    {"shift-paused", kShift, "80 key P down\n81 key P up\n", 90},
    // Career shifts that end: the clock runs out below the goal.
    {"shift-lost", shiftWith({"--pref-text", "gameMode=CAREER", "--pref", "careerAvailableTime=3", "--pref",
                              "careerGoalBallance=500", "--pref", "careerLevelID=1"}, "0.25"),
     "", 30},
    // A pause after the end shows in front of the end panel.
    {"shift-paused-after-end", shiftWith({"--pref-text", "gameMode=CAREER", "--pref", "careerAvailableTime=0", "--pref",
                                          "careerGoalBallance=500", "--pref", "careerLevelID=1"}), "10 key Escape down\n11 key Escape up\n", 45},
    // A career shift won with all its time left: three stars; and the last level's first win. The
    // panels are photographed once they are in place (they come in over their first 0.6 s).
    {"shift-won-stars", shiftWith({"--pref-text", "gameMode=CAREER", "--pref", "careerAvailableTime=60", "--pref",
                                   "careerGoalBallance=0", "--pref", "careerLevelID=3", "--pref", "careerPrize=150"}), "", 45},
    {"career-complete", shiftWith({"--pref-text", "gameMode=CAREER", "--pref", "careerAvailableTime=60", "--pref",
                                   "careerGoalBallance=0", "--pref", "careerLevelID=24", "--pref", "careerPrize=150"}), "", 45},
    // A career level won with relaxed patience: its stars carry the mark, here and on the map.
    {"shift-won-relaxed", shiftWith({"--pref-text", "gameMode=CAREER", "--pref", "careerAvailableTime=60", "--pref",
                                     "careerGoalBallance=0", "--pref", "careerLevelID=3", "--pref", "careerPrize=150", "--pref",
                                     "relaxedPatience=1"}), "", 45},
    {"career-map-relaxed", {"--screen", "LevelSelection-qv", "--dt", "0.02", "--pref", "userLevelAdvance=3", "--pref",
                            "bestStars_1=3", "--pref", "bestStars_2=2", "--pref", "relaxedStars_2=1"}, "", 90},
    // Won levels with their best stars, the open one, locked ones with padlocks, the page dots.
    {"career-map-stars", {"--screen", "LevelSelection-qv", "--dt", "0.02", "--pref", "userLevelAdvance=3", "--pref",
                          "bestStars_1=3", "--pref", "bestStars_2=1", "--pref", "bestStars_3=2"}, "", 90},
    // The first shift's hand showing the first step, and a career level's opening banner.
    {"shift-hand", {"--screen", "Game-qv", "--dt", "0.02"}, "", 230},
    // Nobody served on a fresh store: the first customer, down to half patience, is shown a candy
    // (the hand pressing on the candy jar, about to carry one to the customer).
    {"shift-hand-candy", {"--screen", "Game-qv", "--dt", "0.02"}, "", 1143},
    {"shift-banner", shiftWith({"--pref-text", "gameMode=CAREER", "--pref", "careerAvailableTime=90", "--pref",
                                "careerGoalBallance=300", "--pref", "careerLevelID=3", "--pref", "availableProducts=2",
                                "--pref", "careerProduct_0=1", "--pref", "careerProduct_1=2"}), "", 60},
    // The settings: volumes at 70 % and 40 %, tap to send on; and the same panel over the paused shift.
    {"settings", {"--screen", "Settings-qv", "--dt", "0.02", "--pref-text", "MusicVolume=0.7", "--pref-text", "EffectsVolume=0.4",
                  "--pref", "tapToSend=1"}, "", 30},
    {"shift-settings", kShift, "80 key P down\n81 key P up\n90 tap @Btn-Settings\n", 100},
    // A tap on a shop item the coins do not reach: shaken, and the coins it still needs.
    {"shop-refused", {"--screen", "Shop-qv", "--dt", "0.02", "--pref", "PlayerMoney=300"}, "40 tap @shopItem-2\n", 60},
    // A menu button held down: drawn squashed until it is let go.
    {"menu-pressed", {"--screen", "Menu-qv", "--dt", "0.02"}, "50 down @Button-02\n", 60},
    // A raw patty let go on the plate: a puff where it went, and the line to grill it first.
    {"shift-puff", kShift, "60 drag @Dispenser-Patty @ServingPlate 8\n", 72},
    // A patty half cooked, browning, its ring half full; a coffee brewing with its own ring.
    {"shift-grill-ring", kShift, "60 drag @Dispenser-Patty @Grill 8\n80 drag @Dispenser-Coffee @CoffeeMaker 8\n", 150},
};

// Each screen on the other shapes a player brings: 4:3, 21:9 and an upright phone (its own
// arrangement), the shift's panels upright, and a phone held sideways (640 x 360).
std::vector<Shot> otherShapes() {
    struct Shape {
        const char* suffix;
        int w, h;
    };
    const Shape shapes[] = {{"4x3", 1024, 768}, {"21x9", 1680, 720}, {"upright", 390, 844}};
    std::vector<Shot> out;
    for (const Shot& s : kShots) {
        const std::string n = s.name;
        if (n != "start" && n != "menu" && n != "career-map" && n != "shop" && n != "coin-packs" && n != "shift-seated" && n != "settings")
            continue;
        for (const Shape& sh : shapes) out.push_back({n + "-" + sh.suffix, s.args, s.script, s.frames, sh.w, sh.h});
    }
    for (const Shot& s : kShots) {
        const std::string n = s.name;
        if (n == "shift-paused" || n == "shift-lost" || n == "shift-won-stars" || n == "shift-cooking" || n == "shift-banner" ||
            n == "shift-settings")
            out.push_back({n + "-upright", s.args, s.script, s.frames, 390, 844});
        // A phone held sideways: the menu's ad buttons and the end panel in their compact places.
        if (n == "menu" || n == "shift-won-stars") out.push_back({n + "-sideways", s.args, s.script, s.frames, 640, 360});
    }
    return out;
}

class WindowScreens : public ::testing::TestWithParam<Shot> {};

// Every sound a window run started, with its time in the recording of the device's output, from
// its log's "Sound FILE at T s" lines.
std::vector<std::pair<std::string, double>> soundsStarted(const std::string& log) {
    std::vector<std::pair<std::string, double>> sounds;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find("\tSound ");
        const auto when = line.rfind(" at ");
        if (at == std::string::npos || when == std::string::npos) continue;
        sounds.emplace_back(line.substr(at + 7, when - at - 7), std::stod(line.substr(when + 4)));
    }
    return sounds;
}

// The loudest sample of a recording between two times, in seconds.
int loudestIn(const eng::openal::Pcm& pcm, double from, double to) {
    const std::size_t a = std::size_t(std::max(0.0, from) * pcm.rate) * std::size_t(pcm.channels);
    const std::size_t b = std::min(pcm.samples.size(), std::size_t(std::max(0.0, to) * pcm.rate) * std::size_t(pcm.channels));
    int peak = 0;
    for (std::size_t i = a; i < b; ++i) peak = std::max(peak, std::abs(int(pcm.samples[i])));
    return peak;
}

}  // namespace

// One test a screen, so that ctest draws them side by side.
TEST_P(WindowScreens, DrawsAsItsReference) { checkShot(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Every, WindowScreens, ::testing::ValuesIn(kShots), [](const ::testing::TestParamInfo<Shot>& i) {
    std::string n = i.param.name;
    for (char& c : n)
        if (c == '-') c = '_';
    return n;
});

INSTANTIATE_TEST_SUITE_P(Shapes, WindowScreens, ::testing::ValuesIn(otherShapes()), [](const ::testing::TestParamInfo<Shot>& i) {
    std::string n = i.param.name;
    for (char& c : n)
        if (c == '-') c = '_';
    return n;
});

// A served customer in the window, its sounds recorded: each sound the game started is heard in
// the recording where the log places it, and the recording is quiet before the first one.
TEST(WindowSound, AServedShiftIsHeardWhereItsSoundsPlay) {
    using kitchen_test::Customer;
    using kitchen_test::Kitchen;
    const std::vector<std::string> careerWin = {"--pref-text", "gameMode=CAREER", "--pref", "careerAvailableTime=120",
                                                "--pref", "careerGoalBallance=1", "--pref", "careerLevelID=1"};
    // The first customer of this shift, as the headless runner plays it.
    auto found = kitchen_test::customers(kitchen_test::run({"", 400, careerWin}));
    ASSERT_FALSE(found.empty());
    const Customer c = found.front();
    Kitchen k;
    const long long done = k.serve(c, kitchen_test::productIngredients()[c.product], c.arrived + 5);

    const testing_support::TempDir temp("window-sound");
    const std::string& dir = temp.path;
    const std::string wavFile = dir + "/out.wav", png = dir + "/shift-won.png";
    testing_support::writeFile(dir + "/alsoft.conf", "[general]\ndrivers=wave\n[wave]\nfile=" + wavFile + "\n");
    setenv("ALSOFT_CONF", (dir + "/alsoft.conf").c_str(), 1);
    // The effects alone: the music is heard in the test below.
    std::vector<std::string> args = shiftWith(careerWin);
    args.insert(args.end(), {"--pref-text", "MusicVolume=0"});
    // Long enough for the won panel to be in place and the pay pop-up gone from in front of it.
    args.insert(args.end(), {"--frames", std::to_string(done + 80), "--input", testing_support::writeFile(dir + "/in.txt", k.script.text),
                             "--log", dir + "/log.txt", "--screenshot", png});
    const ProcessResult r = runWindow(dir, args);
    unsetenv("ALSOFT_CONF");
    ASSERT_EQ(r.status, 0) << r.err;

    const std::string log = testing_support::readFile(dir + "/log.txt");
    EXPECT_NE(log.find("Order is correct."), std::string::npos) << log;
    EXPECT_NE(log.find("Wow, You beat the level! :)"), std::string::npos) << log;
    // Every sound the game started, with its time in the recording.
    const std::vector<std::pair<std::string, double>> sounds = soundsStarted(log);
    std::set<std::string> files;
    for (const auto& [f, t] : sounds) files.insert(f);
    for (const char* f : {"sfx/kitchen-pick.ogg", "sfx/shift-order-ok.ogg", "sfx/shift-win.ogg"})
        EXPECT_TRUE(files.count(f)) << f << " never played:\n" << log;

    eng::openal::Pcm pcm;
    std::string error;
    ASSERT_TRUE(eng::openal::readWav(testing_support::readFile(wavFile), pcm, error)) << error;
    auto loudest = [&](double from, double to) { return loudestIn(pcm, from, to); };
    ASSERT_FALSE(sounds.empty());
    EXPECT_LT(loudest(0, sounds.front().second - 0.1), 64) << "noise before the first sound";
    for (const auto& [f, t] : sounds) EXPECT_GT(loudest(t - 0.05, t + 0.3), 600) << f << " at " << t << " s is silent";

    // The won panel, as the served shift ends.
    const Picture won = loadPng(png);
    ASSERT_EQ(won.w, 1280);
    expectNotBlank(won, "shift-won");
    expectLikeReference(png, "shift-won");
}

// The first customer of a freeplay shift served: the pay pop-up on its pill above the head.
TEST(WindowShift, ThePayPopUpShowsAboveTheServedCustomer) {
    auto found = kitchen_test::customers(kitchen_test::run({"", 400, {"--pref", "firstShiftTaught=1"}}));
    ASSERT_FALSE(found.empty());
    const kitchen_test::Customer c = found.front();
    kitchen_test::Kitchen k;
    const long long done = k.serve(c, kitchen_test::productIngredients()[c.product], c.arrived + 5);
    const testing_support::TempDir temp("window-paid");
    const std::string png = temp.path + "/shift-paid.png";
    std::vector<std::string> args = kShift;
    args.insert(args.end(), {"--frames", std::to_string(done + 12), "--size", "1280x720", "--input",
                             testing_support::writeFile(temp.path + "/in.txt", k.script.text), "--screenshot", png});
    const ProcessResult r = runWindow(temp.path, args);
    ASSERT_EQ(r.status, 0) << r.err;
    expectNotBlank(loadPng(png), "shift-paid");
    expectLikeReference(png, "shift-paid");
}

// The won panel on its way in, over the winning order's pay pop-up (drawn in front of it through
// the panel's first second), photographed part way.
TEST(WindowShift, TheWonPanelComesInWithThePayPopUpInFront) {
    const std::vector<std::string> careerWin = {"--pref-text", "gameMode=CAREER", "--pref", "careerAvailableTime=120",
                                                "--pref", "careerGoalBallance=1", "--pref", "careerLevelID=1"};
    auto found = kitchen_test::customers(kitchen_test::run({"", 400, careerWin}));
    ASSERT_FALSE(found.empty());
    const kitchen_test::Customer c = found.front();
    kitchen_test::Kitchen k;
    const long long done = k.serve(c, kitchen_test::productIngredients()[c.product], c.arrived + 5);
    const long long won = kitchen_test::run({k.script.text, done + 20, careerWin}).firstFrame("Wow, You beat the level! :)");
    ASSERT_GT(won, 0);
    const testing_support::TempDir temp("window-entering");
    const std::string png = temp.path + "/shift-won-entering.png";
    std::vector<std::string> args = shiftWith(careerWin);
    // Frames count from 0: the last one drawn is 0.22 s after the deciding one.
    args.insert(args.end(), {"--frames", std::to_string(won + 12), "--size", "1280x720", "--input",
                             testing_support::writeFile(temp.path + "/in.txt", k.script.text), "--screenshot", png});
    const ProcessResult r = runWindow(temp.path, args);
    ASSERT_EQ(r.status, 0) << r.err;
    expectNotBlank(loadPng(png), "shift-won-entering");
    expectLikeReference(png, "shift-won-entering");
}

// A fresh store's first customer served (it asked for no drink): the next customer's drink is
// shown once, from its dispenser to that customer.
TEST(WindowShift, TheHandShowsTheFirstDrinkAskedForAfterTheFirstOrder) {
    auto found = kitchen_test::customers(kitchen_test::run({"", 400, {}}));
    ASSERT_FALSE(found.empty());
    const kitchen_test::Customer c = found.front();
    kitchen_test::Kitchen k;
    k.serve(c, kitchen_test::productIngredients()[c.product], c.arrived + 5);
    constexpr long long kFrames = 742;  // the hand pressing on the drink's dispenser
    const game_test::Outcome headless = kitchen_test::run({k.script.text, kFrames, {}});
    ASSERT_EQ(headless.fields("FirstShiftHand", "FirstShiftHand")["showing"], "drink");
    ASSERT_TRUE(headless.object("TeachHand")["activeInHierarchy"].get<bool>());
    const testing_support::TempDir temp("window-hand-drink");
    const std::string png = temp.path + "/shift-hand-drink.png";
    const ProcessResult r = runWindow(temp.path, {"--screen", "Game-qv", "--dt", "0.02", "--frames", std::to_string(kFrames), "--size",
                                                  "1280x720", "--input", testing_support::writeFile(temp.path + "/in.txt", k.script.text),
                                                  "--screenshot", png});
    ASSERT_EQ(r.status, 0) << r.err;
    expectNotBlank(loadPng(png), "shift-hand-drink");
    expectLikeReference(png, "shift-hand-drink");
}

// A freeplay shift in the window with its sound recorded at the player's default volumes: the
// shift's tune plays under it from the start and goes on through its loop, each arriving
// customer rings the door bell over it, and the music stays under the effects.
TEST(WindowSound, TheShiftsTunePlaysUnderItAndTheDoorBellRingsOnEachArrival) {
    const testing_support::TempDir temp("window-music");
    const std::string& dir = temp.path;
    const std::string wavFile = dir + "/out.wav";
    testing_support::writeFile(dir + "/alsoft.conf", "[general]\ndrivers=wave\n[wave]\nfile=" + wavFile + "\n");
    setenv("ALSOFT_CONF", (dir + "/alsoft.conf").c_str(), 1);
    std::vector<std::string> args = kShift;
    args.insert(args.end(), {"--frames", "1000", "--log", dir + "/log.txt"});
    const ProcessResult r = runWindow(dir, args);
    unsetenv("ALSOFT_CONF");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string log = testing_support::readFile(dir + "/log.txt");
    const auto sounds = soundsStarted(log);
    eng::openal::Pcm pcm;
    std::string error;
    ASSERT_TRUE(eng::openal::readWav(testing_support::readFile(wavFile), pcm, error)) << error;
    const double recorded = double(pcm.samples.size()) / pcm.channels / pcm.rate;

    double tune = -1;
    std::vector<double> bells;
    for (const auto& [f, t] : sounds) {
        if (f == "sfx/music-shift.ogg" && tune < 0) tune = t;
        if (f == "sfx/shift-door-bell.wav") bells.push_back(t);
    }
    ASSERT_GE(tune, 0) << "the shift's tune never started:\n" << log;
    ASSERT_FALSE(bells.empty()) << "no door bell:\n" << log;
    // The tune is heard all along once faded in, across its loop point (13.3 s) too.
    ASSERT_GT(recorded, tune + 15) << "the recording ends before the tune has looped";
    for (double t = tune + 1; t + 0.5 < recorded; t += 0.5) EXPECT_GT(loudestIn(pcm, t, t + 0.5), 300) << "the music is silent at " << t << " s";
    // Each bell rings out over the music just before it, which is softer than any effect.
    for (double bell : bells) {
        bool alone = true;
        for (const auto& [f, t] : sounds)
            if (f != "sfx/music-shift.ogg" && t != bell && t > bell - 0.6 && t < bell + 0.3) alone = false;
        if (!alone || bell - 0.5 < tune + 1) continue;
        const int music = loudestIn(pcm, bell - 0.5, bell - 0.05), rung = loudestIn(pcm, bell, bell + 0.3);
        EXPECT_GT(rung, 2 * music) << "the door bell at " << bell << " s is lost in the music";
    }
}

// M in the window mutes and unmutes, and the store remembers it: a second run starts muted, so
// its M turns the sound back on.
TEST(WindowSound, MMutesAndTheNextRunRemembers) {
    const testing_support::TempDir temp("window-mute");
    const std::string& dir = temp.path;
    const std::string prefs = dir + "/prefs.txt", script = testing_support::writeFile(dir + "/in.txt", "5 key M down\n6 key M up\n");
    for (const char* expected : {"Sound off", "Sound on"}) {
        SCOPED_TRACE(expected);
        const ProcessResult r = testing_support::runTavernola(
            {"--prefs", prefs, "--screen", "Menu-qv", "--frames", "10", "--input", script, "--log", dir + "/log.txt"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string log = testing_support::readFile(dir + "/log.txt");
        EXPECT_NE(log.find(std::string("5\t") + expected), std::string::npos) << log;
    }
}
