// The end-of-shift panel's words, numbers and stars: what it says after a won and a lost career
// shift, the stars a win earns by the time left, the best stars kept per level, the card after
// the last level's first win, and how the panel comes in. None of it changes what the shift logs,
// pays or opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/DrawList.h"
#include "game/shift/ShiftResults.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/kitchen_scenario.h"
#include "tests/support/TestSupport.h"

using game_test::Json;
using game_test::Outcome;

namespace {

std::vector<std::string> career(int level, int goal, int time, int prize = 40) {
    return {"--pref-text", "gameMode=CAREER", "--pref", "careerLevelID=" + std::to_string(level),
            "--pref", "careerPrize=" + std::to_string(prize), "--pref", "careerGoalBallance=" + std::to_string(goal),
            "--pref", "careerAvailableTime=" + std::to_string(time)};
}

std::string text(const Outcome& o, const std::string& name) { return o.object(name)["text"].get<std::string>(); }

bool active(const Outcome& o, const std::string& name) { return o.object(name)["activeInHierarchy"].get<bool>(); }

int earned(const Outcome& o) { return o.fields("ShiftResults", "ShiftResults")["earnedStars"].get<int>(); }

// A served shift: the first customer of a career shift with this time limit, served as soon as
// the kitchen can. The customer comes and orders the same whatever the time limit.
struct Served {
    std::string script;
    long long paidAt = 0;  // the frame whose log says the order was right
};

const Served& served() {
    static const Served s = [] {
        auto found = kitchen_test::customers(kitchen_test::run(kitchen_test::Run{"", 400, career(2, 1, 300)}));
        EXPECT_FALSE(found.empty());
        kitchen_test::Kitchen k;
        const kitchen_test::Customer c = found.front();
        k.serve(c, kitchen_test::productIngredients()[c.product], c.arrived + 5);
        const Outcome o = kitchen_test::run(kitchen_test::Run{k.script.text, 1500, career(2, 1, 300)});
        return Served{k.script.text, o.firstFrame("Wow, You beat the level! :)")};
    }();
    return s;
}

}  // namespace

TEST(ShiftResults, StarsMeasureTheTimeLeft) {
    struct Case {
        double left, available;
        int stars;
    };
    const Case cases[] = {
        {24.9, 100, 1}, {25, 100, 2}, {49.9, 100, 2}, {50, 100, 3},
        {0, 100, 1},    {100, 100, 3}, {15, 60, 2},   {30, 60, 3}, {14.99, 60, 1},
        // A level without a time limit cannot be timed: a win is a win.
        {5, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.left) + " of " + std::to_string(k.available));
        EXPECT_EQ(game::starsFor(k.left, k.available), k.stars);
    }
}

TEST(ShiftResults, WonAndLostPanelsSayWhatHappened) {
    // Won in its first frame (goal 0): all the time is left.
    const Outcome won = kitchen_test::run(kitchen_test::Run{"", 20, career(3, 0, 60, 150)});
    EXPECT_TRUE(active(won, "Results"));
    EXPECT_EQ(text(won, "ResultsTitle"), "Level 3 complete!");
    EXPECT_EQ(text(won, "ResultsScore"), "Made $0 of $0");
    EXPECT_EQ(text(won, "ResultsPrize"), "+150 coins");
    EXPECT_EQ(earned(won), 3);
    EXPECT_EQ(won.prefs("bestStars_3"), 3);
    for (const char* s : {"ResultsStar-1", "ResultsStar-2", "ResultsStar-3"}) {
        EXPECT_TRUE(active(won, s));
        EXPECT_EQ(won.object(s)["renderer"]["material"], "results-star-earned");
    }
    EXPECT_FALSE(active(won, "CareerComplete"));
    // The shift's own record is as it always was.
    EXPECT_EQ(won.prefs("PlayerMoney"), 150);
    EXPECT_EQ(won.prefs("userLevelAdvance"), 1);

    const Outcome lost = kitchen_test::run(kitchen_test::Run{"", 20, career(3, 100, 0, 150)});
    EXPECT_TRUE(active(lost, "Results"));
    EXPECT_EQ(text(lost, "ResultsTitle"), "Time's up");
    EXPECT_EQ(text(lost, "ResultsScore"), "Made $0 of $100");
    EXPECT_EQ(text(lost, "ResultsPrize"), "");
    EXPECT_FALSE(active(lost, "ResultsStar-1"));
    EXPECT_EQ(lost.prefs("bestStars_3"), nullptr);

    // Freeplay never ends, and a running career shift shows nothing.
    const Outcome running = kitchen_test::run(kitchen_test::Run{"", 20, career(3, 100, 60)});
    EXPECT_FALSE(active(running, "Results"));
    const Outcome freeplay = kitchen_test::run(kitchen_test::Run{"", 20, {}});
    EXPECT_FALSE(active(freeplay, "Results"));
}

TEST(ShiftResults, TheBestStarsOfALevelAreKept) {
    const Served& s = served();
    ASSERT_GT(s.paidAt, 0);
    const double taken = 0.02 * double(s.paidAt);
    // Time limits that leave about 1/6, 3/8 and 3/5 of the time when the order is paid.
    const int slow = int(taken * 1.2) + 1, middling = int(taken * 1.6) + 1, quick = int(taken * 2.5) + 1;
    const std::string dir = testing_support::makeTempDir("results-best");
    const std::string store = dir + "/prefs.txt";
    struct Step {
        int time;
        int earned, best;
        std::string bestLine;
    };
    const Step steps[] = {
        {middling, 2, 2, ""},
        {quick, 3, 3, ""},
        // A slower replay earns fewer stars and keeps the best, and says so.
        {slow, 1, 3, "Best: 3 stars"},
        {middling, 2, 3, "Best: 3 stars"},
    };
    long long coins = 0;
    for (const Step& k : steps) {
        SCOPED_TRACE(k.time);
        std::vector<std::string> args = career(2, 1, k.time);
        args.insert(args.end(), {"--prefs", store});
        const Outcome o = kitchen_test::run(kitchen_test::Run{s.script, s.paidAt + 20, args});
        EXPECT_EQ(o.firstFrame("Wow, You beat the level! :)"), s.paidAt);
        EXPECT_EQ(earned(o), k.earned);
        EXPECT_EQ(o.prefs("bestStars_2"), k.best);
        EXPECT_EQ(text(o, "ResultsBest"), k.bestLine);
        // Every win pays as before, whatever the stars.
        coins += 40;
        EXPECT_EQ(o.prefs("PlayerMoney"), coins);
    }
    std::filesystem::remove_all(dir);
}

TEST(ShiftResults, TheLastLevelsFirstWinShowsTheCareerCompleteCard) {
    const std::string dir = testing_support::makeTempDir("results-complete");
    const std::string store = dir + "/prefs.txt";
    std::vector<std::string> args = career(24, 0, 60);
    args.insert(args.end(), {"--prefs", store});
    const Outcome first = kitchen_test::run(kitchen_test::Run{"", 20, args});
    EXPECT_TRUE(active(first, "CareerComplete"));
    // A tap on the card puts it away and leaves the panel's buttons to answer.
    const Outcome tapped = kitchen_test::run(kitchen_test::Run{"10 tap @CareerCompleteCard\n", 20, args});
    EXPECT_FALSE(active(tapped, "CareerComplete"));
    EXPECT_EQ(tapped.dump["screen"], "Game-qv");
    // Won again: no card.
    const Outcome again = kitchen_test::run(kitchen_test::Run{"", 20, args});
    EXPECT_FALSE(active(again, "CareerComplete"));
    // Another level's first win: no card.
    const Outcome other = kitchen_test::run(kitchen_test::Run{"", 20, career(23, 0, 60)});
    EXPECT_FALSE(active(other, "CareerComplete"));
    std::filesystem::remove_all(dir);
}

namespace {

// The game's content without the end panel's entry: the panel shows at once, as it used to.
const std::string& contentWithoutEntry() {
    static const std::string dir = kitchen_test::editedContent("screens/Game-qv.results.json", [](Json& screen) {
        kitchen_test::forEachObject(screen["objects"], [](Json& o) {
            if (!o.contains("components")) return;
            Json kept = Json::array();
            for (const Json& c : o["components"])
                if (c["type"] != "EndPanelEntry") kept.push_back(c);
            o["components"] = kept;
        });
    });
    return dir;
}

// A session of the binary's own kind in this process, stepped by the test.
std::unique_ptr<app::Session> session(const std::string& script, const std::vector<std::string>& extra,
                                      const std::string& content, const std::string& dir) {
    std::vector<std::string> args = {"--headless", "--screen", "Game-qv", "--content", content, "--seed", "3",
                                     "--input", testing_support::writeFile(dir + "/in.txt", script)};
    args.insert(args.end(), extra.begin(), extra.end());
    std::string error;
    const auto options = app::parseArgs(args, error);
    EXPECT_TRUE(options) << error;
    return std::make_unique<app::Session>(*options, game::registerGame);
}

bool inside(const eng::GameObject* o, const std::vector<std::string>& roots) {
    for (; o; o = o->parent())
        for (const std::string& r : roots)
            if (o->name() == r) return true;
    return false;
}

// One frame as drawn: where the end panel's items and the pay pop-up's are in the list.
struct Frame {
    eng::DrawList list;
    int firstPanel = -1, lastPanel = -1;  // -1: nothing of the panel drawn
    int popUp = -1;                        // the pop-up's text
    double popUpAlpha = 0;
    eng::Mat4 backdrop;                    // as drawn (true when not drawn)
    eng::Mat4 trueBackdrop;
};

Frame look(eng::Engine& e) {
    Frame f;
    eng::buildDrawList(e.scene(), {1280, 720}, f.list);
    std::map<int, const eng::GameObject*> byId;
    for (const eng::GameObject* o : e.scene().objects()) byId[o->id()] = o;
    const eng::GameObject* backdrop = e.scene().findByName("EndGameBackdrop");
    f.trueBackdrop = f.backdrop = backdrop->worldMatrix();
    for (int i = 0; i < static_cast<int>(f.list.items.size()); ++i) {
        const eng::DrawItem& d = f.list.items[i];
        const eng::GameObject* o = byId[d.objectId];
        if (!o) continue;
        if (inside(o, {"EndGamePanel", "Results"})) {
            if (f.firstPanel < 0) f.firstPanel = i;
            f.lastPanel = i;
            if (o == backdrop) f.backdrop = d.model;
        }
        if (o->name() == "MoneyText(Clone)" && d.kind == eng::DrawItem::TextItem) {
            f.popUp = i;
            f.popUpAlpha = d.color.a;
        }
    }
    return f;
}

bool sameModel(const eng::Mat4& a, const eng::Mat4& b) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            if (a.m[i][j] != b.m[i][j]) return false;
    return true;
}

}  // namespace

// The won panel comes in: nothing of it is drawn for a moment, then it grows and rises into its
// place; the pay pop-up of the winning order is drawn in front of it through its first second.
// Where the panel truly is never changes. Without the entry the pop-up lies under the panel.
TEST(ShiftResults, TheEndPanelComesInWithTheLastPayPopUpInFrontForItsFirstSecond) {
    const Served& s = served();
    ASSERT_GT(s.paidAt, 0);
    constexpr double kDt = 0.02;  // the headless frame
    // Frames from the winning one (k = 0) on, as drawn, with and without the entry; one session
    // at a time, as the shift's shared state belongs to the session that runs.
    const auto frames = [&](const std::string& content) {
        const testing_support::TempDir dir("results-entry");
        auto run = session(s.script, career(2, 1, 300), content, dir.path);
        run->run(s.paidAt + 1);  // frames count from 0
        long long won = -1;
        for (const auto& l : run->engine().log().lines())
            if (l.text == "Wow, You beat the level! :)") won = l.frame;
        EXPECT_EQ(won, run->engine().time().frame - 1) << "not decided in the last frame run";
        std::vector<Frame> out;
        for (int k = 0; k <= 70; ++k) {
            out.push_back(look(run->engine()));
            run->run(1);
        }
        return out;
    };
    const std::vector<Frame> plain = frames(contentWithoutEntry());
    const std::vector<Frame> shown = frames(game_test::contentDir());

    // Without the entry the panel covers the pop-up from the first frame.
    ASSERT_GE(plain[10].popUp, 0);
    EXPECT_LT(plain[10].popUp, plain[10].firstPanel);

    for (int k = 0; k <= 70; ++k) {
        SCOPED_TRACE(k);
        const Frame& f = shown[k];
        const double t = k * kDt;
        EXPECT_TRUE(sameModel(f.trueBackdrop, plain[k].trueBackdrop));
        if (t < 1) {
            ASSERT_GE(f.popUp, 0) << "the pop-up is not drawn";
            EXPECT_EQ(f.popUpAlpha, 1);
            EXPECT_GT(f.popUp, f.lastPanel) << "the pop-up is behind the panel";
        }
        if (t < 0.15 - 1e-9) {
            EXPECT_EQ(f.firstPanel, -1) << "the panel shows before its wait is over";
        }
        if (t > 0.2 && t < 0.5) {
            // On its way: drawn lower than its place and not yet at its size.
            EXPECT_LT(f.backdrop.m[1][3], f.trueBackdrop.m[1][3]);
            EXPECT_NE(f.backdrop.m[0][0], f.trueBackdrop.m[0][0]);
        }
        if (t > 1.3 + 1e-9) {
            // Settled: drawn exactly as without the entry, the pop-up gone from sight.
            EXPECT_EQ(f.popUp, -1);
            ASSERT_EQ(f.list.items.size() + (plain[k].popUp >= 0 ? 2 : 0), plain[k].list.items.size());
            EXPECT_TRUE(sameModel(f.backdrop, f.trueBackdrop));
        }
    }
    // Half a second after the pop-up's first second it is out of sight; it fades in between.
    EXPECT_GT(shown[55].popUpAlpha, 0);
    EXPECT_LT(shown[55].popUpAlpha, 1);
}

// The panel's buttons answer in the same frames as they do without the entry, from its first
// frame on, whether it is still out of sight, on its way or in place: same log lines, same screen.
TEST(ShiftResults, TheEndPanelsButtonsAnswerInTheSameFramesWhileItComesIn) {
    const Served& s = served();
    ASSERT_GT(s.paidAt, 0);
    struct Case {
        bool won;
        const char* button;
        long long after;  // frames after the deciding one
    };
    // Taps at the buttons' places on the settled panel (a panel moved for its entry would miss).
    const std::map<std::string, std::string> at = {
        {"End-Restart", kitchen_test::w(-2.6, -1.2)}, {"End-Next", kitchen_test::w(0, -1.2)}, {"End-Menu", kitchen_test::w(2.6, -1.2)}};
    const Case cases[] = {
        {true, "End-Menu", 1}, {true, "End-Next", 5}, {true, "End-Restart", 14}, {true, "End-Next", 22},
        {true, "End-Menu", 60}, {false, "End-Restart", 2}, {false, "End-Menu", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.after) + (c.won ? " won" : " lost"));
        // The lost shift: no time at all, decided in its first frame (frames count from 0).
        const long long decided = c.won ? s.paidAt : 0;
        const std::string script = (c.won ? s.script : std::string()) + std::to_string(decided + c.after) + " tap " + at.at(c.button) + "\n";
        const std::vector<std::string> args = c.won ? career(2, 1, 300) : career(2, 100, 0);
        const long long frames = decided + c.after + 30;
        const Outcome plain = kitchen_test::run(kitchen_test::Run{script, frames, args, contentWithoutEntry()});
        const Outcome shown = kitchen_test::run(kitchen_test::Run{script, frames, args});
        ASSERT_EQ(plain.firstFrame(c.won ? "Wow, You beat the level! :)" : "Time is up! You have failed :("), decided);
        ASSERT_EQ(plain.log.size(), shown.log.size());
        for (size_t i = 0; i < plain.log.size(); ++i) {
            EXPECT_EQ(plain.log[i].frame, shown.log[i].frame);
            EXPECT_EQ(plain.log[i].text, shown.log[i].text);
        }
        EXPECT_EQ(plain.dump["screen"], shown.dump["screen"]);
        // The tap did something: it left the shift or started it again.
        const bool restarted = c.won ? shown.statics("MainGameController.gameIsFinished") == false : shown.count("Time is up") == 2;
        EXPECT_TRUE(shown.dump["screen"] != "Game-qv" || restarted);
        EXPECT_EQ(plain.prefs("PlayerMoney"), shown.prefs("PlayerMoney"));
    }
}
