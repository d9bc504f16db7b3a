// The shift controller on the real shift screen: arrivals, the clock, the goal, career wins and
// losses. Whole runs go through the game binary (log and dump); the career win needs a served
// customer, so those cases step a session in this process and hand the order over as the plate
// does.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "game/shift/CustomerController.h"
#include "game/shift/MainGameController.h"
#include "tests/game/GameTestSupport.h"

using game::CustomerController;
using game::MainGameController;
using game_test::Outcome;
using game_test::Shift;

namespace {

// One run of the binary on the shift screen.
Outcome runShift(const std::vector<std::string>& extra, long long frames, double dt = 0.02) {
    std::vector<std::string> args = {"--dt", eng::formatReal(dt)};
    args.insert(args.end(), extra.begin(), extra.end());
    return game_test::runGame(frames, args);
}

std::vector<std::string> career(int seconds, int goal) {
    return {"--pref-text", "gameMode=CAREER", "--pref", "careerAvailableTime=" + std::to_string(seconds),
            "--pref", "careerGoalBallance=" + std::to_string(goal)};
}

}  // namespace

TEST(ShiftController, ClockShowsTheCeilingAsMinutesAndSeconds) {
    struct Case {
        const char* what;
        std::vector<std::string> prefs;
        double dt;
        long long frames;
        const char* shown;
        int gameTime;
    };
    const Case cases[] = {
        {"freeplay at 125.3 s", {}, 0.1, 1253, "02 : 06", 125},
        {"freeplay at 0.4 s", {}, 0.02, 20, "00 : 01", 0},
        {"career with no time: just below 0", career(0, 100), 0.02, 10, "00 : 00", 0},
        {"career at -5.3 s", career(-5, 100), 0.3, 1, "00 : -05", -5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Outcome r = runShift(k.prefs, k.frames, k.dt);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.object("TimeText")["text"], k.shown);
        EXPECT_EQ(r.dump["statics"]["MainGameController.gameTime"], k.gameTime);
    }
}

TEST(ShiftController, FreeplayFromAnEmptyStoreShowsGoalAndMoneyAndNeverEnds) {
    Outcome r = runShift({}, 2990);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto& s = r.dump["statics"];
    EXPECT_EQ(s["MainGameController.gameMode"], "FREEPLAY");
    EXPECT_EQ(s["MainGameController.canUseCandy"], true);
    EXPECT_EQ(s["MainGameController.gameIsFinished"], false);
    EXPECT_EQ(s["MainGameController.maxSlotState"], 6);
    EXPECT_EQ(s["MainGameController.gameTime"], 59);
    EXPECT_EQ(r.object("MoneyText")["text"], "$0");
    EXPECT_EQ(r.object("MissionText")["text"], "$" + std::to_string(s["MainGameController.requiredBalance"].get<int>()));
    EXPECT_EQ(r.object("EndGamePanel")["active"], false);
    EXPECT_EQ(r.object("End-Next")["active"], false);
    EXPECT_FALSE(r.prefs("PlayerMoney").is_number());
    // Shop items not bought: none of the extra kitchen objects shows.
    for (const char* item : {"ExtraItem-Condiments", "ExtraItem-Radio", "ExtraItem-NeonSign"})
        EXPECT_EQ(r.object(item)["active"], false) << item;
}

TEST(ShiftController, ShowsOnlyTheExtraItemsBought) {
    Outcome r = runShift({"--pref", "shopItem-1=1", "--pref", "shopItem-2=0"}, 5);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.object("ExtraItem-Condiments")["active"], true);
    EXPECT_EQ(r.object("ExtraItem-Radio")["active"], false);
    EXPECT_EQ(r.object("ExtraItem-NeonSign")["active"], false);
}

TEST(ShiftController, CustomersComeEveryElevenSecondsWhileASeatIsFree) {
    // Stepped here so that every frame's free seats can be seen. At 0.25 s a frame: the first
    // customer may come 2 s (8 frames) after the first frame, the next 11 s (44 frames) after
    // the last, each one frame after its wait ends, and only into a seat free at that moment.
    // Each customer gets a candy when it runs low, so that the seats fill up now and then.
    Shift shift({}, {});
    std::set<int> calmed;
    std::vector<long long> created;
    std::vector<bool> seatFreeAfter;  // per frame: a seat was free after it
    std::set<int> seen;
    std::set<std::string> productNames;
    int withSide = 0;
    for (int f = 0; f < 4000; ++f) {
        const size_t logBefore = shift.engine().log().lines().size();
        shift.step();
        const auto& seats = shift.controller().availableSeatForCustomers;
        seatFreeAfter.push_back(std::find(seats.begin(), seats.end(), true) != seats.end());
        for (CustomerController* c : shift.customers()) {
            if (c->isOnSeat && c->currentCustomerPatience < 3 && calmed.insert(c->gameObject().id()).second)
                c->receiveCandy();
            if (!seen.insert(c->gameObject().id()).second) continue;
            created.push_back(f);
            // Its two lines name what it really ordered.
            const auto& lines = shift.engine().log().lines();
            ASSERT_GE(lines.size(), logBefore + 1);
            const std::string product = c->availableProducts[c->customerNeeds]->root->name();
            productNames.insert(product);
            EXPECT_EQ(lines[logBefore].frame, f);
            EXPECT_EQ(lines[logBefore].text, c->customerName + " would like a " + product + " and can wait for " +
                                                 eng::formatReal(c->customerPatience) + " seconds");
            if (c->customerSideReq != -1) {
                ++withSide;
                ASSERT_GE(lines.size(), logBefore + 2);
                EXPECT_EQ(lines[logBefore + 1].text,
                          c->customerName + " also likes a " + c->availableSideReqs[c->customerSideReq]->root->name());
            } else {
                EXPECT_EQ(lines.size(), logBefore + 1);
            }
            EXPECT_EQ(c->gameObject().name(), c->customerName);
        }
    }
    ASSERT_GT(created.size(), 20u);
    EXPECT_EQ(created[0], 9);
    int afterDelay = 0, afterSeatFreed = 0;
    for (size_t i = 1; i < created.size(); ++i) {
        long long expect = created[i - 1] + 45;
        while (!seatFreeAfter[expect - 1]) ++expect;
        EXPECT_EQ(created[i], expect) << "customer " << i;
        ++(created[i] == created[i - 1] + 45 ? afterDelay : afterSeatFreed);
    }
    EXPECT_GT(afterDelay, 0);
    EXPECT_GT(afterSeatFreed, 0) << "the run never had all seats taken when a wait ended";
    EXPECT_GT(productNames.size(), 4u);
    EXPECT_GT(withSide, 0);
    EXPECT_LT(withSide, static_cast<int>(created.size()));
}

TEST(ShiftController, CareerLostWhenTimeRunsOutBelowTheGoal) {
    // 3 s on the clock at 0.25 s a frame: gameTime first reads 0 at 2.25 s (frame 8).
    std::vector<std::string> prefs = career(3, 500);
    for (std::string p : {"careerLevelID=1", "careerPrize=300", "PlayerMoney=40"}) {
        prefs.push_back("--pref");
        prefs.push_back(p);
    }
    for (long long frames : {12LL, 30LL}) {
        SCOPED_TRACE(frames);
        Outcome r = runShift(prefs, frames, 0.25);
        ASSERT_EQ(r.status, 0) << r.err;
        auto lost = r.lines("Time is up! You have failed :(");
        ASSERT_EQ(lost.size(), 1u);
        EXPECT_EQ(lost[0].frame, 8);
        EXPECT_TRUE(r.lines("Wow").empty());
        EXPECT_EQ(r.dump["statics"]["MainGameController.gameIsFinished"], true);
        EXPECT_EQ(r.object("TimeText")["text"], "00 : 01") << "the clock stops where it was";
        EXPECT_EQ(r.object("EndGamePanel")["active"], true);
        EXPECT_EQ(r.object("EndGameStatus")["renderer"]["texture"], "shift-lost");
        EXPECT_EQ(r.object("End-Next")["active"], false);
        // The time-up sound at once, the lose sound 2 s later.
        EXPECT_EQ(r.object("GameController")["audio"]["clip"], frames == 12 ? "shift-time-end" : "shift-lose");
        EXPECT_EQ(r.prefs("PlayerMoney"), 40);
        EXPECT_FALSE(r.prefs("userLevelAdvance").is_number());
        // A decided shift seats nobody new.
        EXPECT_TRUE(r.lines("Customer_").empty());
    }
}

TEST(ShiftController, CareerWonWhenTheGoalIsReachedWithTimeLeft) {
    struct Case {
        int advance, level, advanceAfter;
    };
    // Winning the newest open level opens the next; replaying an older one only pays the prize.
    const Case cases[] = {{2, 3, 3}, {5, 3, 5}, {0, 1, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.advance);
        Shift shift({{"careerAvailableTime", 120}, {"careerGoalBallance", 20}, {"careerLevelID", k.level},
                     {"userLevelAdvance", k.advance}, {"careerPrize", 250}, {"PlayerMoney", 100},
                     {"availableProducts", 2}, {"careerProduct_0", 2}, {"careerProduct_1", 5}, {"canUseCandy", 0}},
                    {{"gameMode", "CAREER"}});
        shift.step();
        EXPECT_FALSE(MainGameController::canUseCandy);
        EXPECT_EQ(shift.named("MissionText")->text()->text, "$20");
        while (shift.customers().empty() || !shift.customers()[0]->isOnSeat) shift.step();
        CustomerController& c = *shift.customers()[0];
        EXPECT_TRUE(c.customerNeeds == 1 || c.customerNeeds == 4) << "orders one of the level's products";
        Shift::serve(c);
        shift.step(3);
        const long long won = shift.frameOf("Wow, You beat the level! :)");
        EXPECT_GT(won, 0);
        EXPECT_TRUE(MainGameController::gameIsFinished);
        EXPECT_EQ(shift.engine().prefs().getInt("PlayerMoney"), 350);
        EXPECT_EQ(shift.engine().prefs().getInt("userLevelAdvance"), k.advanceAfter);
        EXPECT_TRUE(shift.named("EndGamePanel")->activeSelf());
        EXPECT_TRUE(shift.named("End-Next")->activeSelf());
        EXPECT_EQ(shift.named("EndGameStatus")->renderer()->material.texture->name, "shift-won");
        EXPECT_EQ(shift.named("GameController")->audio()->clip->name, "shift-win");
        // Decided once: the money made stays the shift's own, and the clock stops.
        const std::string clock = shift.named("TimeText")->text()->text;
        shift.step(20);
        EXPECT_EQ(shift.named("TimeText")->text()->text, clock);
        EXPECT_EQ(shift.engine().prefs().getInt("PlayerMoney"), 350);
    }
}

TEST(ShiftController, CareerGoalReachedAsTheTimeRunsOutIsAWin) {
    // 20 s at 0.25 s a frame: frame 75 ends at 19 s (gameTime 1), frame 76 at 19.25 s is the
    // first in which gameTime reads 0 while the clock still shows 00 : 01. The payment lands
    // just before the win test of frame 76.
    Shift shift({{"careerAvailableTime", 20}, {"careerGoalBallance", 20}, {"careerLevelID", 1},
                 {"careerPrize", 100}, {"availableProducts", 1}, {"careerProduct_0", 1}},
                {{"gameMode", "CAREER"}});
    while (shift.customers().empty() || !shift.customers()[0]->isOnSeat) shift.step();
    CustomerController& c = *shift.customers()[0];
    // With a side request the customer settles after all components, a frame later.
    shift.step(static_cast<int>((c.customerSideReq == -1 ? 76 : 75) - shift.frame()));
    EXPECT_EQ(MainGameController::gameTime, 1);
    Shift::serve(c);
    shift.step();
    EXPECT_EQ(shift.frameOf("Wow, You beat the level! :)"), 76);
    EXPECT_EQ(shift.frameOf("Time is up! You have failed :("), -1);
    EXPECT_EQ(MainGameController::gameTime, 0);
    EXPECT_TRUE(MainGameController::gameIsFinished);
    EXPECT_EQ(shift.named("TimeText")->text()->text, "00 : 01");
    EXPECT_EQ(shift.engine().prefs().getInt("PlayerMoney"), 100);
    EXPECT_EQ(shift.engine().prefs().getInt("userLevelAdvance"), 1);
}

TEST(ShiftController, FreeplayGoalIsCheeredEveryFrameButTheShiftGoesOn) {
    Shift shift({}, {{"gameMode", "FREEPLAY"}});
    while (shift.customers().empty() || !shift.customers()[0]->isOnSeat) shift.step();
    // Freeplay's goal comes from the scene; one customer will not reach it.
    EXPECT_EQ(MainGameController::requiredBalance, shift.controller().freeplayGoalBallance);
    const std::string cheer = "Wow, You beat the goal in freeplay mode. But You can continue... :)";
    MainGameController::totalMoneyMade = MainGameController::requiredBalance - 1;
    shift.step(4);
    EXPECT_EQ(shift.frameOf(cheer), -1);
    // Exactly the goal is enough.
    MainGameController::totalMoneyMade = MainGameController::requiredBalance;
    shift.step();
    EXPECT_EQ(shift.frameOf(cheer), shift.frame() - 1);
    Shift::serve(*shift.customers()[0]);
    shift.step(5);
    int cheers = 0;
    for (const auto& l : shift.engine().log().lines())
        cheers += l.text == cheer;
    EXPECT_GE(cheers, 6);
    EXPECT_FALSE(MainGameController::gameIsFinished);
    EXPECT_EQ(shift.named("GameController")->audio()->clip->name, "shift-win");
    EXPECT_FALSE(shift.named("EndGamePanel")->activeSelf());
}

TEST(ShiftController, CareerCustomersOrderOnlyTheLevelsProducts) {
    // An entry that names no product is passed over: customers draw among the level's valid
    // entries. Only a level without a single usable product sends them to the whole menu, and
    // they say so.
    struct Case {
        const char* what;
        std::vector<std::string> prefs;
        std::set<std::string> allowed;  // empty: any product
        bool fallback;
    };
    const Case cases[] = {
        {"two listed products", {"--pref", "availableProducts=2", "--pref", "careerProduct_0=3", "--pref", "careerProduct_1=6",
                                 "--pref", "careerProduct_2=1"},
         {"Garden Burger", "Deluxe Burger"}, false},
        // Seed 4 draws the bad entry for several customers.
        {"one listed entry invalid", {"--seed", "4", "--pref", "availableProducts=2", "--pref", "careerProduct_0=3",
                                      "--pref", "careerProduct_1=9"},
         {"Garden Burger"}, false},
        {"no product listed", {"--pref", "availableProducts=0"}, {}, true},
        {"listed product missing", {"--pref", "availableProducts=1"}, {}, true},
        {"listed product out of range", {"--pref", "availableProducts=1", "--pref", "careerProduct_0=99"}, {}, true},
        {"every listed entry invalid", {"--pref", "availableProducts=2", "--pref", "careerProduct_0=0", "--pref", "careerProduct_1=9"},
         {}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto prefs = career(600, 100000);
        prefs.insert(prefs.end(), k.prefs.begin(), k.prefs.end());
        Outcome r = runShift(prefs, 3000);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto orders = r.lines("Customer_");
        int wants = 0;
        for (const auto& l : orders) {
            const auto at = l.text.find(" would like a ");
            if (at == std::string::npos) continue;
            ++wants;
            const std::string product = l.text.substr(at + 14, l.text.find(" and can wait") - at - 14);
            if (!k.allowed.empty()) {
                EXPECT_TRUE(k.allowed.count(product)) << product;
            }
        }
        EXPECT_GE(wants, 4);
        int fallbacks = 0;
        for (const auto& l : orders) fallbacks += l.text.find(" has no valid career product (") != std::string::npos;
        EXPECT_EQ(fallbacks, k.fallback ? wants : 0);
    }
}

TEST(ShiftController, ReloadAfterACareerWinStartsTheLevelAfresh) {
    Shift shift({{"careerAvailableTime", 120}, {"careerGoalBallance", 20}, {"careerLevelID", 1},
                 {"careerPrize", 250}, {"availableProducts", 1}, {"careerProduct_0", 1}},
                {{"gameMode", "CAREER"}});
    while (shift.customers().empty() || !shift.customers()[0]->isOnSeat) shift.step();
    Shift::serve(*shift.customers()[0]);
    shift.step(3);
    ASSERT_TRUE(MainGameController::gameIsFinished);
    ASSERT_TRUE(shift.named("End-Next")->activeSelf());

    // What the end-of-shift restart does: load the shift screen again.
    shift.engine().loadScreen("Game-qv");
    shift.step(2);  // the rest of this frame, then the new screen's first frame
    const long long first = shift.frame();
    EXPECT_FALSE(MainGameController::gameIsFinished);
    EXPECT_EQ(MainGameController::totalMoneyMade, 0);
    EXPECT_EQ(MainGameController::deliveryQueueItems, 0);
    EXPECT_TRUE(MainGameController::deliveryQueueItemsContent.empty());
    EXPECT_FALSE(shift.named("EndGamePanel")->activeSelf());
    EXPECT_FALSE(shift.named("End-Next")->activeSelf());
    EXPECT_EQ(shift.named("MoneyText")->text()->text, "$0");
    EXPECT_EQ(shift.named("TimeText")->text()->text, "02 : 00");
    EXPECT_TRUE(shift.customers().empty());
    // The clock runs again and the level is not won a second time.
    shift.step(40);
    EXPECT_EQ(MainGameController::gameTime, 109);
    EXPECT_FALSE(MainGameController::gameIsFinished);
    int wins = 0;
    for (const auto& l : shift.engine().log().lines()) wins += l.text == "Wow, You beat the level! :)";
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(shift.engine().prefs().getInt("PlayerMoney"), 250);
    EXPECT_GT(shift.frame(), first);
}
