// The first shift's teaching hand and the career level banner: the hand shows the next step of the
// first customer's order and goes for good once that customer has paid; the banner names the level
// and slides away. Neither changes what the shift does: a scripted shift logs, pays and stores the
// same with and without them.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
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
