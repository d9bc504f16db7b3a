/*
 * Carries one flag from the shift screen to the next: update raises it while the shift is
 * finished, and the next start takes it and clears it.
 */
#include "game/ads/AfterShiftAd.h"

#include "game/shift/MainGameController.h"

namespace game {

bool AfterShiftAd::pending = false;

void AfterShiftAd::start() {
    // Copied first because the flag is cleared before the bound call runs, so nothing that call
    // starts can find it still set.
    const bool due = pending;
    pending = false;
    if (!onShift && due) eng::invokeBoundCall(*this, *this);
}

void AfterShiftAd::update() {
    if (onShift && MainGameController::gameIsFinished) pending = true;
}

void AfterShiftAd::fields(eng::FieldList<AfterShiftAd>& f) {
    f.add("onShift", &AfterShiftAd::onShift);
    f.add("target", static_cast<eng::GameObject* AfterShiftAd::*>(&eng::BoundCall::target));
    f.add("component", static_cast<std::string AfterShiftAd::*>(&eng::BoundCall::component));
    f.add("operation", static_cast<std::string AfterShiftAd::*>(&eng::BoundCall::operation));
    f.add("intArg", static_cast<int AfterShiftAd::*>(&eng::BoundCall::intArg));
    f.add("textArg", static_cast<std::string AfterShiftAd::*>(&eng::BoundCall::textArg));
}

}  // namespace game
