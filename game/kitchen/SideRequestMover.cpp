/*
 * Runs one side drink from its dispenser to a customer. A ready drink is served or dropped on its
 * first release; a raw one must first land in the free coffee maker, where the shared machine
 * routine processes it. Once processed it can be picked again, and a routine carries it until a
 * customer takes it, it is thrown away, or it goes back to the machine. The machine is freed only
 * when the drink leaves for good, and the drink's tag tells whether it is waiting there or being
 * carried.
 */
#include "game/kitchen/SideRequestMover.h"

#include "engine/Engine.h"
#include "game/common/Vocabulary.h"
#include "game/kitchen/CoffeeMakerController.h"
#include "game/kitchen/DropPuffs.h"
#include "game/kitchen/Machine.h"
#include "game/kitchen/IngredientsController.h"
#include "game/kitchen/KitchenInput.h"
#include "game/kitchen/SideRequestsController.h"
#include "game/shift/CustomerController.h"
#include "game/shift/DeliveryReceiver.h"

namespace game {

namespace {

bool inHand() { return IngredientsController::itemIsInHand; }

// Who takes the carried drink (a seated customer first; DeliveryReceiver.h).
CustomerController* closeCustomer(const std::vector<eng::GameObject*>& customers) {
    return deliveryReceiver(customers, Delivery::SideRequest);
}

}  // namespace

void SideRequestMover::fields(eng::FieldList<SideRequestMover>& f) {
    f.add("sideReqID", &SideRequestMover::sideReqID);
    f.add("needsProcess", &SideRequestMover::needsProcess);
    f.add("processFlag", &SideRequestMover::processFlag);
    f.add("isProcessed", &SideRequestMover::isProcessed);
    f.add("isProcessing", &SideRequestMover::isProcessing);
    f.add("isFinished", &SideRequestMover::isFinished);
    f.add("processorTag", &SideRequestMover::processorTag);
    f.add("beforeAfterMat", &SideRequestMover::beforeAfterMat);
    f.add("processorMachine", &SideRequestMover::processorMachine);
    f.add("target", &SideRequestMover::target);
    f.add("canGetDragged", &SideRequestMover::canGetDragged);
    f.add("minDeliveryDistance", &SideRequestMover::minDeliveryDistance);
    f.add("tmpPos", &SideRequestMover::tmpPos);
    f.add("myDistance", &SideRequestMover::myDistance);
    f.add("_Pos", &SideRequestMover::_Pos);
}

void SideRequestMover::awake() {
    isFinished = false;
    canGetDragged = true;
    minDeliveryDistance = 1.0;
    processorMachine = engine().scene().findWithTag(tag::coffeeMaker);
    target = processorMachine;
}

void SideRequestMover::setMaterial(const eng::Material* _mat) {
    if (auto* r = gameObject().renderer()) r->setMaterial(_mat);
}

// needsProcess decides which release branch applies. A raw drink also tests processFlag, so
// releases made while it is being processed do not place it again.
void SideRequestMover::update() {
    const eng::InputState& in = input();
    if (in.buttonHeld && canGetDragged) followInputPosition();
    if (in.released() && !needsProcess && !isFinished) {
        canGetDragged = false;
        SideRequestsController::canDeliverSideRequest = false;
        checkCorrectPlacement();
    }
    if (in.released() && needsProcess && !isFinished && !processFlag) {
        canGetDragged = false;
        checkCorrectPlacementOnProcessor();
    }
    if (needsProcess) {
        if (isProcessed && !inHand()) manageSecondDrag();
        // The null test has to be here, because changeTargetsColor uses the pointer unchecked and
        // a processed drink has no target until a failed serving sends it back.
        if (target && (!processFlag || isProcessed)) changeTargetsColor(target);
    }
}

void SideRequestMover::followInputPosition() {
    _Pos = kitchen::carryPoint(engine());
    gameObject().setPosition(_Pos);
}

// The drink is used up whatever happens: a receiver is told its sideReqID, otherwise a puff marks
// the spot, and then the object is destroyed.
void SideRequestMover::checkCorrectPlacement() {
    const std::vector<eng::GameObject*> customers = engine().scene().findAllWithTag(tag::customer);
    CustomerController* receiver = nullptr;
    if (kitchen::sentByTap(engine(), pressedAt)) {
        // A tap hands the drink to whoever waits for it; with nobody, it goes as an unwanted drop
        // does and the dispenser shakes.
        receiver = drinkWanter(customers, sideReqID);
        if (!receiver) shakeDispenser();
    } else {
        receiver = closeCustomer(customers);
    }
    if (receiver)
        receiver->receiveSideRequest(sideReqID);
    else
        puffDroppedItem(engine().scene(), gameObject().position(), false);
    engine().scene().destroy(&gameObject());
}

void SideRequestMover::shakeDispenser() {
    if (!dispenser) return;
    if (auto* d = dispenser->getComponent<SideRequestsController>()) d->startRoutine(kitchen::shake(dispenser));
}

// Decides a raw drink's first drop. The busy test comes before a tap moves the drink, so with the
// machine occupied the puff appears where the drink was let go.
void SideRequestMover::checkCorrectPlacementOnProcessor() {
    // The machine is found by tag: a kitchen without one makes the raw drink go away.
    auto* machine = processorMachine ? processorMachine->getComponent<CoffeeMakerController>() : nullptr;
    if (!machine) {
        engine().scene().destroy(&gameObject());
        isFinished = true;
        return;
    }
    if (!machine->isEmpty) {
        puffDroppedItem(engine().scene(), gameObject().position(), false);
        if (kitchen::sentByTap(engine(), pressedAt)) shakeDispenser();
        engine().scene().destroy(&gameObject());
        kitchen::setColor(processorMachine, kitchen::kTargetFar);
        return;
    }
    // A tap puts the drink into the free machine, as a drag there would.
    if (kitchen::sentByTap(engine(), pressedAt)) gameObject().setPosition(processorMachine->position());
    if (eng::distance(processorMachine->position(), gameObject().position()) < minDeliveryDistance) {
        gameObject().setParent(processorMachine);
        gameObject().setPosition(processorMachine->position() + eng::Vec3{0.15, -0.45, -0.1});
        kitchen::setColor(processorMachine, kitchen::kTargetFar);
        // Shrinks the drink to two thirds, so a scale of 0.9 becomes 0.6. It happens once, as the
        // drink enters; a later return to the machine leaves the scale alone.
        gameObject().setLocalScale(gameObject().localScale() / 1.5);
        startRoutine(processRawSideReq());
    } else {
        puffDroppedItem(engine().scene(), gameObject().position(), false);
        engine().scene().destroy(&gameObject());
    }
    isFinished = true;
}

void SideRequestMover::manageSecondDrag() {
    auto point = kitchen::pickPoint(input());
    if (!point) return;
    ray = engine().screenRay(*point);
    hitInfo = engine().scene().raycast(ray);
    if (!hitInfo) return;
    if (hitInfo.object->tag() != tag::sideRequest || hitInfo.object->name() != gameObject().name()) return;
    pressedAt = input().pointer;
    IngredientsController::itemIsInHand = true;
    // Cleared before the carry starts, because a set target with a free hand tells the routine to
    // stop.
    target = nullptr;
    startRoutine(followInputTimeIndependent());
}

void SideRequestMover::changeTargetsColor(eng::GameObject* _target) {
    if (!inHand()) return;
    myDistance = eng::distance(_target->position(), gameObject().position());
    kitchen::setColor(_target, myDistance < minDeliveryDistance ? kitchen::kTargetNear : kitchen::kTargetFar);
}

// Gives the shared machine routine the flags to write and the step to run when processing ends.
// Unlike for an ingredient on the grill, no keep-warm or spoiling steps are set. The machine's
// controller is dereferenced, so the caller must have found one.
eng::Routine SideRequestMover::processRawSideReq() {
    ProcessSteps steps;
    steps.processFlag = &processFlag;
    steps.isProcessing = &isProcessing;
    steps.isProcessed = &isProcessed;
    steps.processed = [this] {
        // The name keeps its "-RAW": the drink's own dispenser must never answer a pick on it.
        // The drink still occupies the machine until it leaves for good.
        gameObject().setTag(tag::sideRequest);
        if (beforeAfterMat.size() > 1) setMaterial(beforeAfterMat[1]);
        target = nullptr;
    };
    return processInMachine(*this, *processorMachine->getComponent<CoffeeMakerController>(), std::move(steps));
}

eng::Routine SideRequestMover::followInputTimeIndependent() {
    auto& scene = engine().scene();
    auto* machine = processorMachine->getComponent<CoffeeMakerController>();
    while (true) {
        // While target is null the routine goes on even if the hand flag is already down, so the
        // release of this carry still gets handled below.
        if (!inHand() && target) co_return;
        // The carried tag differs from the one manageSecondDrag looks for, so the drink cannot be
        // picked a second time until it is put back.
        gameObject().setTag(tag::deliverySideRequest);
        SideRequestsController::canDeliverSideRequest = true;
        tmpPos = kitchen::carryPoint(engine());
        gameObject().setPosition(tmpPos);
        if (!input().released()) {
            co_await eng::nextFrame();
            continue;
        }
        std::vector<eng::GameObject*> customers = scene.findAllWithTag(tag::customer);
        const bool tapped = kitchen::sentByTap(engine(), pressedAt);
        // A tap hands the drink to whoever waits for it; with nobody it stays in the machine.
        CustomerController* wanter = tapped ? drinkWanter(customers, sideReqID) : nullptr;
        // Applies to a drag only. A tap with no customers has a null wanter and falls through to
        // the return below.
        if (customers.empty() && !tapped) {
            // Nobody to serve: the drink is thrown away and the machine is free again.
            SideRequestsController::canDeliverSideRequest = false;
            machine->isEmpty = true;
            kitchen::setColor(processorMachine, kitchen::kTargetFar);
            scene.destroy(&gameObject());
            co_return;
        }
        if (CustomerController* receiver = tapped ? wanter : closeCustomer(customers)) {
            receiver->receiveSideRequest(sideReqID);
            // Freed here and not at pick-up, so no other raw drink can enter while this one may
            // still come back.
            machine->isEmpty = true;
            kitchen::setColor(processorMachine, kitchen::kTargetFar);
            SideRequestsController::canDeliverSideRequest = false;
            scene.destroy(&gameObject(), 0.05);
            co_return;
        }
        // Undoes the carry: the old tag allows a new pick, and the non-null target ends the
        // routine on a later pass once the hand is free.
        gameObject().setTag(tag::sideRequest);
        SideRequestsController::canDeliverSideRequest = false;
        target = processorMachine;
        gameObject().setParent(processorMachine);
        gameObject().setPosition(processorMachine->position() + eng::Vec3{0.35, -0.35, -0.1});
        if (tapped) startRoutine(kitchen::shake(&gameObject()));
        co_await eng::nextFrame();
    }
}

}  // namespace game
