/*
 * Carries one candy from creation to release, then settles where it goes and removes it. While the
 * button is held the candy follows the pointer; once neither button nor touch is left, a receiver
 * is looked up, the shared count is lowered if there is one, and the object is destroyed either
 * way.
 */
#include "game/kitchen/CandyMover.h"

#include "engine/Engine.h"
#include "game/common/Vocabulary.h"
#include "game/kitchen/CandyController.h"
#include "game/kitchen/KitchenInput.h"
#include "game/shift/CustomerController.h"
#include "game/shift/DeliveryReceiver.h"

namespace game {

void CandyMover::fields(eng::FieldList<CandyMover>& f) {
    f.add("canGetDragged", &CandyMover::canGetDragged);
    f.add("_Pos", &CandyMover::_Pos);
}

void CandyMover::awake() { canGetDragged = true; }

void CandyMover::update() {
    const eng::InputState& in = input();
    if (in.buttonHeld && canGetDragged) followInputPosition();
    // A touch still down puts off the drop, even when the button no longer reads as held.
    if (!in.buttonHeld && in.touches.empty()) {
        canGetDragged = false;
        CandyController::canDeliverCandy = false;
        checkCorrectPlacement();
    }
}

void CandyMover::followInputPosition() {
    _Pos = kitchen::carryPoint(engine());
    gameObject().setPosition(_Pos);
}

void CandyMover::checkCorrectPlacement() {
    const std::vector<eng::GameObject*> customers = engine().scene().findAllWithTag(tag::customer);
    const bool tapped = kitchen::sentByTap(engine(), pressedAt);
    // A tap lets candyWanter choose among the customers, while a drag goes through
    // deliveryReceiver as a candy delivery.
    CustomerController* receiver = tapped ? candyWanter(customers) : deliveryReceiver(customers, Delivery::Candy);
    // Only a candy that reaches a customer is counted.
    if (receiver) {
        receiver->receiveCandy();
        CandyController::availableCandy -= 1;
    } else if (tapped && dispenser) {
        // Only a tap gets this answer; a dragged candy that reaches nobody just disappears.
        dispenser->shakeIcon();
    }
    engine().scene().destroy(&gameObject());
}

}  // namespace game
