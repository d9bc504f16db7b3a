/*
 * Measures the distance from the bin to the serving plate each frame while the plate can deliver,
 * and keeps the result as a flag and a door picture. The flag and the picture change together, so
 * an open door means a release would count as close enough.
 */
#include "game/kitchen/TrashBinController.h"

#include "engine/Engine.h"
#include "game/common/Sound.h"
#include "game/common/Vocabulary.h"
#include "game/kitchen/KitchenInput.h"
#include "game/kitchen/PlateController.h"

namespace game {

void TrashBinController::fields(eng::FieldList<TrashBinController>& f) {
    f.add("deleteSfx", &TrashBinController::deleteSfx);
    f.add("canDelete", &TrashBinController::canDelete);
    f.add("deliveryPlate", &TrashBinController::deliveryPlate);
    f.add("state", &TrashBinController::state);
    f.add("isCloseEnoughToTrashbin", &TrashBinController::isCloseEnoughToTrashbin);
    f.add("myDistance", &TrashBinController::myDistance);
}

void TrashBinController::awake() {
    deliveryPlate = engine().scene().findWithTag(tag::serverPlate);
    isCloseEnoughToTrashbin = false;
    updateDoorState(false);
}

void TrashBinController::update() {
    // While the plate cools down after a return, the flag keeps the value it had at the release.
    if (PlateController::canDeliverOrder) checkDistanceToDelivery();
}

void TrashBinController::checkDistanceToDelivery() {
    // Looked up again while still null, so a plate missing when the bin awoke is picked up later.
    if (!deliveryPlate) deliveryPlate = engine().scene().findWithTag(tag::serverPlate);
    if (!deliveryPlate) return;
    myDistance = eng::distance(gameObject().position(), deliveryPlate->position());
    // Strictly nearer: 1.9 opens the door, exactly 2.0 keeps it closed.
    isCloseEnoughToTrashbin = myDistance < 2.0;
    updateDoorState(isCloseEnoughToTrashbin);
}

void TrashBinController::updateDoorState(bool _state) {
    const size_t index = _state ? 1 : 0;
    // With fewer than two pictures the missing one is skipped and the old texture stays.
    if (auto* r = gameObject().renderer(); r && index < state.size()) r->material.texture = state[index];
}

void TrashBinController::playSfx(const eng::AudioClip* _sfx) { playSfxOn(gameObject(), _sfx); }

}  // namespace game
