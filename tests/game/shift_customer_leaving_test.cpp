// A customer's patience on the real shift screen, the candy that refills it, and the way out:
// the bar and the bubble pop away, the mood stays, the seat is free once past the right edge.
#include <gtest/gtest.h>

#include "game/shift/CustomerController.h"
#include "game/shift/MainGameController.h"
#include "tests/game/CustomerTestSupport.h"
#include "tests/game/GameTestSupport.h"

using customer_test::clipOf;
using game::CustomerController;
using game::MainGameController;
using game_test::Shift;

// The candy restores patience and bar inside the call, so those are checked before stepping. Mood
// and sound are read after one more frame.
TEST(ShiftCustomer, CandyRefillsPatienceAndTheBar) {
    Shift shift;
    CustomerController* c = shift.waitSeated(false);
    ASSERT_NE(c, nullptr);
    eng::GameObject* bar = c->patienceBarFG;
    // Taken before the patience runs down: the bar shrinks in x later, and these are the values
    // the candy has to bring back.
    const eng::Vec3 fullScale = bar->localScale(), fullPos = bar->localPosition();
    shift.runUntil(shift.now() + c->customerPatience * 0.75);
    EXPECT_EQ(c->moodIndex, 1) << "impatient at a quarter of the patience";
    // About a quarter of the bar is left, so 0.3 leaves room for a frame more or less.
    EXPECT_LT(bar->localScale().x, 0.3);
    EXPECT_LT(bar->position().y, c->gameObject().position().y);

    c->receiveCandy();
    EXPECT_EQ(c->currentCustomerPatience, c->customerPatience);
    EXPECT_EQ(bar->localScale().x, 1);
    EXPECT_EQ(bar->localScale().y, fullScale.y);
    EXPECT_EQ(bar->localPosition().x, fullPos.x);
    shift.step();
    EXPECT_EQ(c->moodIndex, 0);
    EXPECT_EQ(clipOf(*c)->name, "shift-something-good");
}

TEST(ShiftCustomer, LeavingCustomerFreesItsSeatOncePastTheRightEdge) {
    enum How { PatienceOut, Angry, Paid };
    struct Case {
        const char* what;
        How how;
    };
    const Case cases[] = {{"patience ran out", PatienceOut}, {"wrong order", Angry}, {"paid", Paid}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Shift shift;
        CustomerController* c = shift.waitSeated(false);
        ASSERT_NE(c, nullptr);
        // Copied now because the customer is destroyed during the loop. After that c may no longer
        // be read, and only the id and the seat number can still be asked about.
        const int id = c->gameObject().id(), seat = c->mySeat;
        const double stride = c->speed * 0.25;  // the last step before the edge
        const int before = MainGameController::totalMoneyMade;
        // An empty plate is a wrong order. For the patience case nothing is handed over, and the
        // loop below waits until it runs out.
        if (k.how == Angry) c->receiveOrder({});
        if (k.how == Paid) c->receiveOrder(c->productIngredientsIDs);

        double lastX = 0;
        int frames = 0;
        // Each round asks alive(id) before it touches c. The cap of 2000 frames ends the wait for
        // a customer that stays, which the assertion after the loop then reports.
        while (shift.alive(id) && frames++ < 2000) {
            EXPECT_FALSE(shift.controller().availableSeatForCustomers[seat]) << "seat freed while still here";
            lastX = c->gameObject().position().x;
            if (k.how == PatienceOut && c->isLeaving) {
                EXPECT_FALSE(c->patienceBarFG->renderer()->visible);
                EXPECT_LE(c->currentCustomerPatience, 0);
            }
            shift.step();
        }
        ASSERT_FALSE(shift.alive(id));
        EXPECT_TRUE(shift.controller().availableSeatForCustomers[seat]);
        EXPECT_LT(lastX, 10);
        // lastX is the place seen one step before the customer vanished, so it is at most one
        // stride short of 10. At speed 3 a 0.25 s frame covers 0.75, which allows 9.25 up to 10.
        EXPECT_GE(lastX, 10 - stride - 1e-9);
        if (k.how == Paid) {
            EXPECT_GT(MainGameController::totalMoneyMade, before);
        } else {
            EXPECT_EQ(MainGameController::totalMoneyMade, before);
        }
    }
}

TEST(ShiftCustomer, LeavingPopsBarAndBubbleAwayAndKeepsTheMood) {
    for (int mood : {1, 2, 3}) {
        SCOPED_TRACE(mood);
        Shift shift;
        CustomerController* c = shift.waitSeated(false);
        ASSERT_NE(c, nullptr);
        if (mood == 2) c->receiveOrder(c->productIngredientsIDs);
        if (mood == 3) c->receiveOrder({0});
        // Moods 2 and 3 are already leaving because of the order just received, so only mood 1 has
        // to sit out its patience here.
        for (int i = 0; mood == 1 && !c->isLeaving && i < 1000; ++i) shift.step();
        ASSERT_TRUE(c->isLeaving);
        const double began = shift.now();
        const double seatX = c->gameObject().position().x;
        // The bar pops and shrinks away first, then the bubble; the walk begins 0.7 s in.
        shift.runUntil(began + 0.75);
        EXPECT_FALSE(c->patienceBarBG->activeSelf());
        EXPECT_FALSE(c->patienceBarFG->activeInHierarchy()) << "the bar's fill goes with its frame";
        EXPECT_TRUE(c->requestBubble->activeSelf());
        EXPECT_EQ(c->gameObject().position().x, seatX) << "stands still while the bar and bubble pop";
        shift.runUntil(began + 1.5);
        EXPECT_FALSE(c->requestBubble->activeSelf());
        EXPECT_GT(c->gameObject().position().x, seatX);
        EXPECT_EQ(c->moodIndex, mood);
    }
}
