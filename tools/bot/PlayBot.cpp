/*
 * Plays the game through its input alone: it looks at the scene, chooses at most one gesture and
 * writes it as a script line that starts a reaction delay later. Player owns the session, the
 * feeder and the Brain, and its step has to think, apply the due lines and run one frame in that
 * order. The Brain rebuilds its picture of the kitchen at each look and keeps between looks what
 * it did itself, such as the order it is building and when the grill should be done. busyUntil
 * keeps a new gesture from starting before the last one has ended.
 */
#include "tools/bot/PlayBot.h"

#include "tools/bot/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/InputScript.h"
#include "game/Game.h"

namespace bot {

namespace {

constexpr int kPatty = 2, kBacon = 6;  // the grilled ingredients (a bun bottom is 1)
bool grilled(int id) { return id == kPatty || id == kBacon; }
const char* dispenserName(int id) {
    static const char* names[] = {"BunBottom", "Patty", "Cheese", "Lettuce", "Tomato", "Bacon", "BunTop"};
    // Ids count from 1, hence the shift by one; an id outside 1 to 7 gives an empty name.
    return (id >= 1 && id <= 7) ? names[id - 1] : "";
}
constexpr int kSoda = 0, kCoffee = 1;  // a customer's side request, as its field holds it

// Depth is left out: things that overlap on screen may lie at different z.
double dist2d(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    // A tiny negative such as -0.0001 prints as -0.000; it is written like zero, so equal points
    // give equal script text.
    if (s == "-0.000") s = "0.000";
    return s;
}

}  // namespace

// The decisions. It sees the screen at a frame, picks one gesture, and starts it `delay` later.
struct Player::Brain {
    explicit Brain(Settings s) : settings(s) {}

    Settings settings;
    // Seconds per frame; Player replaces it with the session's own step before the first look.
    double dt = 0.02;

    Feeder* feeder = nullptr;
    long long busyUntil = 0;  // first frame at which the bot looks again

    // What the bot is after.
    enum class Goal { Career, Freeplay } goal = Goal::Career;
    int level = 1, lastLevel = 24;
    bool stopped = false;

    // Per screen.
    std::string screen;
    long long screenSince = 0;
    // Far enough in the past that the first tap is not held back by the gap required between taps.
    long long lastTap = -1000;

    // Shift memory: what the bot itself did, as a player remembers it.
    int target = 0;                   // customer id the plate is built for
    // -1 means no time is expected, and then the item counts as cooked by its tag alone.
    long long grillReadyAt = -1;      // frame from which the grill's item is cooked
    long long coffeeReadyAt = -1;
    std::map<int, long long> lastDispense;  // dispenser id -> frame of its last pick
    long long lastSoda = -1000, lastCoffeeTap = -1000, lastCandy = -1000;
    std::map<int, long long> candied;  // customer id -> frame of the last candy
    // Outcomes, counted once per customer as it leaves.
    std::set<int> counted;
    int served = 0, lost = 0;
    bool shiftDecided = false;
    // Most money seen during the shift, which can be above the final sum.
    int peak = 0;
    LevelReport report;
    std::vector<LevelReport> reports;

    // Rounds instead of truncating, since a quotient such as 0.5 / 0.02 may land just under 25.
    long long frames(double seconds) const { return static_cast<long long>(std::llround(seconds / dt)); }

    void write(long long last, const std::string& line) {
        feeder->add(last, line);
    }
    // A drag between two world points starting at `start`; returns its release frame.
    long long drag(long long start, Vec3 from, Vec3 to) {
        // The press is at start, then n moves, then the release. From frame 100 with 10 moves the
        // release is at 111 and the next look at 113, which leaves time for the drop to take
        // effect.
        const int n = settings.dragMoves;
        const long long up = start + n + 1;
        write(up, std::to_string(start) + " drag w " + num(from.x) + " " + num(from.y) + " w " + num(to.x) + " " +
                      num(to.y) + " " + std::to_string(n));
        busyUntil = up + 2;
        return up;
    }
    void tap(long long start, Vec3 at) {
        write(start + 1, std::to_string(start) + " tap w " + num(at.x) + " " + num(at.y));
        busyUntil = start + 3;
        lastTap = start;
    }
    // At least one frame ahead even with no delay, because the current frame has already been
    // looked at. A delay of 0.3 s at 0.02 s a frame starts 15 frames on.
    long long startFrame(long long now) const { return now + std::max<long long>(1, frames(settings.delay)); }

    // Frame times and customer ids from an earlier shift would mislead the next one. The reports
    // stay, as they cover the whole career.
    void resetShift() {
        target = 0;
        grillReadyAt = coffeeReadyAt = -1;
        lastDispense.clear();
        candied.clear();
        counted.clear();
        served = lost = 0;
        peak = 0;
        shiftDecided = false;
    }

    // ---- the shift ----------------------------------------------------------------------------

    struct Customer {
        int id = 0;
        Vec3 pos;
        bool seated = false, leaving = false, mainDone = false, sideDone = false;
        double patience = 0, maxPatience = 0;
        std::vector<int> ids;
        // -1 means no side request; 0 would not do, as that is soda.
        int side = -1;
        int mood = 0;
    };
    struct Kitchen {
        std::vector<Customer> customers;
        std::vector<int> plate;
        bool plateFree = true;
        Vec3 platePos, trashPos, grillPos, makerPos;
        enum Grill { Empty, Cooking, Cooked, Burnt } grill = Empty;
        int grillItem = 0;
        Vec3 grillItemPos;
        enum Maker { Idle, Brewing, Ready } maker = Idle;
        Vec3 coffeePos;
        bool candyUsable = false;
        Vec3 candyPos;
        int candies = 0;
        bool finished = false;
        int money = 0, goal = 0;
        std::map<int, Vec3> dispensers;  // ingredient id -> position
        Vec3 sodaPos, coffeeDispenserPos;
    };

    // Copies everything the decisions need into plain values, so the rest of the shift code mostly
    // works on the copy and not on the scene.
    Kitchen look(const Screen& s, eng::Engine& e) {
        Kitchen k;
        for (GameObject* o : e.scene().findAllWithTag("customer")) {
            const eng::Component* c = s.component(*o, "CustomerController");
            if (!c) continue;
            Customer cu;
            cu.id = o->id();
            cu.pos = o->position();
            cu.seated = as(s.field(*c, "isOnSeat"), false);
            cu.leaving = as(s.field(*c, "isLeaving"), false);
            cu.mainDone = as(s.field(*c, "mainOrderIsFulfilled"), false);
            cu.sideDone = as(s.field(*c, "sideRequestIsFulfilled"), false);
            cu.patience = as(s.field(*c, "currentCustomerPatience"), 0.0);
            cu.maxPatience = as(s.field(*c, "customerPatience"), 0.0);
            cu.ids = as(s.field(*c, "productIngredientsIDs"), std::vector<int>{});
            cu.side = as(s.field(*c, "customerSideReq"), -1);
            cu.mood = as(s.field(*c, "moodIndex"), 0);
            k.customers.push_back(cu);
        }
        k.plate = as(s.shared("MainGameController.deliveryQueueItemsContent"), std::vector<int>{});
        k.plateFree = as(s.shared("PlateController.canDeliverOrder"), false);
        k.finished = as(s.shared("MainGameController.gameIsFinished"), false);
        k.money = as(s.shared("MainGameController.totalMoneyMade"), 0);
        k.goal = as(s.shared("MainGameController.requiredBalance"), 0);
        k.candies = as(s.shared("CandyController.availableCandy"), 0);
        if (GameObject* p = s.tagged("serverPlate")) k.platePos = p->position();
        if (GameObject* t = s.tagged("trashbin")) k.trashPos = t->position();
        if (GameObject* g = s.tagged("grill")) {
            k.grillPos = g->position();
            for (GameObject* ch : g->children()) {
                const eng::Component* pm = s.component(*ch, "ProductMover");
                // Other children of the grill and inactive ones are passed over. If several items
                // matched, the last would be the one kept.
                if (!pm || !ch->activeInHierarchy()) continue;
                k.grillItem = as(s.field(*pm, "factoryID"), 0);
                k.grillItemPos = ch->position();
                // The tag tells the state, and an item with neither tag is still cooking.
                if (ch->tag() == "overburnedIngredient") k.grill = Kitchen::Burnt;
                else if (ch->tag() == "ingredient") k.grill = Kitchen::Cooked;
                else k.grill = Kitchen::Cooking;
            }
        }
        if (GameObject* m = s.tagged("coffeeMaker")) {
            k.makerPos = m->position();
            for (GameObject* ch : m->children()) {
                const eng::Component* sm = s.component(*ch, "SideRequestMover");
                if (!sm || !ch->activeInHierarchy()) continue;
                k.coffeePos = ch->position();
                k.maker = as(s.field(*sm, "isProcessed"), false) ? Kitchen::Ready : Kitchen::Brewing;
            }
        }
        if (GameObject* candy = s.named("CandyIcon"); candy && candy->activeInHierarchy()) {
            k.candyUsable = true;
            k.candyPos = candy->position();
        }
        // Dispensers that are missing or inactive get no entry, so an ingredient has to be looked
        // up with count before it is used.
        for (int id = 1; id <= 7; ++id)
            if (GameObject* d = s.named(std::string("Dispenser-") + dispenserName(id)); d && d->activeInHierarchy())
                k.dispensers[id] = d->position();
        if (GameObject* d = s.named("Dispenser-Soda")) k.sodaPos = d->position();
        if (GameObject* d = s.named("Dispenser-Coffee")) k.coffeeDispenserPos = d->position();
        return k;
    }

    // Counts every customer once, as it leaves: paid (its happy mood) or not.
    void countOutcomes(const Kitchen& k) {
        for (const Customer& c : k.customers) {
            // A customer stays in the scene for many frames while leaving; the set of ids makes it
            // count once.
            if (!c.leaving || counted.count(c.id)) continue;
            counted.insert(c.id);
            if (c.mood == 2) ++served;
            else ++lost;
        }
    }

    // Seconds one gesture costs the bot, looking included.
    double actionSeconds() const { return settings.delay + (settings.dragMoves + 4) * dt; }

    // An empty plate fits any order. The size test comes first so that equal cannot read past the
    // end of a shorter order.
    static bool isPrefix(const std::vector<int>& plate, const std::vector<int>& ids) {
        return plate.size() <= ids.size() && std::equal(plate.begin(), plate.end(), ids.begin());
    }

    // Seconds still needed to serve `c` from the kitchen as it is.
    double estimate(const Customer& c, const Kitchen& k) const {
        // What lies on the plate counts as progress for the target customer; any other customer's
        // order is reckoned from the first ingredient.
        const size_t done = (c.id == target && isPrefix(k.plate, c.ids)) ? k.plate.size() : 0;
        double t = 0;
        if (!c.mainDone) {
            // A grilled item takes two gestures, one to the grill and one to the plate; cooking
            // time is not included. The order 1, 2, 7 on an empty plate takes 1 + 2 + 1 and one
            // more to deliver: 5 gestures, or 2.9 s with a 0.3 s delay, 10 moves and 0.02 s
            // frames.
            for (size_t i = done; i < c.ids.size(); ++i) t += actionSeconds() * (grilled(c.ids[i]) ? 2 : 1);
            t += actionSeconds();
        }
        if (c.side == kSoda && !c.sideDone) t += actionSeconds();
        if (c.side == kCoffee && !c.sideDone) t += actionSeconds();
        return t;
    }

    // A customer walking past `at` may take what is dropped there.
    static bool passerby(const Kitchen& k, Vec3 at, int receiver, double reach) {
        // Seated customers other than the receiver are no hindrance; those still arriving or on
        // their way out are.
        for (const Customer& c : k.customers)
            if (c.id != receiver && (!c.seated || c.leaving) && dist2d(c.pos, at) < reach) return true;
        return false;
    }

    // Null once the customer has gone. The pointer leads into k.customers and lasts no longer than
    // k.
    const Customer* find(const Kitchen& k, int id) const {
        for (const Customer& c : k.customers)
            if (c.id == id) return &c;
        return nullptr;
    }
    static bool waiting(const Customer& c) { return c.seated && !c.leaving; }

    // Next grilled item the planned orders need, and how soon (seconds); 0 when none.
    std::pair<int, double> nextGrillNeed(const Kitchen& k, const std::vector<const Customer*>& plan) const {
        // Walks the orders in the sequence they will be built, adding one gesture per item passed
        // and one per delivery. If the first order has one plain item before its patty, soon is a
        // single gesture. A later order's grilled item is found when the first order needs none.
        double soon = 0;
        for (const Customer* c : plan) {
            if (c->mainDone) continue;
            size_t from = (c->id == target && isPrefix(k.plate, c->ids)) ? k.plate.size() : 0;
            for (size_t i = from; i < c->ids.size(); ++i) {
                if (grilled(c->ids[i])) return {c->ids[i], soon};
                soon += actionSeconds();
            }
            soon += actionSeconds();  // the plate
        }
        return {0, 0};
    }

    // One look at the shift. The numbered steps are in order of priority, and the first that can
    // act starts its gesture and returns, so a step placed earlier takes the turn from those below
    // it.
    void shift(const Screen& s, eng::Engine& e, long long now) {
        Kitchen k = look(s, e);
        // Done before the returns for a busy bot, so a customer who leaves during a gesture is
        // still counted.
        countOutcomes(k);
        if (!k.finished && as(s.shared("MainGameController.gameTime"), 0) >= 1) peak = std::max(peak, k.money);
        if (k.finished) {
            // The finished flag stays on for many frames, but the outcome is recorded once.
            if (!shiftDecided) {
                shiftDecided = true;
                report = LevelReport{};
                report.level = level;
                report.won = k.money >= k.goal;
                report.money = k.money;
                report.goal = k.goal;
                report.timeUsed = e.time().sinceScreenLoad;
                report.served = served;
                report.lost = lost;
                report.peakMoney = peak;
                reports.push_back(report);
                // A loss ends the career, and so does a win on the last level. After any other win
                // the next level is the one the menu code will tap on the map.
                if (!report.won) stopped = true;
                else if (level >= lastLevel) stopped = true;
                else ++level;
            }
            if (now < busyUntil || stopped) return;
            // At least 50 frames separate this tap from the last, so the button is not pressed
            // again while the first tap is still working.
            if (GameObject* next = s.named("End-Next"); next && next->activeInHierarchy() && now - lastTap > 50)
                tap(startFrame(now), next->position());
            return;
        }
        if (now < busyUntil) return;
        // While an item is still held, a new drag would begin with the hand full.
        if (as(s.shared("IngredientsController.itemIsInHand"), false)) return;

        const long long start = startFrame(now);
        // Customers in the order they should be served: most urgent first.
        std::vector<const Customer*> seated;
        for (const Customer& c : k.customers)
            if (waiting(c)) seated.push_back(&c);
        // Least patience first. The searches below take the first match as the most urgent, and
        // the candy step relies on this order to stop early.
        std::sort(seated.begin(), seated.end(), [](const Customer* a, const Customer* b) { return a->patience < b->patience; });
        const bool candyLeft = k.candyUsable && k.candies > 0;
        // A remaining candy is counted as one full refill of patience. With 6 s of work, a 0.3 s
        // delay and 4 s of patience left the order is hopeless without a candy, but worth starting
        // with one if full patience is 30 s.
        auto servable = [&](const Customer& c) {
            return estimate(c, k) + settings.delay < c.patience + (candyLeft ? c.maxPatience : 0);
        };

        // 0. A burnt item blocks the grill: into the bin with it.
        if (k.grill == Kitchen::Burnt && k.plate.size() < 6) {
            drag(start, k.grillItemPos, k.trashPos);
            grillReadyAt = -1;
            return;
        }

        // The order on the plate.
        const Customer* t = find(k, target);
        // The target is given up when it has left or is leaving, already has its main order, or
        // the plate no longer matches the start of its order.
        if (t && (!waiting(*t) || t->mainDone || !isPrefix(k.plate, t->ids))) t = nullptr;
        // A plate without its customer goes to the most urgent other one whose order begins the
        // same way: 1, 2 suits 1, 2, 7 but not 1, 3, 7. If nobody fits, it goes to the bin once
        // the plate can be moved.
        if (!t && !k.plate.empty()) {
            for (const Customer* c : seated)
                if (!c->mainDone && isPrefix(k.plate, c->ids)) {
                    t = c;
                    break;
                }
            if (!t) {
                if (k.plateFree) drag(start, k.platePos, k.trashPos);
                target = 0;
                return;
            }
        }
        if (!t)
            for (const Customer* c : seated)
                if (!c->mainDone && servable(*c)) {
                    t = c;
                    break;
                }
        // The id is kept, not the pointer, because the customers are copied afresh at each look.
        target = t ? t->id : 0;

        // 1. The plate is ready: to its customer.
        if (t && k.plate == t->ids) {
            // If the plate cannot move yet, or someone is walking by who might take it, the turn
            // goes on to the later steps instead of being wasted.
            if (k.plateFree && !passerby(k, t->pos, t->id, 2.2)) {
                drag(start, k.platePos, t->pos);
                return;
            }
        }
        // 2. The cooked item the plate needs next.
        const bool grillDone = k.grill == Kitchen::Cooked || (k.grill == Kitchen::Cooking && grillReadyAt >= 0 && start >= grillReadyAt);
        // The item has to be the very next one in the order. Readiness is judged at the frame the
        // drag starts, so the bot can reach for an item that is still cooking now but will be done
        // by then.
        if (t && k.plate.size() < t->ids.size() && k.plate.size() < 6 && grillDone && k.grillItem == t->ids[k.plate.size()]) {
            drag(start, k.grillItemPos, k.platePos);
            grillReadyAt = -1;
            return;
        }
        // 3. A candy for a customer about to leave.
        if (candyLeft && now - lastCandy > frames(0.5)) {
            for (const Customer* c : seated) {
                // The list is sorted by patience, so nobody after this customer is closer to
                // leaving. With a 0.3 s delay the limit is 1.8 s.
                if (c->patience > settings.delay + 1.5) break;
                // Someone who has everything asked for does not need more time.
                if (c->mainDone && c->sideDone) continue;
                // Gives the last candy 3 s to show in the patience before the same customer can
                // get another.
                if (auto it = candied.find(c->id); it != candied.end() && now - it->second < frames(3)) continue;
                if (passerby(k, c->pos, c->id, 2.6)) continue;
                drag(start, k.candyPos, c->pos);
                candied[c->id] = start;
                lastCandy = start;
                return;
            }
        }
        // 4. Drinks for customers whose plate is served: they pay once they have it.
        const bool coffeeDone = k.maker == Kitchen::Ready || (k.maker == Kitchen::Brewing && coffeeReadyAt >= 0 && start >= coffeeReadyAt);
        // Finds the most urgent customer for a drink of this kind. With mainDoneOnly set it takes
        // just those whose plate is served, which leaves the others for step 8.
        auto drinkFor = [&](int kind, bool mainDoneOnly) -> const Customer* {
            for (const Customer* c : seated)
                if (c->side == kind && !c->sideDone && (!mainDoneOnly || c->mainDone) && !passerby(k, c->pos, c->id, 2.6))
                    return c;
            return nullptr;
        };
        if (coffeeDone)
            if (const Customer* c = drinkFor(kCoffee, true)) {
                drag(start, k.coffeePos, c->pos);
                coffeeReadyAt = -1;
                return;
            }
        // The gap is measured between starts of drags: more than 55 frames at 0.02 s a frame.
        if (start - lastSoda > frames(1.1))
            if (const Customer* c = drinkFor(kSoda, true)) {
                drag(start, k.sodaPos, c->pos);
                lastSoda = start;
                return;
            }
        // 5. Coffee takes long: brew it as soon as someone wants one.
        if (k.maker == Kitchen::Idle && start - lastCoffeeTap > frames(1.1)) {
            // One customer wanting coffee is enough to brew; who gets the cup is decided when it
            // is ready.
            for (const Customer* c : seated)
                if (c->side == kCoffee && !c->sideDone) {
                    const long long up = drag(start, k.coffeeDispenserPos, k.makerPos);
                    // 5 s of brewing and 4 frames to spare, counted from the release: a drop at
                    // frame 200 is expected ready at 454 with 0.02 s frames.
                    coffeeReadyAt = up + frames(5.0) + 4;
                    lastCoffeeTap = start;
                    return;
                }
        }
        // 6. Grill ahead: the next grilled item the orders need, if it will not burn waiting. It is
        // cooked 3 s after it lands and burns 5 s later; it is taken off `soon` seconds of other
        // gestures after it lands, plus one look: soon + delay must stay under 8 s, with a margin.
        if (k.grill == Kitchen::Empty) {
            // The order on the plate leads even if another customer is more urgent, since its
            // items are needed first. Orders that cannot be served in time are left out, so the
            // grill is not taken up for them.
            std::vector<const Customer*> plan;
            if (t) plan.push_back(t);
            for (const Customer* c : seated)
                if (c != t && !c->mainDone && servable(*c)) plan.push_back(c);
            const auto [id, soon] = nextGrillNeed(k, plan);
            // An id of 0 means nothing to grill. The limit of 6.5 s leaves 1.5 s of the 8 s before
            // burning.
            if (id && soon + settings.delay < 6.5 && k.dispensers.count(id) && armed(id, start)) {
                const long long up = drag(start, k.dispensers[id], k.grillPos);
                grillReadyAt = up + frames(3.0) + 4;
                lastDispense[id] = start;
                return;
            }
        }
        // 7. The next ingredient of the order.
        if (t && k.plate.size() < t->ids.size() && k.plate.size() < 6) {
            // The plate's size is the index of the next ingredient, as orders are built strictly
            // in sequence. A grilled ingredient is not fetched here; it comes by way of steps 6
            // and 2.
            const int id = t->ids[k.plate.size()];
            if (!grilled(id) && k.dispensers.count(id) && armed(id, start)) {
                drag(start, k.dispensers[id], k.platePos);
                lastDispense[id] = start;
                return;
            }
        }
        // 8. Drinks while waiting for the grill.
        if (coffeeDone)
            if (const Customer* c = drinkFor(kCoffee, false)) {
                // The same drag as in step 4, but now also for customers still waiting for their
                // plate, as nothing more pressing was found.
                drag(start, k.coffeePos, c->pos);
                coffeeReadyAt = -1;
                return;
            }
        if (start - lastSoda > frames(1.1))
            if (const Customer* c = drinkFor(kSoda, false)) {
                drag(start, k.sodaPos, c->pos);
                lastSoda = start;
                return;
            }
    }

    // True when the dispenser can be used at start: never picked from in this shift, or more than
    // 1 s and 2 frames ago. At 0.02 s a frame, a pick at frame 100 allows the next from 153.
    bool armed(int id, long long start) const {
        auto it = lastDispense.find(id);
        return it == lastDispense.end() || start - it->second > frames(1.0) + 2;
    }

    // ---- menus ---------------------------------------------------------------------------------

    void menus(const Screen& s, long long now) {
        // Waits 75 frames after a tap, 1.5 s at 0.02 s a frame, so a slow change of screen does
        // not earn a second tap.
        if (now < busyUntil || now - lastTap < 75) return;
        if (screen == "Menu-qv") {
            if (GameObject* b = s.named(goal == Goal::Freeplay ? "Button-01" : "Button-02"); b && b->activeInHierarchy())
                tap(startFrame(now), b->position());
        } else if (screen == "LevelSelection-qv") {
            if (goal == Goal::Freeplay) {
                // The map is not on the way to freeplay, so the bot goes back to the menu.
                if (GameObject* b = s.named("BackButton")) tap(startFrame(now), b->position());
                return;
            }
            GameObject* button = s.named("Level-" + std::to_string(level));
            if (!button) return;
            // A level on another page exists in the scene but is not visible. The bot then turns
            // one page forward per tap and looks again.
            if (s.visible(*button)) {
                tap(startFrame(now), button->position());
            } else if (GameObject* next = s.named("ArrowNext"); next && next->activeInHierarchy()) {
                tap(startFrame(now), next->position());
            }
        } else if (screen == "Shop-qv" || screen == "BuyCoinPack-qv") {
            // Nothing is bought; the bot just finds its way back.
            if (GameObject* b = s.named("BackButton")) tap(startFrame(now), b->position());
        }
    }

    // One look at the screen, before the frame `now` is played.
    void think(eng::Engine& e, const Screen& s) {
        const long long now = e.time().frame;
        // After a change of screen the bot waits at least 5 frames for the new scene to settle, or
        // longer if a gesture is still under way.
        if (e.currentScreen() != screen) {
            screen = e.currentScreen();
            screenSince = now;
            busyUntil = std::max(busyUntil, now + 5);
            if (screen == "Game-qv") resetShift();
        }
        // An ad card covers everything: close it once its close control shows.
        if (GameObject* card = s.named("AdCard"); card && card->activeInHierarchy()) {
            GameObject* close = s.named("AdCardClose");
            // Starts on the next frame without the reaction delay, as closing a card is no part of
            // the measured play. The return below holds back all other input while the card is up,
            // even before its close control shows.
            if (close && close->activeInHierarchy() && now >= busyUntil && now - lastTap > 25) tap(now + 1, close->position());
            return;
        }
        if (stopped) return;
        if (screen == "Game-qv") shift(s, e, now);
        else menus(s, now);
    }
};

// Bad arguments throw, so a Player that exists has a session. The Brain gets its frame length from
// the parsed options and writes into this Player's own feeder.
Player::Player(std::vector<std::string> gameArgs, Settings settings) : args_(std::move(gameArgs)), settings_(settings) {
    std::vector<std::string> full = {"--headless"};
    full.insert(full.end(), args_.begin(), args_.end());
    std::string error;
    auto options = app::parseArgs(full, error);
    if (!options) throw eng::EngineError(error);
    session_ = std::make_unique<app::Session>(*options, game::registerGame);
    brain_ = std::make_unique<Brain>(settings_);
    brain_->dt = options->dt;
    brain_->feeder = &feeder_;
    feeder_.record() = "# play_bot, reaction delay " + num(settings_.delay) + " s\n";
}

// Defined here because destroying the pointer to Brain needs its full type, which is known in this
// file alone.
Player::~Player() = default;

long long Player::frame() const { return session_->engine().time().frame; }

// The look comes first because the lines it writes are stamped with coming frames; apply then
// hands over what is due before the frame runs.
void Player::step() {
    eng::Engine& e = session_->engine();
    Screen screen(e);
    brain_->think(e, screen);
    feeder_.apply(e);
    session_->run(1);
}

// Can be called again on the same Player, as the goal, the levels and the reports are set anew.
// The limit counts from the current frame, and if it runs out the reports so far are returned.
std::vector<LevelReport> Player::playCareer(int from, int to, long long frameLimit) {
    brain_->goal = Brain::Goal::Career;
    brain_->level = from;
    brain_->lastLevel = to;
    brain_->stopped = false;
    brain_->reports.clear();
    const long long end = frame() + frameLimit;
    // Once the last shift is decided, a few frames more show its end.
    long long stopAt = -1;
    while (frame() < end && (stopAt < 0 || frame() < stopAt)) {
        step();
        if (brain_->stopped && stopAt < 0) stopAt = frame() + 5;
    }
    return brain_->reports;
}

void Player::playFreeplay(double seconds, double everySeconds, const std::function<void(const Sample&)>& sample) {
    brain_->goal = Brain::Goal::Freeplay;
    eng::Engine& e = session_->engine();
    // Hours of play: the log is not kept in memory (nothing here reads it back).
    e.log().keep(false);
    double next = everySeconds;
    while (true) {
        step();
        // Menus and loading do not count towards the time. There is no frame limit here, so the
        // loop lasts until a shift has reached the asked length.
        if (e.currentScreen() != "Game-qv") continue;
        const double t = e.time().sinceScreenLoad;
        // The second test makes sure of a sample at the very end. With 3600 s asked and one every
        // 600 s, samples fall at 600, 1200 and so on up to 3600.
        if (t >= next || t >= seconds) {
            Sample s;
            s.gameSeconds = t;
            s.frame = frame();
            s.objects = e.scene().objects().size();
            s.logLines = e.log().lines().size();
            s.rssKb = residentKb();
            s.served = brain_->served;
            s.lost = brain_->lost;
            if (sample) sample(s);
            next += everySeconds;
        }
        if (t >= seconds) break;
    }
}

long residentKb() {
    std::ifstream in("/proc/self/status");
    // Reads this process's resident memory from the Linux status file. The text after the 6
    // characters of the label holds blanks, the number and its unit; stol skips the blanks and
    // stops at the unit. Without the file or the entry the result is 0.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

}  // namespace bot
