/*
 * Shows the state of a cooking item as light and sound. The item's routine calls started(), then
 * processed(), then spoiled() if the item is still there; each sets flags and plays one clip.
 * update() turns the flags into a light material every frame, so the flags are the only link
 * between the two sides.
 */
#include "game/kitchen/GrillController.h"

#include "game/kitchen/KitchenInput.h"
#include "game/common/Sound.h"

namespace game {

void GrillController::fields(eng::FieldList<GrillController>& f) {
    f.add("isOn", &GrillController::isOn);
    f.add("isEmpty", &GrillController::isEmpty);
    f.add("isWarm", &GrillController::isWarm);
    f.add("isOverburned", &GrillController::isOverburned);
    f.add("frySfx", &GrillController::frySfx);
    f.add("readySfx", &GrillController::readySfx);
    f.add("overburnSfx", &GrillController::overburnSfx);
    f.add("lightGO", &GrillController::lightGO);
    f.add("statusMat", &GrillController::statusMat);
}

void GrillController::start() { showLight(0); }

void GrillController::update() {
    // Keep-warm wins over burnt; cooking itself leaves the light idle.
    if (isWarm)
        showLight(1);
    else if (isOverburned)
        showLight(2);
    else
        showLight(0);
}

void GrillController::started() {
    isOn = true;
    isEmpty = false;
    playSfx(frySfx);
}

void GrillController::processed() {
    isWarm = true;
    playSfx(readySfx);
}

void GrillController::spoiled() {
    playSfx(overburnSfx);
    isEmpty = false;
    // Has to be cleared here: update() tests it first, so while it stayed set the light would keep
    // material 1 instead of 2.
    isWarm = false;
    isOn = true;
    isOverburned = true;
}

void GrillController::playSfx(const eng::AudioClip* _sfx) { playSfxOn(gameObject(), _sfx); }

void GrillController::showLight(size_t index) {
    if (lightGO && lightGO->renderer() && index < statusMat.size()) lightGO->renderer()->setMaterial(statusMat[index]);
}

}  // namespace game
