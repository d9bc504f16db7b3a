// Customers on the real shift screen, stepped in this process: the kitchen's calls
// (receiveOrder, receiveSideRequest, receiveCandy) are made on a customer found in the scene,
// exactly as the plate, a side request and a candy make them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "game/kitchen/ProductMover.h"
#include "game/kitchen/SideRequestMover.h"
#include "game/shift/CustomerController.h"
#include "game/shift/MainGameController.h"
#include "game/shift/ProductManager.h"
#include "game/shift/TextMeshController.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/TestSupport.h"

using game::CustomerController;
using game::MainGameController;
using game_test::Json;
using game_test::Shift;

namespace {

// The price is looked up through the template the customer chose, not written into the tests, so
// the expected pay holds for any product and follows a change of price in the content.
int priceOf(const CustomerController& c) {
    return c.availableProducts[c.customerNeeds]->root->getComponent<game::ProductManager>()->price;
}

// Gives the clip currently set on the customer's audio source. Tests compare its name, which tells
// them the last sound chosen without anything having to be audible.
const eng::AudioClip* clipOf(const CustomerController& c) { return c.gameObject().audio()->clip; }

// Compares with a small tolerance, because the positions are sums of offsets and parent transforms
// and need not be equal to the last bit.
void expectAt(const eng::Vec3& got, const eng::Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-6);
    EXPECT_NEAR(got.y, want.y, 1e-6);
    EXPECT_NEAR(got.z, want.z, 1e-6);
}

// Returns a reference into the template, so it is good only as long as the template is loaded.
const std::string& materialOf(const eng::Template* tpl) { return tpl->root->renderer()->material.name; }

// A copy of the game's content whose customer templates carry other values.
struct CustomerContent {
    // Root of the private copy, handed to Shift as its content directory. The object owns it and
    // deletes it at its end, so it has to be declared before the Shift that uses it and thereby
    // outlive it.
    std::string dir;
    // `fields` holds just the values to change. The whole content is copied first and the edits
    // are made in the copy, so the real content stays as it is for the other tests.
    explicit CustomerContent(const Json& fields) {
        dir = testing_support::makeTempDir("tav-customers");
        std::filesystem::copy(GAME_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
        for (const auto& entry : std::filesystem::directory_iterator(dir + "/templates")) {
            const std::string path = entry.path().string();
            // rfind with position 0 can match only at the very start, so this keeps the names that
            // begin with "customer-" and skips the rest, including a name that has the word
            // further in.
            if (entry.path().filename().string().rfind("customer-", 0) != 0) continue;
            Json t = Json::parse(testing_support::readFile(path));
            // Taken by reference so that the change lands in t, which is written back below.
            // update replaces the given keys, adds new ones and leaves the template's other fields
            // alone.
            for (auto& c : t["object"]["components"])
                if (c["type"] == "CustomerController") c["fields"].update(fields);
            testing_support::writeFile(path, t.dump(2));
        }
    }
    ~CustomerContent() {
        // With an error code remove_all reports a failure there instead of throwing, which would
        // end the program from inside a destructor. A directory that cannot be removed is left
        // behind without failing the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

TEST(ShiftCustomer, PlateMustHoldTheProductsIdsInOrder) {
    struct Case {
        const char* plate;
        std::function<std::vector<int>(std::vector<int>)> make;
        bool right;
    };
    // Each plate is made from the customer's own ids, so no product has to be known here. Rotating
    // and dropping need at least one id, and the rotated plate is a wrong one only if the product
    // has two different ids.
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
        // The total is static and not tied to one customer, so the test looks at the change since
        // here and not at the absolute sum.
        const int before = MainGameController::totalMoneyMade;
        c->receiveOrder(k.make(c->productIngredientsIDs));
        shift.step();
        EXPECT_EQ(shift.linesWith(k.right ? "Order is correct." : "Order is not correct."), 1);
        EXPECT_TRUE(c->isLeaving);
        EXPECT_EQ(c->moodIndex, k.right ? 2 : 3);
        // The mood number also picks the picture: 2 after a right plate, 3 after a wrong one.
        // Checking the material shows that the new mood has reached the renderer and not just the
        // field.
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
        int rounded, bonus;
    };
    // The halves tell the rounding rules apart: 2.5 has to give 2 and 3.5 has to give 4, which
    // neither rounding up nor cutting off does for both. Below zero the result lowers the pay
    // under the price, by 2 for -2.5.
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
        const double due = c->creationTime + c->customerPatience - k.left;
        // Without the refill a customer this late would already be walking off and the order would
        // come to nothing. The pay still counts from creationTime, which the candy leaves alone,
        // so the negative amounts remain.
        if (k.left < 1) {
            shift.runUntil(c->creationTime + c->customerPatience - 2);
            c->receiveCandy();
            EXPECT_EQ(shift.lastLine(), c->customerName + " received a candy!");
        }
        shift.runUntil(due);
        // A customer that left early would make the pay below meaningless, so the case stops here.
        ASSERT_FALSE(c->isLeaving);
        const int before = MainGameController::totalMoneyMade;
        c->receiveOrder(c->productIngredientsIDs);

        const int money = k.rounded + k.bonus + priceOf(*c);
        // The booked sum, the logged sum and, a frame later, the text on screen must all show the
        // same amount, so a difference in just one of them is caught.
        EXPECT_EQ(MainGameController::totalMoneyMade - before, money);
        EXPECT_EQ(shift.lastLine(), "FinalMoney: " + std::to_string(money));
        shift.step();
        int texts = 0;
        // Needs the controller as well as the exact text, so other labels that happen to show the
        // same amount are not counted. Exactly one is expected, as the customer pays once.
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
        // Ids are one higher than the index: index 1 is wish 2, so the wrong one is 1, and the log
        // line then reads ID 0 against original 1.
        const int wish = c->customerSideReq + 1;
        const int other = wish == 1 ? 2 : 1;
        const int before = MainGameController::totalMoneyMade;

        auto giveProduct = [&] {
            c->receiveOrder(c->productIngredientsIDs);
            // This holds in either order of serving. Even when the side request came first, the
            // call ends with the verdict and the pay follows in the next frame, so money is not
            // checked until after the step.
            EXPECT_EQ(shift.lastLine(), "Order is correct.");
            EXPECT_TRUE(c->mainOrderIsFulfilled);
            EXPECT_FALSE(c->productImage->renderer()->visible);
            for (eng::GameObject* icon : c->helperIngredients) EXPECT_FALSE(icon->renderer()->visible);
            EXPECT_EQ(clipOf(*c)->name, "shift-something-good");
        };
        auto giveSide = [&](int id) {
            c->receiveSideRequest(id);
            // A wrong id is not checked here, since its effect shows in the mood after the next
            // frame.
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
    for (int id : {1, 2}) {
        Shift shift;
        // false asks for a customer without a side request, whose customerSideReq is -1. A fresh
        // shift is needed for each id, because the first refusal already sends the customer away.
        CustomerController* c = shift.waitSeated(false);
        ASSERT_NE(c, nullptr);
        c->receiveSideRequest(id);
        EXPECT_EQ(shift.lastLine(), "Order is not correct.");
        shift.step();
        EXPECT_EQ(c->moodIndex, 3);
        EXPECT_TRUE(c->isLeaving);
    }
}

TEST(ShiftCustomer, CandyRefillsPatienceAndTheBar) {
    Shift shift;
    CustomerController* c = shift.waitSeated(false);
    ASSERT_NE(c, nullptr);
    eng::GameObject* bar = c->patienceBarFG;
    const eng::Vec3 fullScale = bar->localScale(), fullPos = bar->localPosition();
    // Measured from the moment it was seen on its seat, since the patience starts there and not at
    // the door. With a patience of 40 this waits 30 s and leaves about a quarter.
    shift.runUntil(shift.now() + c->customerPatience * 0.75);
    EXPECT_EQ(c->moodIndex, 1) << "impatient at a quarter of the patience";
    EXPECT_LT(bar->localScale().x, 0.3);
    EXPECT_LT(bar->position().y, c->gameObject().position().y);

    // No frame runs between the candy and the next four checks, so they see what the call itself
    // wrote and not a bar redrawn by the update.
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
        // Both are read while the customer exists. The loop below ends with its removal, and the
        // seat is checked after that.
        const int id = c->gameObject().id(), seat = c->mySeat;
        const double stride = c->speed * 0.25;  // the last step before the edge
        const int before = MainGameController::totalMoneyMade;
        if (k.how == Angry) c->receiveOrder({});
        if (k.how == Paid) c->receiveOrder(c->productIngredientsIDs);

        double lastX = 0;
        int frames = 0;
        while (shift.alive(id) && frames++ < 2000) {
            // The seat is checked in every frame of the walk, not just at the end: a seat freed
            // too soon could be given to a newcomer while this customer still stands there.
            EXPECT_FALSE(shift.controller().availableSeatForCustomers[seat]) << "seat freed while still here";
            lastX = c->gameObject().position().x;
            // The bar's fill is hidden from the first frame of leaving, at a time when its
            // patience has reached zero or fallen slightly below, as a whole frame is taken off at
            // once.
            if (k.how == PatienceOut && c->isLeaving) {
                EXPECT_FALSE(c->patienceBarFG->renderer()->visible);
                EXPECT_LE(c->currentCustomerPatience, 0);
            }
            shift.step();
        }
        ASSERT_FALSE(shift.alive(id));
        EXPECT_TRUE(shift.controller().availableSeatForCustomers[seat]);
        EXPECT_LT(lastX, 10);
        // The edge is crossed within one step, so the last place seen can be up to a stride before
        // it. The tiny allowance covers rounding in the summed steps.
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
        // Mood 1 comes from waiting alone, so this loop runs just for it. The cap keeps a customer
        // that never loses patience from hanging the test, and the next assertion reports it.
        for (int i = 0; mood == 1 && !c->isLeaving && i < 1000; ++i) shift.step();
        ASSERT_TRUE(c->isLeaving);
        // Start of the way out, from which both later moments are counted. For moods 2 and 3 it is
        // the instant of the order, since leaving begins inside that call.
        const double began = shift.now();
        const double seatX = c->gameObject().position().x;
        // The bar pops and shrinks away first, then the bubble; the walk begins 0.7 s in.
        shift.runUntil(began + 0.75);
        EXPECT_FALSE(c->patienceBarBG->activeSelf());
        // Asked through the hierarchy because the fill is switched off by its inactive parent,
        // which its own active flag would not show.
        EXPECT_FALSE(c->patienceBarFG->activeInHierarchy()) << "the bar's fill goes with its frame";
        EXPECT_TRUE(c->requestBubble->activeSelf());
        EXPECT_EQ(c->gameObject().position().x, seatX) << "stands still while the bar and bubble pop";
        shift.runUntil(began + 1.5);
        EXPECT_FALSE(c->requestBubble->activeSelf());
        EXPECT_GT(c->gameObject().position().x, seatX);
        EXPECT_EQ(c->moodIndex, mood);
    }
}

TEST(ShiftCustomer, RequestBubbleHoldsThePictureTheIngredientIconsAndTheSideRequest) {
    // Checked on each customer as it sits down, until one without a side request and one with
    // each kind of side request have been seen.
    Shift shift;
    std::map<int, int> checked;  // side request index (-1: none) -> customers checked
    std::set<int> seen;
    // Three keys are awaited: -1, 0 and 1. The frame limit ends the search if one of them never
    // turns up, and the check after the loop then fails.
    for (int f = 0; f < 6000 && checked.size() < 3; ++f) {
        shift.step();
        for (CustomerController* c : shift.customers()) {
            // The order of the tests matters: insert runs last, so a customer is marked as seen
            // only once it sits. Marking it while it was still walking in would skip it for good.
            if (!c->isOnSeat || c->isLeaving || !seen.insert(c->gameObject().id()).second) continue;
            SCOPED_TRACE(c->customerName + " side request " + std::to_string(c->customerSideReq));
            ++checked[c->customerSideReq];
            EXPECT_TRUE(c->requestBubble->activeSelf());
            EXPECT_TRUE(c->patienceBarFG->activeSelf());
            EXPECT_TRUE(c->patienceBarBG->activeSelf());

            const eng::Template* product = c->availableProducts[c->customerNeeds];
            const auto* record = product->root->getComponent<game::ProductManager>();
            // The record's id list may be longer than the product needs. Only the first
            // totalIngredients entries belong to it, so with a total of 4 the customer must hold
            // exactly the first four.
            EXPECT_EQ(c->productIngredients, record->totalIngredients);
            EXPECT_EQ(c->productIngredientsIDs,
                      std::vector<int>(record->ingredientsIDs.begin(),
                                       record->ingredientsIDs.begin() + record->totalIngredients));

            // The picture sits on the anchor, raised when a side request shares the bubble.
            const bool side = c->customerSideReq != -1;
            const eng::Vec3 anchor = c->positionDummy->position();
            ASSERT_NE(c->productImage, nullptr);
            EXPECT_EQ(c->productImage->name(), "customerNeeds");
            EXPECT_EQ(c->productImage->parent(), c->requestBubble);
            EXPECT_EQ(c->productImage->renderer()->material.name, materialOf(product));
            EXPECT_TRUE(c->productImage->renderer()->visible);
            // With a side request the picture moves up by 0.4 and the request hangs 0.65 below the
            // anchor, so they are 1.05 apart. Alone, the picture stays right on the anchor.
            expectAt(c->productImage->position(), anchor + eng::Vec3{0, side ? 0.4 : 0, 0});

            ASSERT_EQ(static_cast<int>(c->helperIngredients.size()), c->productIngredients);
            for (int i = 0; i < c->productIngredients; ++i) {
                eng::GameObject* icon = c->helperIngredients[i];
                ASSERT_NE(icon, nullptr);
                EXPECT_EQ(icon->tag(), "ingIcon");
                EXPECT_EQ(icon->name(), "helperIngredient #" + std::to_string(i));
                EXPECT_EQ(icon->parent(), c->requestBubble);
                EXPECT_TRUE(icon->renderer()->visible);
                // Ingredient ids start at 1 and the template list at 0, so id 4 has to show the
                // material of entry 3.
                EXPECT_EQ(icon->renderer()->material.name,
                          materialOf(c->availableIngredients[c->productIngredientsIDs[i] - 1]));
                // The icon carries the mover of a kitchen ingredient, which has to be off for it
                // to stay a mere picture in the bubble.
                EXPECT_FALSE(icon->getComponent<game::ProductMover>()->enabled());
                expectAt(icon->position(), c->helperIngredientDummies[i]->position());
            }

            // Without a side request the pointer stays null, so the remaining checks, which read
            // through it, are skipped.
            if (!side) {
                EXPECT_EQ(c->sideReq, nullptr);
                continue;
            }
            ASSERT_NE(c->sideReq, nullptr);
            EXPECT_EQ(c->sideReq->parent(), c->requestBubble);
            expectAt(c->sideReq->position(), anchor + eng::Vec3{0, -0.65, 0});
            const eng::Template* wish = c->availableSideReqs[c->customerSideReq];
            const auto& looks = wish->root->getComponent<game::SideRequestMover>()->beforeAfterMat;
            // The processed look when the template has one, else the template's own.
            EXPECT_EQ(c->sideReq->renderer()->material.name, looks.size() > 1 ? looks[1]->name : materialOf(wish));
            EXPECT_FALSE(c->sideReq->getComponent<game::SideRequestMover>()->enabled());
        }
    }
    EXPECT_EQ(checked.size(), 3u) << "not every kind of request was seen";
}

TEST(ShiftCustomer, TemplateMayFixTheProductAndHideTheIngredientIcons) {
    // customerNeeds 5 is the sixth product, whatever the level lists.
    CustomerContent content(Json{{"customerNeeds", 5}, {"showProductIngredientHelpers", false}});
    // The level offers a single product, number 1, so a draw from its list could not give index 5;
    // the template's value has to win. The content directory must still exist while this shift
    // runs.
    Shift shift({{"careerAvailableTime", 600}, {"careerGoalBallance", 100000}, {"availableProducts", 1},
                 {"careerProduct_0", 1}},
                {{"gameMode", "CAREER"}}, 0.25, content.dir);
    CustomerController* c = shift.waitSeated(true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->customerNeeds, 5);
    EXPECT_EQ(shift.linesWith(c->customerName + " would like a " + c->availableProducts[5]->root->name() +
                              " and can wait for " + eng::formatReal(c->customerPatience) + " seconds"),
              1);
    ASSERT_EQ(static_cast<int>(c->helperIngredients.size()), c->productIngredients);
    // With no ingredients the loop below would check nothing and pass, so at least one is
    // required.
    ASSERT_GT(c->productIngredients, 0);
    for (eng::GameObject* icon : c->helperIngredients) {
        ASSERT_NE(icon, nullptr) << "the icons exist";
        // Hidden through the renderer while the object itself exists, so the list keeps one entry
        // per ingredient and code that walks it needs no special case.
        EXPECT_FALSE(icon->renderer()->visible);
    }
    EXPECT_TRUE(c->productImage->renderer()->visible);
    // This customer also wants a side request, so the right plate leaves it half served. The
    // picture goes, and the icons must not come back when the order is marked as done.
    c->receiveOrder(c->productIngredientsIDs);
    shift.step();
    EXPECT_FALSE(c->productImage->renderer()->visible);
    for (eng::GameObject* icon : c->helperIngredients) EXPECT_FALSE(icon->renderer()->visible);
}

TEST(ShiftCustomer, PlateNearTheCustomerOrItsBubbleMarksItCloseAndGrey) {
    struct Case {
        const char* where;
        std::function<eng::Vec3(const CustomerController&)> at;
        bool close;
    };
    // Places are worked out from the seated customer, as seat and bubble differ from run to run.
    // Both near offsets are 0.9, one sideways and one upwards, and the nearest far one is 1.1.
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
        // Set after the customer has sat down and before the one frame in which the distance is
        // measured.
        plate->setPosition(k.at(*c));
        shift.step();
        EXPECT_EQ(c->isCloseEnoughToDelivery, k.close);
        const eng::Color tint = c->gameObject().renderer()->material.color;
        // Half brightness in all three colour channels while the plate is near, full otherwise.
        // Alpha stays 1, so the customer is darkened and not faded.
        const double grey = k.close ? 0.5 : 1;
        EXPECT_EQ(tint.r, grey);
        EXPECT_EQ(tint.g, grey);
        EXPECT_EQ(tint.b, grey);
        EXPECT_EQ(tint.a, 1);
    }
}
