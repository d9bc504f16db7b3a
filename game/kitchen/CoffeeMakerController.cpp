/*
 * Mirrors the brewing flag on the status light and the pouring stream. The look is set again from
 * isOn each frame, so started() and processed() only have to change flags.
 */
#include "game/kitchen/CoffeeMakerController.h"

#include "game/kitchen/KitchenInput.h"
#include "game/common/Sound.h"

namespace game {

void CoffeeMakerController::fields(eng::FieldList<CoffeeMakerController>& f) {
    f.add("isOn", &CoffeeMakerController::isOn);
    f.add("isEmpty", &CoffeeMakerController::isEmpty);
    f.add("processSfx", &CoffeeMakerController::processSfx);
    f.add("lightGO", &CoffeeMakerController::lightGO);
    f.add("pourGO", &CoffeeMakerController::pourGO);
    f.add("statusMat", &CoffeeMakerController::statusMat);
}

void CoffeeMakerController::start() { showState(false); }

void CoffeeMakerController::update() { showState(isOn); }

void CoffeeMakerController::started() {
    isOn = true;
    isEmpty = false;
    playSfx();
}

void CoffeeMakerController::playSfx() { playSfxOn(gameObject(), processSfx); }

void CoffeeMakerController::showState(bool brewing) {
    const size_t index = brewing ? 1 : 0;
    // The size check allows a short material list: with one entry the light gets the idle material
    // and is left as it is during brewing.
    if (lightGO && lightGO->renderer() && index < statusMat.size()) lightGO->renderer()->setMaterial(statusMat[index]);
    if (pourGO) pourGO->setActive(brewing);
}

}  // namespace game
