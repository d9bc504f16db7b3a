// A phone turned mid-shift: from landscape to upright with an ingredient in hand and a customer
// waiting, and back with another in hand. The kitchen moves to the other arrangement; nothing in
// hand, on the plate or on a seat is lost, and the order is still served in full and paid. The
// rings that show a grill cooking and a coffee brewing go with their machines.
#include "engine/Engine.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "tests/game/kitchen_scenario.h"

namespace kitchen_test {
namespace {

struct Seen {
    Json dump;
    bool inHand() const { return dump["statics"]["IngredientsController.itemIsInHand"].get<bool>(); }
    size_t onPlate() const { return dump["statics"]["MainGameController.deliveryQueueItemsContent"].size(); }
    const Json* named(const std::string& name) const {
        for (const Json& o : dump["objects"])
            if (o["name"] == name) return &o;
        return nullptr;
    }
    double x(const std::string& name) const { return named(name) ? (*named(name))["position"][0].get<double>() : 1e9; }
};

TEST(ShiftTurned, UprightAndBackWithAnItemInHandAndTheOrderStillServed) {
    const auto all = customers(run({"", 200}));
    ASSERT_FALSE(all.empty());
    const Customer c = all.front();
    const std::vector<int> ids = productIngredients()[c.product];
    ASSERT_FALSE(ids.empty());

    // The order, one ingredient at a time; the carries of those that need no grill are where the
    // phone turns (a cooked one waits on the grill, whose place the plan takes from landscape).
    Kitchen k;
    long long frame = c.arrived + 5, coffeeReady = 0;
    if (c.side == "Coffee") {
        coffeeReady = k.brew(frame);
        frame += Kitchen::kDrag + 1 + Kitchen::kGap;
    }
    // Two carries one after the other, neither through the grill: up during the first, back
    // during the second.
    std::vector<long long> carries;
    std::vector<bool> cold;
    for (int id : ids) {
        frame = k.stack({id}, frame);
        carries.push_back(frame - Kitchen::kGap - (Kitchen::kDrag + 1));
        cold.push_back(id != 2 && id != 6);
    }
    size_t first = 0;
    while (first + 1 < ids.size() && !(cold[first] && cold[first + 1])) ++first;
    ASSERT_LT(first + 1, ids.size()) << c.product << " has no two cold ingredients in a row";
    frame = k.plateTo(c.name, std::max(frame, c.arrived + Kitchen::kSeated));
    if (c.side == "Soda") frame = k.sodaTo(c.name, frame);
    if (c.side == "Coffee") frame = k.coffeeTo(c.name, std::max(frame, coffeeReady));

    const testing_support::TempDir dir("shift-turn");
    app::Options o;
    o.headless = true;
    o.screen = "Game-qv";
    o.content = contentDir();
    o.seed = 3;
    o.inputFile = testing_support::writeFile(dir.path + "/in.txt", k.script.text);
    app::Session session(o, game::registerGame);
    auto& screen = dynamic_cast<eng::HeadlessPlatform&>(session.platform());
    auto look = [&] { return Seen{Json::parse(session.dump())}; };
    auto runTo = [&](long long f) { session.run(f - session.engine().time().frame); };

    const Seen landscape = look();
    // Up, half way through the first carry: the item stays in hand and lands on the moved plate.
    const long long up = carries[first] + Kitchen::kDrag / 2;
    runTo(up);
    const Seen before = look();
    ASSERT_TRUE(before.inHand());
    ASSERT_NE(before.named(c.name), nullptr) << "the customer is not in yet";
    const size_t stacked = before.onPlate();
    screen.setScreenSize({390, 844});
    runTo(up + 1);
    const Seen upright = look();
    EXPECT_TRUE(upright.inHand());
    EXPECT_NE(upright.x("ServingPlate"), landscape.x("ServingPlate")) << "the kitchen did not turn";
    runTo(carries[first] + Kitchen::kDrag + 2);
    EXPECT_EQ(look().onPlate(), stacked + 1);

    // Back, half way through the next carry.
    const long long down = carries[first + 1] + Kitchen::kDrag / 2;
    runTo(down);
    ASSERT_TRUE(look().inHand());
    screen.setScreenSize({1280, 720});
    runTo(down + 1);
    const Seen back = look();
    EXPECT_TRUE(back.inHand());
    EXPECT_EQ(back.x("ServingPlate"), landscape.x("ServingPlate"));
    EXPECT_EQ(back.x("Dispenser-Cheese"), landscape.x("Dispenser-Cheese"));
    ASSERT_NE(back.named(c.name), nullptr) << "the customer was lost";

    runTo(frame + 20);
    const std::string text = session.logText();
    EXPECT_NE(text.find("Order is correct."), std::string::npos) << text;
    EXPECT_EQ(text.find("Order is not correct."), std::string::npos) << text;
    EXPECT_NE(text.find("FinalMoney: "), std::string::npos) << text;
    EXPECT_GT(look().dump["statics"]["MainGameController.totalMoneyMade"].get<int>(), 0);
}

// Where the dots of the cooking and brewing rings are drawn, in order, and whether they show.
std::vector<std::pair<eng::Vec3, bool>> rings(app::Session& s) {
    std::vector<std::pair<eng::Vec3, bool>> out;
    for (const char* looks : {"GrillLooks", "CoffeeLooks"})
        for (const eng::GameObject* o : s.engine().scene().objects())
            if (o->name() == looks)
                for (const eng::GameObject* d : o->children())
                    if (d->name() != "GrillBrowning") out.emplace_back(d->position(), d->activeInHierarchy());
    return out;
}

TEST(ShiftTurned, TheCookingAndBrewingRingsGoWithTheirMachines) {
    // A patty on the grill and a coffee brewing; the phone turned while both are under way (the
    // patty cooking, then keeping warm), and turned back.
    const std::string script = "60 drag @Dispenser-Patty @Grill 8\n80 drag @Dispenser-Coffee @CoffeeMaker 8\n";
    const testing_support::TempDir dir("shift-turn-rings");
    const auto start = [&](int w, int h) {
        app::Options o;
        o.headless = true;
        o.screen = "Game-qv";
        o.content = contentDir();
        o.seed = 3;
        o.width = w;
        o.height = h;
        o.intPrefs = {{"firstShiftTaught", 1}};
        o.inputFile = testing_support::writeFile(dir.path + "/in.txt", script);
        return std::make_unique<app::Session>(o, game::registerGame);
    };
    struct Turn {
        long long frame;
        int w, h;
    };
    // Upright while cooking, back while the coffee still brews, upright again while the patty keeps warm.
    const Turn turns[] = {{110, 390, 844}, {130, 1280, 720}, {330, 390, 844}};
    // What a phone already in that shape shows at that frame; one session at a time.
    std::vector<std::vector<std::pair<eng::Vec3, bool>>> expected;
    for (const Turn& t : turns) {
        auto s = start(t.w, t.h);
        s->run(t.frame + 2);
        expected.push_back(rings(*s));
    }
    auto s = start(1280, 720);
    auto& screen = dynamic_cast<eng::HeadlessPlatform&>(s->platform());
    for (size_t i = 0; i < std::size(turns); ++i) {
        SCOPED_TRACE(turns[i].frame);
        s->run(turns[i].frame - s->engine().time().frame);
        const auto before = rings(*s);
        screen.setScreenSize({double(turns[i].w), double(turns[i].h)});
        s->run(2);
        const auto after = rings(*s);
        ASSERT_EQ(after.size(), expected[i].size());
        size_t shown = 0;
        for (size_t d = 0; d < after.size(); ++d) {
            EXPECT_NEAR(after[d].first.x, expected[i][d].first.x, 1e-9) << "dot " << d;
            EXPECT_NEAR(after[d].first.y, expected[i][d].first.y, 1e-9) << "dot " << d;
            EXPECT_EQ(after[d].second, expected[i][d].second) << "dot " << d;
            shown += after[d].second;
        }
        EXPECT_GT(shown, 0u) << "nothing cooking at this frame";
        EXPECT_FALSE(after.front().first == before.front().first) << "the ring stayed where the grill was";
    }
}

}  // namespace
}  // namespace kitchen_test
