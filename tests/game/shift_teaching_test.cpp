// The first shift's teaching hand and the career level banner: the hand shows the next step of the
// first customer's order and goes for good once that customer has paid; the banner names the level
// and slides away. Neither changes what the shift does: a scripted shift logs, pays and stores the
// same with and without them.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/kitchen/FirstShiftHand.h"
#include "tests/game/MenuTestSupport.h"
#include "tests/game/kitchen_scenario.h"

using game_test::Outcome;
using menu_test::Menu;
using menu_test::Start;

namespace {

// The first customer of a fresh freeplay shift, served as the planner serves it.
struct FirstServed {
    kitchen_test::Customer customer;
    std::string script;
    long long done = 0;
};

const FirstServed& firstServed() {
    static const FirstServed f = [] {
        FirstServed s;
        auto found = kitchen_test::customers(kitchen_test::run(kitchen_test::Run{"", 400, {}}));
        EXPECT_FALSE(found.empty());
        s.customer = found.front();
        kitchen_test::Kitchen k;
        s.done = k.serve(s.customer, kitchen_test::productIngredients()[s.customer.product], s.customer.arrived + 5);
        s.script = k.script.text;
        return s;
    }();
    return f;
}

std::vector<std::string> logOf(const Outcome& o) {
    std::vector<std::string> out;
    for (const auto& l : o.log) out.push_back(std::to_string(l.frame) + "\t" + l.text);
    return out;
}

Start shift() {
    Start s = Start().on("Game-qv");
    s.dt = 0.02;
    return s;
}

game::FirstShiftHand& handOf(Menu& m) { return *m.object("FirstShiftHand").getComponent<game::FirstShiftHand>(); }

bool anyCollider(eng::GameObject& o) {
    if (o.collider()) return true;
    for (eng::GameObject* c : o.children())
        if (anyCollider(*c)) return true;
    return false;
}

}  // namespace

TEST(FirstShiftHand, AScriptedFirstShiftLogsTheSameWithAndWithoutTheHand) {
    const FirstServed& f = firstServed();
    const long long frames = f.done + 100;
    const Outcome taught = kitchen_test::run(kitchen_test::Run{f.script, frames, {}});
    const Outcome done = kitchen_test::run(kitchen_test::Run{f.script, frames, {"--pref", "firstShiftTaught=1"}});
    ASSERT_GT(taught.count("FinalMoney: "), 0u);
    EXPECT_EQ(logOf(taught), logOf(done));
    EXPECT_EQ(taught.statics("MainGameController.totalMoneyMade"), done.statics("MainGameController.totalMoneyMade"));
    EXPECT_EQ(taught.prefs("PlayerMoney"), done.prefs("PlayerMoney"));
    // The hand was seen through: the key of its own says so.
    EXPECT_EQ(taught.prefs("firstShiftTaught"), 1);
    EXPECT_EQ(taught.fields("FirstShiftHand", "FirstShiftHand")["teaching"], false);
}

TEST(FirstShiftHand, ShowsTheNextStepOfTheFirstOrderUntilItIsPaid) {
    const FirstServed& f = firstServed();
    const std::string dir = testing_support::makeTempDir("hand-store");
    const std::string store = dir + "/prefs.txt";
    Menu m(shift().input(f.script).store(store));
    std::vector<std::string> steps;
    long long paid = -1;
    for (long long i = 0; i < f.done + 60; ++i) {
        m.step();
        game::FirstShiftHand& h = handOf(m);
        EXPECT_FALSE(anyCollider(m.object("FirstShiftHand"))) << "the hand must let touches through";
        if (!h.step.empty()) {
            const std::string s = h.step + " " + h.from + " > " + h.to;
            if (steps.empty() || steps.back() != s) steps.push_back(s);
        }
        if (paid < 0 && !h.teaching) paid = m.frame();
    }
    ASSERT_GT(paid, 0) << "the hand never ended";
    EXPECT_TRUE(m.logged("Order is correct."));
    ASSERT_FALSE(steps.empty());
    // The first ingredient of the order comes first, from its dispenser.
    const int first = kitchen_test::productIngredients()[f.customer.product].front();
    EXPECT_EQ(steps.front().rfind("drag Dispenser-" + kitchen_test::Kitchen::dispenser(first) + " > ", 0), 0u) << steps.front();
    // The finished stack goes to the customer.
    bool plateToCustomer = false;
    for (const auto& s : steps) plateToCustomer = plateToCustomer || s == "drag ServingPlate > " + f.customer.name;
    EXPECT_TRUE(plateToCustomer);
    EXPECT_EQ(m.prefs().getInt("firstShiftTaught"), 1);
    EXPECT_FALSE(m.object("FirstShiftHand").getComponent<game::FirstShiftHand>()->hand->activeSelf());

    // The next shift on the same store shows no hand.
    Menu again(shift().store(store));
    again.step(400);
    EXPECT_FALSE(handOf(again).teaching);
    std::filesystem::remove_all(dir);
}

TEST(FirstShiftHand, OnlyTheFirstShiftIsTaught) {
    struct Case {
        const char* what;
        Start start;
        bool teaching;
    };
    const Case cases[] = {
        {"freeplay, fresh store", shift(), true},
        {"career level 1", shift().prefText("gameMode", "CAREER").pref("careerLevelID", 1).pref("careerAvailableTime", 90).pref("careerGoalBallance", 100), true},
        {"career level 2", shift().prefText("gameMode", "CAREER").pref("careerLevelID", 2).pref("careerAvailableTime", 90).pref("careerGoalBallance", 100), false},
        {"freeplay, seen through", shift().pref("firstShiftTaught", 1), false},
        // Cleared (as a settings screen may do), it shows again.
        {"freeplay, cleared", shift().pref("firstShiftTaught", 0), true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Menu m(k.start);
        m.step(300);
        EXPECT_EQ(handOf(m).teaching, k.teaching);
        EXPECT_EQ(!handOf(m).step.empty(), k.teaching);
    }
}

TEST(LevelBanner, NamesTheLevelAndSlidesAwayByItself) {
    Menu m(shift().prefText("gameMode", "CAREER").pref("careerLevelID", 3).pref("careerAvailableTime", 90)
               .pref("careerGoalBallance", 300).pref("availableProducts", 2).pref("careerProduct_0", 1).pref("careerProduct_1", 2));
    m.step(2);
    ASSERT_TRUE(m.named("LevelBanner"));
    EXPECT_EQ(m.text("LevelBannerTitle"), "Level 3");
    EXPECT_EQ(m.text("LevelBannerGoal"), "Make $300 in 01 : 30");
    EXPECT_EQ(m.text("LevelBannerProduct"), "New: Cheeseburger");
    EXPECT_FALSE(anyCollider(m.object("LevelBannerHost")));
    // Still there just before 3 s, gone once its slide is over; time ran all along.
    m.step(145);
    EXPECT_TRUE(m.named("LevelBanner"));
    m.step(25);
    EXPECT_FALSE(m.named("LevelBanner"));
    EXPECT_EQ(m.engine().time().timeScale, 1);

    // The same level again: its product is no longer news. Freeplay has no banner.
    Menu again(shift().prefText("gameMode", "CAREER").pref("careerLevelID", 3).pref("careerAvailableTime", 90)
                   .pref("availableProducts", 1).pref("careerProduct_0", 1).pref("bannerProductShown", 2));
    again.step(2);
    EXPECT_EQ(again.text("LevelBannerProduct"), "");
    Menu freeplay(shift());
    freeplay.step(2);
    EXPECT_FALSE(freeplay.named("LevelBanner"));
}

// A first-time player who only does what the hand shows: each step is noticed and reached for a
// second after it appears, and done in a 0.4 s drag; a pointing hand (something cooking) is
// waited out. Such a player serves the first customer within 15 s of the shift's start and makes
// no wrong attempt on the way (nothing let go where it goes away, no wrong order); and the very
// same touches on a store that has seen the hand log the same lines.
TEST(FirstShiftHand, APlayerWhoFollowsTheHandServesTheFirstCustomerWithinFifteenSeconds) {
    constexpr int kNoticeAndReach = 50;  // frames of 0.02 s
    constexpr int kDragMoves = 19;       // down, 19 moves, up: 0.42 s
    std::string script;
    long long busyUntil = 0;  // the last planned release
    long long paidAt = -1;
    std::vector<std::string> done;
    bool wrong = false;
    // Planned a step at a time: each run replays the steps so far and finds the next one shown.
    for (int round = 0; round < 24 && paidAt < 0; ++round) {
        Menu m(shift().input(script));
        std::string next;
        long long shownAt = -1;
        for (long long f = 0; f < 1500 && paidAt < 0 && shownAt < 0; ++f) {
            m.step();
            wrong = wrong || m.logged("Order is not correct.") || m.named("DropPuff(Clone)");
            if (m.logged("Order is correct.") && !handOf(m).teaching) paidAt = m.frame();
            const game::FirstShiftHand& h = handOf(m);
            if (m.frame() <= busyUntil + 1 || h.step != "drag") continue;
            next = std::string("@").append(h.from).append(" @").append(h.to);
            shownAt = m.frame();
        }
        if (paidAt >= 0 || shownAt < 0) break;
        const long long down = shownAt + kNoticeAndReach;
        script += std::to_string(down) + " drag " + next + " " + std::to_string(kDragMoves) + "\n";
        busyUntil = down + kDragMoves + 1;
        done.push_back(next);
    }
    ASSERT_GT(paidAt, 0) << "the first customer was never served following the hand:\n" << script;
    EXPECT_FALSE(wrong) << script;
    EXPECT_LE(paidAt, 15 * 50) << "served at " << paidAt * 0.02 << " s:\n" << script;
    std::cout << "[ first customer served at " << paidAt * 0.02 << " s after " << done.size() << " steps ]\n";

    const Outcome taught = kitchen_test::run(kitchen_test::Run{script, paidAt + 100, {}});
    const Outcome seen = kitchen_test::run(kitchen_test::Run{script, paidAt + 100, {"--pref", "firstShiftTaught=1"}});
    EXPECT_EQ(logOf(taught), logOf(seen));
    EXPECT_EQ(taught.prefs("PlayerMoney"), seen.prefs("PlayerMoney"));
}

// After the first order, a drink and a candy are each shown once, the first time they come up: the
// first customer here asks for no drink, so the first drink asked for later is shown (until it is
// given or its customer has gone), and the first customer down to half patience is shown the
// candy. A store whose first shift was taught before shows what it has not seen yet in a later
// shift; a store from before the teaching shows neither. The very same touches log the same lines
// whatever the store has seen.
TEST(FirstShiftHand, ADrinkAndACandyAreShownOnceWhenTheyFirstComeUp) {
    const FirstServed& f = firstServed();
    ASSERT_EQ(f.customer.side, "") << "this test wants a first customer without a drink";
    constexpr int kFrames = 2600;
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> store;
        bool drink, candy;
    };
    const Case cases[] = {
        {"fresh store", {}, true, true},
        {"taught before this change", {{"firstShiftTaught", 1}}, false, false},
        {"taught, the drink still to show", {{"firstShiftTaught", 1}, {"sideRequestTaught", 0}, {"candyTaught", 1}}, true, false},
        {"taught, the candy still to show", {{"firstShiftTaught", 1}, {"sideRequestTaught", 1}, {"candyTaught", 0}}, false, true},
        {"all seen", {{"firstShiftTaught", 1}, {"sideRequestTaught", 1}, {"candyTaught", 1}}, false, false},
    };
    std::vector<std::string> firstLog;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Start start = shift().input(f.script);
        for (const auto& [key, value] : k.store) start.pref(key, value);
        Menu m(start);
        // Each showing of a drink or a candy, by the customer it is shown with.
        std::set<std::string> drinks, candies;
        int drinkRuns = 0, candyRuns = 0;
        std::string last;
        for (int i = 0; i < kFrames; ++i) {
            m.step();
            const game::FirstShiftHand& h = handOf(m);
            if (h.showing == "drink") {
                drinks.insert(h.to);
                EXPECT_TRUE(h.from.rfind("Dispenser-", 0) == 0 || h.from == "CoffeeMaker" || h.from.find("(Clone)") != std::string::npos) << h.from;
            }
            if (h.showing == "candy") {
                candies.insert(h.to);
                EXPECT_EQ(h.from, "CandyIcon");
                EXPECT_EQ(h.step, "drag");
            }
            if (h.showing != last) {
                drinkRuns += h.showing == "drink";
                candyRuns += h.showing == "candy";
            }
            last = h.showing;
        }
        EXPECT_EQ(drinks.size(), k.drink ? 1u : 0u);
        EXPECT_EQ(candies.size(), k.candy ? 1u : 0u);
        // Shown in one go each: a candy showing may cut in on a drink's, never the other way.
        EXPECT_LE(candyRuns, 1);
        EXPECT_LE(drinkRuns, 2);
        // Each key says 1 once its showing is over; a store that never had the teaching gets none.
        const auto key = [&](const char* name) { return m.prefs().hasKey(name) ? m.prefs().getInt(name) : -1; };
        const bool before = k.store.size() == 1;
        EXPECT_EQ(key("sideRequestTaught"), before ? -1 : 1);
        EXPECT_EQ(key("candyTaught"), before ? -1 : 1);
        EXPECT_EQ(key("firstShiftTaught"), 1);
        std::vector<std::string> log;
        for (const auto& l : m.engine().log().lines()) log.push_back(std::to_string(l.frame) + "\t" + l.text);
        if (firstLog.empty()) firstLog = log;
        else EXPECT_EQ(log, firstLog);
    }
}
