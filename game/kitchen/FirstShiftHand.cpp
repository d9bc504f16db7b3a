#include "game/kitchen/FirstShiftHand.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "game/common/Vocabulary.h"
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
}

void FirstShiftHand::start() {
    const bool freeplay = MainGameController::gameMode == mode::FREEPLAY;
    const bool firstLevel = MainGameController::gameMode == mode::CAREER && prefs().getInt(prefkey::careerLevelID) == 1;
    teaching = prefs().getInt(prefkey::firstShiftTaught) != 1 && (freeplay || firstLevel);
    if (hand && !hand->children().empty()) picScale_ = hand->children().front()->localScale();
    if (hand) hand->setActive(false);
}

void FirstShiftHand::finish() {
    teaching = false;
    step.clear();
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

    // The drink, once the food is in.
    if (c->customerSideReq >= 0 && !c->sideRequestIsFulfilled) {
        const int sideId = c->customerSideReq + 1;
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
    return false;
}

void FirstShiftHand::update() {
    if (!teaching || !hand) return;
    // One look over the customers: the first, in creation order, still waiting for something is
    // the one the hand teaches with; once the first customer has paid, the lesson is over.
    CustomerController* first = nullptr;
    for (eng::GameObject* o : engine().scene().objects()) {
        auto* c = o->getComponent<CustomerController>();
        if (!c) continue;
        if (c->isLeaving && c->moodIndex == 2) {
            finish();
            return;
        }
        if (!first && !c->isLeaving && !o->destroyPending()) first = c;
    }

    eng::GameObject* a = nullptr;
    eng::GameObject* b = nullptr;
    bool point = false;
    // Out of the way while the player holds something, or while the shift is decided.
    const bool busy = IngredientsController::itemIsInHand || input().buttonHeld || MainGameController::gameIsFinished;
    if (busy || !nextStep(first, a, b, point)) {
        step.clear();
        hand->setActive(false);
        phase_ = 0;
        return;
    }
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
