// What a customer on the real shift screen takes and pays for: the plate's products in order,
// the side request beside the product, the pay, and a plate near enough to be delivered.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "game/shift/CustomerController.h"
#include "game/shift/MainGameController.h"
#include "game/shift/ProductManager.h"
#include "game/shift/TextMeshController.h"
#include "tests/game/CustomerTestSupport.h"
#include "tests/game/GameTestSupport.h"

using customer_test::clipOf;
using game::CustomerController;
using game::MainGameController;
using game_test::Shift;

namespace {

// customerNeeds is a zero-based index into the customer's own product templates. Reading the price
// from that template keeps the expected pay right whichever product was drawn.
int priceOf(const CustomerController& c) {
    return c.availableProducts[c.customerNeeds]->root->getComponent<game::ProductManager>()->price;
}

}  // namespace

TEST(ShiftCustomer, PlateMustHoldTheProductsIdsInOrder) {
    struct Case {
        const char* plate;
        // Gets the wanted ids by value and returns the plate to serve, so a case fits whatever
        // product the customer drew. With ids 1, 4, 5, 7 the rotated plate is 4, 5, 7, 1 and the
        // overfull one is 1, 4, 5, 7, 7.
        std::function<std::vector<int>(std::vector<int>)> make;
        bool right;
    };
    // The rotated plate holds the same ids, so it is wrong only because order counts; this needs a
    // product with at least two different ids. The short and the long plate catch a comparison
    // that stops at the end of the shorter list.
    const Case cases[] = {
        {"same ids, same order", [](std::vector<int> v) { return v; }, true},
        {"same ids, rotated", [](std::vector<int> v) { std::rotate(v.begin(), v.begin() + 1, v.end()); return v; }, false},
        {"last one missing", [](std::vector<int> v) { v.pop_back(); return v; }, false},
        {"one too many", [](std::vector<int> v) { v.push_back(v.back()); return v; }, false},
        {"empty plate", [](std::vector<int>) { return std::vector<int>{}; }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.plate);
        Shift shift;
        CustomerController* c = shift.waitSeated(false);
        ASSERT_NE(c, nullptr);
        const int before = MainGameController::totalMoneyMade;
        c->receiveOrder(k.make(c->productIngredientsIDs));
        shift.step();
        // Counted after a further frame, so a second verdict on the same plate would show here as
        // well.
        EXPECT_EQ(shift.linesWith(k.right ? "Order is correct." : "Order is not correct."), 1);
        EXPECT_TRUE(c->isLeaving);
        EXPECT_EQ(c->moodIndex, k.right ? 2 : 3);
        EXPECT_EQ(c->gameObject().renderer()->material.name, c->customerMoods[k.right ? 2 : 3]->name);
        if (k.right) {
            EXPECT_GT(MainGameController::totalMoneyMade, before);
        } else {
            EXPECT_EQ(MainGameController::totalMoneyMade, before);
        }
        EXPECT_EQ(clipOf(*c)->name, k.right ? "shift-order-ok" : "shift-order-not-ok");
    }
}

TEST(ShiftCustomer, PayIsRoundedPatienceLeftPlusPricePlusShopBonus) {
    // `left` is the patience minus the time since the customer was created (walk-in included);
    // halves round to the even neighbour. A candy keeps the customer seated past its patience
    // but does not change what it pays.
    struct Case {
        double left;
        std::vector<std::pair<std::string, int>> prefs;
        // Written out by hand instead of being computed with the rounding under test. Each shop
        // item set to 1 adds 5, so items 1 and 3 give 10 and all three give 15; an item stored as
        // 0 adds nothing.
        int rounded, bonus;
    };
    const Case cases[] = {
        {17.5, {{"shopItem-1", 1}, {"shopItem-3", 1}}, 18, 10},
        {2.5, {{"shopItem-2", 1}}, 2, 5},
        {3.5, {{"shopItem-1", 1}, {"shopItem-2", 1}, {"shopItem-3", 1}}, 4, 15},
        {-2.5, {{"shopItem-2", 0}}, -2, 0},
        {-10, {}, -10, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(eng::formatReal(k.left));
        Shift shift(k.prefs);
        CustomerController* c = shift.waitSeated(false);
        ASSERT_NE(c, nullptr);
        // The moment at which exactly `left` seconds remain. With a patience of 30, 17.5 left
        // means 12.5 s after creation, and -10 means 40 s after it. One 0.25 s frame too late
        // would leave 17.25, which rounds to 17 instead of 18.
        const double due = c->creationTime + c->customerPatience - k.left;
        // Only the negative cases outlast the patience counted from creation. They get their candy
        // 2 s before that point, and for -10 the refill then has to carry the customer through 12
        // s.
        if (k.left < 1) {
            shift.runUntil(c->creationTime + c->customerPatience - 2);
            c->receiveCandy();
            EXPECT_EQ(shift.lastLine(), c->customerName + " received a candy!");
        }
        shift.runUntil(due);
        ASSERT_FALSE(c->isLeaving);
        const int before = MainGameController::totalMoneyMade;
        c->receiveOrder(c->productIngredientsIDs);

        const int money = k.rounded + k.bonus + priceOf(*c);
        EXPECT_EQ(MainGameController::totalMoneyMade - before, money);
        EXPECT_EQ(shift.lastLine(), "FinalMoney: " + std::to_string(money));
        // The pay is booked and logged inside receiveOrder, but the scene is searched for the
        // floating amount only after one more frame.
        shift.step();
        int texts = 0;
        for (eng::GameObject* o : shift.engine().scene().objects())
            if (o->getComponent<game::TextMeshController>() && o->text()->text == eng::prefixed("$", money)) ++texts;
        EXPECT_EQ(texts, 1);
    }
}

TEST(ShiftCustomer, SideRequestAndProductMustBothBeRight) {
    struct Case {
        const char* what;
        bool sideFirst;
        bool rightSide;
        bool pays;
    };
    const Case cases[] = {
        {"product, then the right side request", false, true, true},
        {"the right side request, then the product", true, true, true},
        {"product, then a wrong side request", false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Shift shift;
        CustomerController* c = shift.waitSeated(true);
        ASSERT_NE(c, nullptr);
        // customerSideReq is a zero-based index, receiveSideRequest takes ids from 1, and the log
        // prints both ids less one. Index 0 is therefore wish 1, logged as 0, and the other id is
        // 2.
        const int wish = c->customerSideReq + 1;
        const int other = wish == 1 ? 2 : 1;
        const int before = MainGameController::totalMoneyMade;

        // Right after the call the last line is still the verdict, with no FinalMoney line behind
        // it, even when the side request was met before. A customer with a side request settles in
        // the next frame, while one without pays inside receiveOrder.
        auto giveProduct = [&] {
            c->receiveOrder(c->productIngredientsIDs);
            EXPECT_EQ(shift.lastLine(), "Order is correct.");
            EXPECT_TRUE(c->mainOrderIsFulfilled);
            EXPECT_FALSE(c->productImage->renderer()->visible);
            for (eng::GameObject* icon : c->helperIngredients) EXPECT_FALSE(icon->renderer()->visible);
            EXPECT_EQ(clipOf(*c)->name, "shift-something-good");
        };
        auto giveSide = [&](int id) {
            c->receiveSideRequest(id);
            if (id == wish) {
                EXPECT_TRUE(c->sideRequestIsFulfilled);
                EXPECT_FALSE(c->sideReq->renderer()->visible);
            }
        };
        if (k.sideFirst) {
            giveSide(wish);
            EXPECT_EQ(MainGameController::totalMoneyMade, before) << "half served pays nothing";
            giveProduct();
        } else {
            giveProduct();
            EXPECT_EQ(MainGameController::totalMoneyMade, before) << "half served pays nothing";
            giveSide(k.rightSide ? wish : other);
        }
        EXPECT_EQ(shift.linesWith(c->customerName + " received a side-request, ID: " +
                                  std::to_string((k.rightSide ? wish : other) - 1) +
                                  " - Original request ID was: " + std::to_string(wish - 1)),
                  1);
        // Both wishes met: the customer settles after all components have run.
        shift.step();
        EXPECT_EQ(c->moodIndex, k.pays ? 2 : 3);
        EXPECT_TRUE(c->isLeaving);
        if (k.pays) {
            EXPECT_GT(MainGameController::totalMoneyMade, before);
        } else {
            EXPECT_EQ(MainGameController::totalMoneyMade, before);
        }
    }
}

TEST(ShiftCustomer, CustomerWithoutSideRequestRefusesAnySideRequest) {
    // Both ids are tried, because neither may pass as a match for a customer that asked for
    // nothing. The refusal is logged within the call.
    for (int id : {1, 2}) {
        Shift shift;
        CustomerController* c = shift.waitSeated(false);
        ASSERT_NE(c, nullptr);
        c->receiveSideRequest(id);
        EXPECT_EQ(shift.lastLine(), "Order is not correct.");
        shift.step();
        EXPECT_EQ(c->moodIndex, 3);
        EXPECT_TRUE(c->isLeaving);
    }
}

TEST(ShiftCustomer, PlateNearTheCustomerOrItsBubbleMarksItCloseAndGrey) {
    struct Case {
        const char* where;
        std::function<eng::Vec3(const CustomerController&)> at;
        bool close;
    };
    // An offset of 0.9 counts as near and 1.1 as too far, which pins the reach between the two.
    // The far plates are moved downwards and must be out of the bubble's reach too, since being
    // near either one is enough.
    const Case cases[] = {
        {"on the customer", [](const CustomerController& c) { return c.gameObject().position() + eng::Vec3{0.9, 0, 0}; }, true},
        {"on the bubble", [](const CustomerController& c) { return c.requestBubble->position() + eng::Vec3{0, 0.9, 0}; }, true},
        {"a little too far", [](const CustomerController& c) { return c.gameObject().position() + eng::Vec3{0, -1.1, 0}; }, false},
        {"on the counter", [](const CustomerController& c) { return c.gameObject().position() + eng::Vec3{0, -3, 0}; }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.where);
        Shift shift;
        CustomerController* c = shift.waitSeated(false);
        ASSERT_NE(c, nullptr);
        eng::GameObject* plate = shift.engine().scene().findWithTag("serverPlate");
        ASSERT_NE(plate, nullptr);
        plate->setPosition(k.at(*c));
        // The plate is placed directly, without a drag; flag and tint are read once a frame has
        // run with it there.
        shift.step();
        EXPECT_EQ(c->isCloseEnoughToDelivery, k.close);
        const eng::Color tint = c->gameObject().renderer()->material.color;
        const double grey = k.close ? 0.5 : 1;
        EXPECT_EQ(tint.r, grey);
        EXPECT_EQ(tint.g, grey);
        EXPECT_EQ(tint.b, grey);
        EXPECT_EQ(tint.a, 1);
    }
}
