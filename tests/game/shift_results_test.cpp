// The end-of-shift panel's words, numbers and stars: what it says after a won and a lost career
// shift, the stars a win earns by the time left, the best stars kept per level, and the card after
// the last level's first win. None of it changes what the shift logs, pays or opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
