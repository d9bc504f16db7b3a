// Whom the kitchen hands a thing let go over the customers: a customer walking in past a seated
// one used to take the seated one's plate, drink or candy (and leave angry at a wrong plate),
// so the seated one lost its order.
#include <gtest/gtest.h>

#include <string>

#include "engine/InputScript.h"
#include "game/shift/CustomerController.h"
#include "game/shift/MainGameController.h"
#include "tests/game/GameTestSupport.h"

using game::CustomerController;
using game::MainGameController;
using game_test::Shift;

namespace {

enum class Thing { Plate, Soda, Candy };

TEST(ShiftDelivery, ASeatedCustomerTakesWhatIsLetGoOverItBeforeOneWalkingPast) {
    struct Case {
        const char* what;
        Thing thing;
        const char* from;  // where the drag starts
    } cases[] = {
        {"plate", Thing::Plate, "@ServingPlate"},
        {"soda", Thing::Soda, "@Dispenser-Soda"},
        {"candy", Thing::Candy, "@CandyIcon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shift shift({}, {}, 0.1);
        // A soda goes only to customers who want a side request; the seated one wants a soda.
        const bool side = c.thing == Thing::Soda;
        CustomerController* seated = shift.waitFor([&](const CustomerController& k) {
            return k.isOnSeat && !k.isLeaving && (side ? k.customerSideReq == 0 : k.customerSideReq == -1);
        }, 4000);
        ASSERT_NE(seated, nullptr);
        CustomerController* walker = shift.waitFor([&](const CustomerController& k) {
            return !k.isOnSeat && !k.isLeaving && (!side || k.customerSideReq != -1);
        }, 4000);
        ASSERT_NE(walker, nullptr);
        // It walks on past the seated one, a step behind it all the while.
        walker->destination.x = 100;
        if (c.thing == Thing::Candy) seated->currentCustomerPatience = 1;
        const double patience = walker->currentCustomerPatience;
        if (c.thing == Thing::Plate) {
            MainGameController::deliveryQueueItemsContent = seated->productIngredientsIDs;
            MainGameController::deliveryQueueItems = static_cast<int>(seated->productIngredientsIDs.size());
        }
        const long long at = shift.frame() + 1;
        shift.engine().setInputScript(eng::InputScript::parse(
            std::to_string(at) + " drag " + c.from + " @" + seated->customerName + " 6\n", "drop.txt"));
        for (int i = 0; i < 12; ++i) {
            walker->gameObject().setPosition(seated->gameObject().position() + eng::Vec3{-0.3, 0, 0});
            shift.step();
        }

        EXPECT_FALSE(walker->isLeaving) << "the walker took it";
        EXPECT_EQ(walker->currentCustomerPatience, patience);
        switch (c.thing) {
            case Thing::Plate: EXPECT_TRUE(seated->isLeaving) << "the seated one was not served"; break;
            case Thing::Soda: EXPECT_TRUE(seated->sideRequestIsFulfilled); break;
            case Thing::Candy: EXPECT_GT(seated->currentCustomerPatience, 1); break;
        }
    }
}

}  // namespace
