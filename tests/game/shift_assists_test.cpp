// The settings' two assists. "Tap to send": an order served in full by taps plays exactly as the
// same order served by drags (same log lines in the same frames, same pay); without the assist
// the same taps serve nothing; a tap with nowhere to go shakes the thing and changes nothing
// else; a tapped candy goes where a drag to the most impatient seated customer takes it. "Relaxed patience": a customer's patience runs half as long again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "game/kitchen/CandyController.h"
#include "game/shift/CustomerController.h"
#include "game/shift/MainGameController.h"
#include "tests/game/MenuTestSupport.h"
#include "tests/game/kitchen_scenario.h"

using game_test::Json;
using game_test::Outcome;
using menu_test::Menu;
using menu_test::Start;

namespace {

// A freeplay shift's customers served by drags, as the planner writes them: stacks with grilled
// items, plates, sodas and coffees.
struct Served {
    std::string drags;
    long long frames = 0;
};

const Served& shiftServed() {
    static const Served s = [] {
        Served f;
        f.frames = 1800;
        f.drags = kitchen_test::planServedShift(f.frames).script.text;
        return f;
    }();
    return s;
}

// Every "FRAME drag FROM TO N" as a tap on FROM: down in the same frame, up where it went down in
// the frame the drag lets go.
std::string asTaps(const std::string& drags) {
    std::istringstream in(drags);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        // FROM is one word ("@Name") or three ("w X Y"); TO likewise; N last.
        const size_t fromWords = w[2] == "w" ? 3 : 1;
        std::string from;
        for (size_t i = 2; i < 2 + fromWords; ++i) from += (i > 2 ? " " : "") + w[i];
        const long long frame = std::stoll(w[0]), up = frame + std::stoll(w.back()) + 1;
        out += w[0] + " down " + from + "\n" + std::to_string(up) + " up " + from + "\n";
    }
    return out;
}

std::vector<std::string> logOf(const Outcome& o) {
    std::vector<std::string> out;
    for (const auto& l : o.log) out.push_back(std::to_string(l.frame) + "\t" + l.text);
    return out;
}

TEST(TapToSend, AnOrderServedByTapsPlaysAsTheSameOrderServedByDrags) {
    const Served& f = shiftServed();
    const long long frames = f.frames;
    const std::string taps = asTaps(f.drags);
    const Outcome dragged = kitchen_test::run(kitchen_test::Run{f.drags, frames, {"--pref", "firstShiftTaught=1"}});
    const Outcome tapped =
        kitchen_test::run(kitchen_test::Run{taps, frames, {"--pref", "firstShiftTaught=1", "--pref", "tapToSend=1"}});
    ASSERT_GE(dragged.count("FinalMoney: "), 2u);
    EXPECT_EQ(logOf(tapped), logOf(dragged));
    EXPECT_EQ(tapped.money(), dragged.money());
    EXPECT_EQ(tapped.prefs("PlayerMoney"), dragged.prefs("PlayerMoney"));
    // The drags play the same with the assist on: only a tap sends.
    const Outcome draggedWithAssist =
        kitchen_test::run(kitchen_test::Run{f.drags, frames, {"--pref", "firstShiftTaught=1", "--pref", "tapToSend=1"}});
    EXPECT_EQ(logOf(draggedWithAssist), logOf(dragged));
    // Without the assist the same taps serve nobody.
    const Outcome off = kitchen_test::run(kitchen_test::Run{taps, frames, {"--pref", "firstShiftTaught=1"}});
    EXPECT_EQ(off.count("FinalMoney: "), 0u);
    EXPECT_EQ(off.count("Order is"), 0u);
}

// Shift sessions stepped here, to watch a tap that can go nowhere.
Start shift(const std::string& script) {
    Start s = Start().on("Game-qv").pref("firstShiftTaught", 1).pref("tapToSend", 1).input(script);
    s.dt = 0.02;
    return s;
}

// The customers in their seats and not on their way out, in the order the kitchen finds them.
std::vector<game::CustomerController*> seatedCustomers(Menu& m) {
    std::vector<game::CustomerController*> out;
    for (eng::GameObject* o : m.engine().scene().findAllWithTag("customer"))
        if (auto* c = o->getComponent<game::CustomerController>(); c && c->isOnSeat && !c->isLeaving) out.push_back(c);
    return out;
}

// The first frame in which two customers sit waiting in a shift nobody touches; -1 if none does.
long long frameWithTwoSeated() {
    Menu m(shift(""));
    for (int i = 0; i < 4000; ++i) {
        m.step();
        if (seatedCustomers(m).size() >= 2) return m.frame();
    }
    return -1;
}

TEST(TapToSend, ATapWithNowhereToGoShakesAndChangesNothing) {
    // A bun on the plate before anyone is seated: the plate has nobody to go to.
    Menu m(shift("20 down @Dispenser-BunBottom\n22 up @Dispenser-BunBottom\n40 down @ServingPlate\n42 up @ServingPlate\n"));
    m.step(42);
    const eng::Vec3 rest = m.object("ServingPlate").position();
    EXPECT_EQ(game::MainGameController::deliveryQueueItems, 1);
    m.step(4);
    // It shakes where it rests, and stays there with its stack.
    EXPECT_NE(m.object("ServingPlate").position().x, rest.x);
    EXPECT_EQ(m.object("ServingPlate").position().y, rest.y);
    m.step(30);
    EXPECT_EQ(m.object("ServingPlate").position().x, rest.x);
    EXPECT_EQ(game::MainGameController::deliveryQueueItems, 1);
    EXPECT_EQ(m.linesWith("Order is correct."), 0);
    EXPECT_EQ(m.linesWith("Order is not correct."), 0);
}

TEST(TapToSend, ATapOnTheEmptyPlateShakesIt) {
    Menu m(shift("40 down @ServingPlate\n42 up @ServingPlate\n"));
    m.step(42);
    const eng::Vec3 rest = m.object("ServingPlate").position();
    m.step(4);
    EXPECT_NE(m.object("ServingPlate").position().x, rest.x);
    m.step(30);
    EXPECT_EQ(m.object("ServingPlate").position().x, rest.x);
    EXPECT_EQ(m.linesWith("Back to where we belong"), 0);
}

// Two seated customers waiting for the same stack: a tap on the plate serves the one with less
// patience left, whichever of them the kitchen finds first.
TEST(TapToSend, ThePlateGoesToTheMostImpatientOfThoseWhoWantIt) {
    const long long both = frameWithTwoSeated();
    ASSERT_GT(both, 0);
    for (int lessPatient : {0, 1}) {
        SCOPED_TRACE(lessPatient);
        Menu m(shift(std::to_string(both + 3) + " down @ServingPlate\n" + std::to_string(both + 5) + " up @ServingPlate\n"));
        m.step(int(both + 2));
        std::vector<game::CustomerController*> two = seatedCustomers(m);
        ASSERT_GE(two.size(), 2u);
        two.resize(2);
        // Both want the first one's product, and the plate holds it.
        two[1]->productIngredientsIDs = two[0]->productIngredientsIDs;
        game::MainGameController::deliveryQueueItemsContent = two[0]->productIngredientsIDs;
        game::MainGameController::deliveryQueueItems = int(two[0]->productIngredientsIDs.size());
        m.step(2);
        two[lessPatient]->currentCustomerPatience = 5;
        two[1 - lessPatient]->currentCustomerPatience = 15;
        m.step(2);
        EXPECT_EQ(m.linesWith("Order is correct."), 1);
        auto served = [](const game::CustomerController* c) { return c->mainOrderIsFulfilled || c->isLeaving; };
        EXPECT_TRUE(served(two[lessPatient]));
        EXPECT_FALSE(served(two[1 - lessPatient]));
    }
}

// A candy sent by a tap on the dispenser: to the seated customer with the least patience left,
// whichever of two the kitchen finds first, with the very log (frames and texts) and count of
// candies a drag onto that customer gives; the same taps without the assist spend nothing.
TEST(TapToSend, TheCandyGoesToTheMostImpatientSeatedCustomerAsADragThere) {
    const long long both = frameWithTwoSeated();
    ASSERT_GT(both, 0);
    const std::string at = std::to_string(both + 3), up = std::to_string(both + 3 + 8 + 1);
    const std::string tap = at + " down @CandyIcon\n" + up + " up @CandyIcon\n";
    // Plays the shift with `script`, the two customers' patience set apart just before; the log
    // and who got the candy.
    struct Played {
        std::vector<std::string> log;
        int candies = 0;
        bool gotIt[2] = {false, false};
    };
    auto play = [&](int lessPatient, const std::function<std::string(const std::string&)>& script, bool assist) {
        Start s = Start().on("Game-qv").pref("firstShiftTaught", 1).pref("tapToSend", assist ? 1 : 0);
        s.dt = 0.02;
        std::string name;
        {
            Menu probe(s);
            probe.step(int(both + 2));
            name = seatedCustomers(probe)[size_t(lessPatient)]->gameObject().name();
        }
        s.input(script(name));
        Menu m(s);
        m.step(int(both + 2));
        std::vector<game::CustomerController*> two = seatedCustomers(m);
        two.resize(2);
        two[size_t(lessPatient)]->currentCustomerPatience = 5;
        two[size_t(1 - lessPatient)]->currentCustomerPatience = 15;
        m.step(30);
        Played p;
        for (const auto& l : m.engine().log().lines()) p.log.push_back(std::to_string(l.frame) + "\t" + l.text);
        p.candies = game::CandyController::availableCandy;
        // A candy fills the patience again: it rose above where it was set.
        for (int i : {0, 1}) p.gotIt[i] = two[size_t(i)]->currentCustomerPatience > (i == lessPatient ? 5 : 15) + 1;
        return p;
    };
    for (int lessPatient : {0, 1}) {
        SCOPED_TRACE(lessPatient);
        const Played dragged = play(lessPatient, [&](const std::string& name) { return at + " drag @CandyIcon @" + name + " 8\n"; }, false);
        const Played tapped = play(lessPatient, [&](const std::string&) { return tap; }, true);
        ASSERT_EQ(dragged.candies, 4);
        EXPECT_TRUE(dragged.gotIt[lessPatient]);
        EXPECT_EQ(tapped.log, dragged.log);
        EXPECT_EQ(tapped.candies, 4);
        EXPECT_TRUE(tapped.gotIt[lessPatient]);
        EXPECT_FALSE(tapped.gotIt[1 - lessPatient]);
        const Played off = play(lessPatient, [&](const std::string&) { return tap; }, false);
        EXPECT_EQ(off.candies, 5);
        EXPECT_FALSE(off.gotIt[0] || off.gotIt[1]);
    }
}

// With nobody seated, a tapped candy goes nowhere: the dispenser's icon shakes and comes back to
// rest, no candy is spent and none is left lying about.
TEST(TapToSend, ACandyWithNobodyToTakeItShakesTheDispenser) {
    Menu m(shift("20 down @CandyIcon\n22 up @CandyIcon\n"));
    m.step(22);
    const eng::Vec3 rest = m.object("CandyIcon").localPosition();
    m.step(3);
    EXPECT_NE(m.object("CandyIcon").localPosition().x, rest.x);
    EXPECT_EQ(m.object("CandyIcon").localPosition().y, rest.y);
    m.step(30);
    EXPECT_EQ(m.object("CandyIcon").localPosition().x, rest.x);
    EXPECT_EQ(game::CandyController::availableCandy, 5);
    EXPECT_EQ(m.named("DeliveryCandy"), nullptr);
    for (const auto& l : m.engine().log().lines()) EXPECT_EQ(l.text.find("received a candy"), std::string::npos) << l.text;
}

TEST(RelaxedPatience, CustomersWaitHalfAsLongAgain) {
    // Frames from a customer's seat to the end of its patience, and its full patience.
    auto wait = [](bool relaxed) {
        Start s = Start().on("Game-qv").pref("firstShiftTaught", 1);
        if (relaxed) s.pref("relaxedPatience", 1);
        s.dt = 0.02;
        Menu m(s);
        game::CustomerController* c = nullptr;
        long long seated = -1;
        for (int i = 0; i < 6000; ++i) {
            m.step();
            if (!c)
                if (eng::GameObject* o = m.engine().scene().findWithTag("customer")) c = o->getComponent<game::CustomerController>();
            if (!c) continue;
            if (seated < 0 && c->isOnSeat) seated = m.frame();
            if (seated >= 0 && c->currentCustomerPatience <= 0) return std::make_pair(m.frame() - seated, c->customerPatience);
        }
        ADD_FAILURE() << "the customer never ran out of patience";
        return std::make_pair(0LL, 0.0);
    };
    const auto [plainFrames, plainPatience] = wait(false);
    const auto [relaxedFrames, relaxedPatience] = wait(true);
    EXPECT_DOUBLE_EQ(relaxedPatience, plainPatience * 1.5);
    EXPECT_NEAR(double(relaxedFrames), plainFrames * 1.5, 2);
}

}  // namespace

// A career level won at once (goal 0): with relaxed patience it counts as any win (progress, prize)
// and its best stars carry the mark; the same stars won again without it take the mark away; a
// store that never had the assist gets no key of it.
TEST(RelaxedPatience, AWinCountsAndItsStarsCarryTheMark) {
    const std::string dir = testing_support::makeTempDir("relaxed-stars"), store = dir + "/prefs.txt";
    struct Step {
        bool fresh;  // a new store
        int relaxed;
        int coins;
        Json mark;  // the store's relaxedStars_3 (null: no key)
        bool shown;
    };
    const Step steps[] = {
        {true, 0, 150, Json(), false}, {true, 1, 150, 1, true}, {false, 1, 300, 1, true},
        // Won again without it: the same stars stand unaided. Later relaxed wins of no more stars
        // are shown as relaxed on the panel and leave the unaided best unmarked.
        {false, 0, 450, 0, false}, {false, 1, 600, 0, true}};
    for (const Step& k : steps) {
        SCOPED_TRACE(k.coins);
        if (k.fresh) std::filesystem::remove(store);
        const Outcome o = kitchen_test::run(kitchen_test::Run{
            "", 30, {"--prefs", store, "--pref", "firstShiftTaught=1", "--pref", "relaxedPatience=" + std::to_string(k.relaxed),
                     "--pref-text", "gameMode=CAREER", "--pref", "careerLevelID=3", "--pref", "careerPrize=150", "--pref",
                     "careerGoalBallance=0", "--pref", "careerAvailableTime=60", "--pref", "userLevelAdvance=2"}});
        EXPECT_EQ(o.prefs("PlayerMoney"), k.coins);
        EXPECT_EQ(o.prefs("userLevelAdvance"), 3);
        EXPECT_EQ(o.prefs("bestStars_3"), 3);
        EXPECT_EQ(o.prefs("relaxedStars_3"), k.mark);
        EXPECT_EQ(o.object("ResultsRelaxed")["activeInHierarchy"].get<bool>(), k.shown);
    }
    std::filesystem::remove_all(dir);
}

TEST(RelaxedPatience, TheMapMarksStarsWonWithIt) {
    Menu m(Start().on("LevelSelection-qv").pref("userLevelAdvance", 3).pref("bestStars_1", 2).pref("bestStars_2", 3)
               .pref("relaxedStars_2", 1).pref("relaxedStars_3", 0));
    m.step(2);
    std::vector<std::string> marked;
    for (const auto& o : m.engine().scene().objects())
        if (o->name() == "MapRelaxedMark(Clone)" && o->parent()) marked.push_back(o->parent()->name());
    EXPECT_EQ(marked, std::vector<std::string>{"Level-2"});
}
