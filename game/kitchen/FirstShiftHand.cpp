#include "game/kitchen/FirstShiftHand.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "game/common/Vocabulary.h"
#include "game/kitchen/CandyController.h"
#include "game/kitchen/IngredientsController.h"
#include "game/kitchen/ProductMover.h"
#include "game/kitchen/SideRequestMover.h"
#include "game/kitchen/SideRequestsController.h"
#include "game/shift/CustomerController.h"
#include "game/shift/MainGameController.h"

namespace game {

namespace {

double smooth(double u) {
    u = std::clamp(u, 0.0, 1.0);
    return 3 * u * u - 2 * u * u * u;
}

eng::GameObject* dispenserOf(eng::Scene& scene, int ingredientId) {
    for (eng::GameObject* o : scene.objects())
        if (auto* d = o->getComponent<IngredientsController>(); d && d->factoryID == ingredientId && o->activeInHierarchy()) return o;
    return nullptr;
}

eng::GameObject* drinkDispenserOf(eng::Scene& scene, int sideId) {
    for (eng::GameObject* o : scene.objects())
        if (auto* d = o->getComponent<SideRequestsController>(); d && d->sideReqID == sideId && o->activeInHierarchy()) return o;
    return nullptr;
}

}  // namespace

void FirstShiftHand::fields(eng::FieldList<FirstShiftHand>& f) {
    f.add("hand", &FirstShiftHand::hand).required();
    f.add("cycle", &FirstShiftHand::cycle).above(0);
    f.add("teaching", &FirstShiftHand::teaching);
    f.add("step", &FirstShiftHand::step);
    f.add("from", &FirstShiftHand::from);
    f.add("to", &FirstShiftHand::to);
    f.add("showing", &FirstShiftHand::showing);
}

void FirstShiftHand::start() {
    const bool freeplay = MainGameController::gameMode == mode::FREEPLAY;
    const bool firstLevel = MainGameController::gameMode == mode::CAREER && prefs().getInt(prefkey::careerLevelID) == 1;
    teaching = prefs().getInt(prefkey::firstShiftTaught) != 1 && (freeplay || firstLevel);
    // A first shift taught (again) shows the drink and the candy once more when they come up.
    if (teaching) {
        prefs().setInt(prefkey::sideRequestTaught, 0);
        prefs().setInt(prefkey::candyTaught, 0);
    }
    drinkPending_ = prefs().hasKey(prefkey::sideRequestTaught) && prefs().getInt(prefkey::sideRequestTaught) == 0;
    candyPending_ = prefs().hasKey(prefkey::candyTaught) && prefs().getInt(prefkey::candyTaught) == 0;
    if (hand && !hand->children().empty()) picScale_ = hand->children().front()->localScale();
    if (hand) hand->setActive(false);
}

void FirstShiftHand::finish() {
    teaching = false;
    step.clear();
    showing.clear();
    if (hand) hand->setActive(false);
    prefs().setInt(prefkey::firstShiftTaught, 1);
}

bool FirstShiftHand::nextStep(CustomerController* c, eng::GameObject*& a, eng::GameObject*& b, bool& point) {
    if (!c) return false;
    eng::Scene& scene = engine().scene();
    eng::GameObject* plate = scene.findWithTag(tag::serverPlate);
    eng::GameObject* grill = scene.findWithTag(tag::grill);
    eng::GameObject* customer = &c->gameObject();
    point = false;

    if (!c->mainOrderIsFulfilled) {
        const std::vector<int>& want = c->productIngredientsIDs;
        const std::vector<int>& have = MainGameController::deliveryQueueItemsContent;
        const bool onTrack = have.size() <= want.size() && std::equal(have.begin(), have.end(), want.begin());
        // A wrong stack goes to the bin with the plate.
        if (!onTrack) {
            a = plate;
            b = scene.findWithTag(tag::trashbin);
            return a && b;
        }
        if (have.size() == want.size()) {
            a = plate;
            b = customer;
            return a && b && c->isOnSeat;
        }
        const int id = want[have.size()];
        eng::GameObject* dispenser = dispenserOf(scene, id);
        const auto* made = dispenser ? dispenser->getComponent<IngredientsController>() : nullptr;
        if (made && made->needsProcess) {
            // Cooked and waiting, cooking, or still to be put on the grill.
            for (eng::GameObject* o : scene.objects()) {
                const auto* m = o->getComponent<ProductMover>();
                if (!m || m->factoryID != id || !m->processFlag || o->destroyPending() || o->tag() == tag::deliveryQueueItem) continue;
                if (m->isProcessed && !m->isOverburned) {
                    a = o;
                    b = plate;
                    return plate;
                }
                if (m->isProcessing) {
                    a = grill;
                    b = grill;
                    point = true;
                    return grill;
                }
            }
            a = dispenser;
            b = grill;
            return a && b;
        }
        a = dispenser;
        b = plate;
        return a && b;
    }

    // The drink, once the food is in; the drink shown with the first order counts as shown.
    if (c->customerSideReq >= 0 && !c->sideRequestIsFulfilled && drinkStep(customer, c->customerSideReq + 1, a, b, point)) {
        if (drinkPending_) taught(prefkey::sideRequestTaught, drinkPending_);
        return true;
    }
    return false;
}

bool FirstShiftHand::drinkStep(eng::GameObject* customer, int sideId, eng::GameObject*& a, eng::GameObject*& b, bool& point) {
    eng::Scene& scene = engine().scene();
    point = false;
    eng::GameObject* dispenser = drinkDispenserOf(scene, sideId);
    const auto* d = dispenser ? dispenser->getComponent<SideRequestsController>() : nullptr;
    if (d && d->needsProcess) {
        eng::GameObject* machine = scene.findWithTag(tag::coffeeMaker);
        for (eng::GameObject* o : scene.objects()) {
            const auto* m = o->getComponent<SideRequestMover>();
            if (!m || !m->enabled() || m->sideReqID != sideId || !m->processFlag || o->destroyPending()) continue;
            if (m->isProcessed) {
                a = o;
                b = customer;
                return true;
            }
            if (m->isProcessing) {
                a = machine;
                b = machine;
                point = true;
                return machine;
            }
        }
        a = dispenser;
        b = machine;
        return a && b;
    }
    a = dispenser;
    b = customer;
    return a && b;
}

void FirstShiftHand::taught(const char* key, bool& pending) {
    pending = false;
    prefs().setInt(key, 1);
}

bool FirstShiftHand::drinkOnce(const Seen& seen, eng::GameObject*& a, eng::GameObject*& b, bool& point) {
    CustomerController* c = seen.drinkFor;
    if (drinkFor_ == 0) {
        if (!seen.thirsty) return false;
        c = seen.thirsty;
        drinkFor_ = c->gameObject().id();
    }
    // Shown through: the drink was given, or the customer has gone.
    if (!c || c->isLeaving || c->sideRequestIsFulfilled) {
        taught(prefkey::sideRequestTaught, drinkPending_);
        return false;
    }
    return drinkStep(&c->gameObject(), c->customerSideReq + 1, a, b, point);
}

bool FirstShiftHand::candyOnce(const Seen& seen, eng::GameObject*& a, eng::GameObject*& b) {
    CustomerController* c = seen.candyFor;
    if (candyFor_ == 0) {
        if (CandyController::availableCandy < 1 || !seen.impatient) return false;
        c = seen.impatient;
        candyFor_ = c->gameObject().id();
        candiesAtStart_ = CandyController::availableCandy;
    }
    // Shown through: a candy was given (to anyone), none is left, or the customer has gone.
    if (!c || c->isLeaving || CandyController::availableCandy < candiesAtStart_ || CandyController::availableCandy < 1) {
        taught(prefkey::candyTaught, candyPending_);
        return false;
    }
    a = engine().scene().findWithTag(tag::candy);
    b = &c->gameObject();
    return a;
}

void FirstShiftHand::update() {
    if (!hand || (!teaching && !drinkPending_ && !candyPending_)) return;
    // One look over the customers: the first, in creation order, still waiting for something is
    // the one the lesson teaches with (once the first customer has paid, the lesson is over); the
    // first in its seat waiting for a drink, the first in its seat down to half patience, and the
    // customers a drink or a candy is being shown with.
    Seen seen;
    for (eng::GameObject* o : engine().scene().objects()) {
        auto* c = o->getComponent<CustomerController>();
        if (!c) continue;
        if (teaching && c->isLeaving && c->moodIndex == 2) {
            finish();
            return;
        }
        if (o->destroyPending()) continue;
        if (c->isLeaving) {
            if (o->id() == drinkFor_) seen.drinkFor = c;
            if (o->id() == candyFor_) seen.candyFor = c;
            continue;
        }
        if (!seen.first) seen.first = c;
        if (c->isOnSeat && !seen.thirsty && c->customerSideReq >= 0 && !c->sideRequestIsFulfilled) seen.thirsty = c;
        if (c->isOnSeat && !seen.impatient && c->currentCustomerPatience <= 0.5 * c->customerPatience) seen.impatient = c;
        if (o->id() == drinkFor_) seen.drinkFor = c;
        if (o->id() == candyFor_) seen.candyFor = c;
    }

    eng::GameObject* a = nullptr;
    eng::GameObject* b = nullptr;
    bool point = false;
    // Out of the way while the player holds something, or while the shift is decided (a showing
    // under way ends, if it is over, once the hand is free again).
    const bool busy = IngredientsController::itemIsInHand || input().buttonHeld || MainGameController::gameIsFinished;
    const char* what = nullptr;
    if (busy) what = nullptr;
    else if (candyPending_ && candyOnce(seen, a, b)) what = "candy";
    else if (teaching && nextStep(seen.first, a, b, point)) what = "order";
    else if (!teaching && drinkPending_ && drinkOnce(seen, a, b, point)) what = "drink";
    if (!what) {
        step.clear();
        showing.clear();
        hand->setActive(false);
        phase_ = 0;
        return;
    }
    showing = what;
    step = point ? "point" : "drag";
    from = a->name();
    to = b->name();
    // A new step starts its showing from the beginning.
    key_.assign(step).append(from).append(to);
    if (key_ != shown_) phase_ = 0;
    shown_.swap(key_);
    place(a, b, point);
}

void FirstShiftHand::place(eng::GameObject* a, eng::GameObject* b, bool point) {
    phase_ += time().frameTime / cycle;
    if (phase_ >= 1) phase_ -= std::floor(phase_);
    const eng::Vec3 pa = a->position(), pb = b->position();
    eng::Vec3 at = pa;
    bool shown = true;
    double press = 1;
    if (point) {
        // A tap in place: down and up twice a showing.
        press = 1 - 0.12 * std::abs(std::sin(phase_ * 2 * M_PI));
    } else if (phase_ < 0.12) {
        press = 1 - phase_;  // pressing down on the start point
    } else if (phase_ < 0.7) {
        const double s = smooth((phase_ - 0.12) / 0.58);
        at = {pa.x + (pb.x - pa.x) * s, pa.y + (pb.y - pa.y) * s, 0};
        press = 0.88;
    } else if (phase_ < 0.88) {
        at = pb;
    } else {
        shown = false;
    }
    hand->setActive(shown);
    hand->setPosition({at.x, at.y, -2});
    if (eng::GameObject* pic = hand->children().empty() ? nullptr : hand->children().front())
        pic->setLocalScale({picScale_.x * press, picScale_.y * press, picScale_.z});
}

}  // namespace game
