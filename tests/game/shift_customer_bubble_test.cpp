// The request bubble of a customer on the real shift screen: the product's picture, the
// ingredient icons and the side request, and what a customer template may change about them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "game/kitchen/ProductMover.h"
#include "game/kitchen/SideRequestMover.h"
#include "game/shift/CustomerController.h"
#include "game/shift/ProductManager.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/TestSupport.h"

using game::CustomerController;
using game_test::Json;
using game_test::Shift;

namespace {

// Each axis gets its own check, so a failure names the axis that is off. The margin of 1e-6
// absorbs rounding in sums such as anchor plus offset.
void expectAt(const eng::Vec3& got, const eng::Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-6);
    EXPECT_NEAR(got.y, want.y, 1e-6);
    EXPECT_NEAR(got.z, want.z, 1e-6);
}

// Looks are compared by material name. The result refers to the name inside the template, so it is
// valid only as long as the template is, and the template's root must have a renderer.
const std::string& materialOf(const eng::Template* tpl) { return tpl->root->renderer()->material.name; }

// A copy of the game's content whose customer templates carry other values.
struct CustomerContent {
    std::string dir;
    // Copies the whole content directory first and patches only the copy, so the shared content
    // stays as it is for other tests.
    explicit CustomerContent(const Json& fields) {
        dir = testing_support::makeTempDir("tav-customers");
        std::filesystem::copy(GAME_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
        for (const auto& entry : std::filesystem::directory_iterator(dir + "/templates")) {
            const std::string path = entry.path().string();
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test: "customer-x.json" passes, "old-customer-x.json" is skipped.
            if (entry.path().filename().string().rfind("customer-", 0) != 0) continue;
            Json t = Json::parse(testing_support::readFile(path));
            // Taken by reference so that the update lands in t, which is written back below. The
            // update replaces the given fields and keeps the template's others.
            for (auto& c : t["object"]["components"])
                if (c["type"] == "CustomerController") c["fields"].update(fields);
            testing_support::writeFile(path, t.dump(2));
        }
    }
    // The error_code overload reports a failed removal without throwing, since an exception
    // leaving a destructor would end the test program.
    ~CustomerContent() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

TEST(ShiftCustomer, RequestBubbleHoldsThePictureTheIngredientIconsAndTheSideRequest) {
    // Checked on each customer as it sits down, until one without a side request and one with
    // each kind of side request have been seen.
    Shift shift;
    std::map<int, int> checked;  // side request index (-1: none) -> customers checked
    std::set<int> seen;
    // Three keys mean -1 and two different side requests. The frame limit stops a run that never
    // shows them all, and the check after the loop then fails.
    for (int f = 0; f < 6000 && checked.size() < 3; ++f) {
        shift.step();
        for (CustomerController* c : shift.customers()) {
            // The insert must come last: a customer still walking in is then not marked as seen
            // and gets its check in the frame it is seated.
            if (!c->isOnSeat || c->isLeaving || !seen.insert(c->gameObject().id()).second) continue;
            SCOPED_TRACE(c->customerName + " side request " + std::to_string(c->customerSideReq));
            ++checked[c->customerSideReq];
            EXPECT_TRUE(c->requestBubble->activeSelf());
            EXPECT_TRUE(c->patienceBarFG->activeSelf());
            EXPECT_TRUE(c->patienceBarBG->activeSelf());

            const eng::Template* product = c->availableProducts[c->customerNeeds];
            const auto* record = product->root->getComponent<game::ProductManager>();
            EXPECT_EQ(c->productIngredients, record->totalIngredients);
            // Only the first totalIngredients entries of the record count, so any further entries
            // in its list must not reach the customer.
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
            // With a side request the picture is 0.4 above the anchor and the side request 0.65
            // below it, 1.05 apart; alone, the picture sits exactly on the anchor.
            expectAt(c->productImage->position(), anchor + eng::Vec3{0, side ? 0.4 : 0, 0});

            // Stops the test on a wrong count, because the loop below indexes helperIngredients up
            // to productIngredients.
            ASSERT_EQ(static_cast<int>(c->helperIngredients.size()), c->productIngredients);
            for (int i = 0; i < c->productIngredients; ++i) {
                eng::GameObject* icon = c->helperIngredients[i];
                ASSERT_NE(icon, nullptr);
                EXPECT_EQ(icon->tag(), "ingIcon");
                EXPECT_EQ(icon->name(), "helperIngredient #" + std::to_string(i));
                EXPECT_EQ(icon->parent(), c->requestBubble);
                EXPECT_TRUE(icon->renderer()->visible);
                // Ingredient IDs count from 1 and the template list from 0, so ID 1 is
                // availableIngredients[0].
                EXPECT_EQ(icon->renderer()->material.name,
                          materialOf(c->availableIngredients[c->productIngredientsIDs[i] - 1]));
                // The icon carries a ProductMover, which must be off while it serves as a picture
                // in the bubble.
                EXPECT_FALSE(icon->getComponent<game::ProductMover>()->enabled());
                expectAt(icon->position(), c->helperIngredientDummies[i]->position());
            }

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
    // The level lists only product 1, which is index 0, so an order for index 5 can come only from
    // the template. The shift is declared after the content and so is destroyed before the
    // directory is removed.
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
    // With no ingredients the loops over the icons would pass without checking anything.
    ASSERT_GT(c->productIngredients, 0);
    for (eng::GameObject* icon : c->helperIngredients) {
        ASSERT_NE(icon, nullptr) << "the icons exist";
        // Hiding works through the renderer: the icons are still created, one for each ingredient.
        EXPECT_FALSE(icon->renderer()->visible);
    }
    EXPECT_TRUE(c->productImage->renderer()->visible);
    // Hands over exactly the ingredients ordered. One frame later the picture must be gone, and
    // the icons must not have been switched on by the delivery.
    c->receiveOrder(c->productIngredientsIDs);
    shift.step();
    EXPECT_FALSE(c->productImage->renderer()->visible);
    for (eng::GameObject* icon : c->helperIngredients) EXPECT_FALSE(icon->renderer()->visible);
}
