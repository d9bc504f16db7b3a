/*
 * Turns a press on the dispenser into a carried candy and a press on the button into a purchase,
 * and keeps the display in step with the count. Each frame handles the pick first, then refreshes
 * text and button, then works out the offer that the next frame's button shows. The count is
 * static and shared with CandyMover, which lowers it once a customer takes the candy; creating one
 * here leaves it unchanged.
 */
#include "game/kitchen/CandyController.h"

#include "engine/Engine.h"
#include "engine/core/Format.h"
#include "game/common/Sound.h"
#include "game/common/Vocabulary.h"
#include "game/kitchen/CandyMover.h"
#include "game/kitchen/IngredientsController.h"
#include "game/kitchen/KitchenInput.h"
#include "game/shift/MainGameController.h"
#include "game/shift/TextMeshController.h"
#include "game/shift/Money.h"

namespace game {

void CandyController::fields(eng::FieldList<CandyController>& f) {
    f.add("candyPrice", &CandyController::candyPrice);
    f.add("candyGO", &CandyController::candyGO).required();
    f.add("ingameCandyIcon", &CandyController::ingameCandyIcon);
    f.add("availableCandyText", &CandyController::availableCandyText);
    f.add("buyMoreCandyBtn", &CandyController::buyMoreCandyBtn);
    f.add("moneyText", &CandyController::moneyText).templatesWith<TextMeshController>("TextMeshController");
    f.add("delayTime", &CandyController::delayTime);
    f.add("canCreate", &CandyController::canCreate);
    f.add("canBuyCandy", &CandyController::canBuyCandy);
    f.add("itemPick", &CandyController::itemPick);
    f.add("checkout", &CandyController::checkout);
}

// The count and the carry flag are static and outlive this object, so without this reset a new
// dispenser would start with whatever the last one left behind.
void CandyController::awake() {
    canDeliverCandy = false;
    canCreate = true;
    canBuyCandy = false;
    availableCandy = 5;
}

void CandyController::start() {
    // Hiding the dispenser also stops its frame step for the rest of the shift.
    if (!MainGameController::canUseCandy) gameObject().setActive(false);
}

void CandyController::update() {
    managePlayerDrag();
    // Uses last frame's offer, so the button follows the count one frame late.
    updateAvailableCandies();
    // After a purchase at zero, the text already reads x5 and the icon turns opaque in the same
    // frame, while the button goes in the next one.
    if (availableCandy >= 1) {
        kitchen::setAlpha(ingameCandyIcon, 1.0);
        canBuyCandy = false;
    } else {
        kitchen::setAlpha(ingameCandyIcon, 0.5);
        canBuyCandy = true;
    }
    // Cleared after the pick is handled, so a pick reported in the release frame still counts as
    // part of the old press.
    if (input().released()) purchaseMadeInGesture_ = false;
}

void CandyController::managePlayerDrag() {
    auto point = kitchen::pickPoint(input());
    if (!point) return;
    ray = engine().screenRay(*point);
    hitInfo = engine().scene().raycast(ray);
    if (!hitInfo) return;
    const std::string& hitTag = hitInfo.object->tag();
    if (hitTag == tag::candy && !IngredientsController::itemIsInHand && availableCandy >= 1) createCandy();
    // A finger that wobbles on the button reports a move in many frames: one purchase per press.
    if (hitTag == tag::buyMoreCandy && MainGameController::totalMoneyMade >= 100 && !purchaseMadeInGesture_) {
        purchaseMadeInGesture_ = true;
        log("Bought 5 candy!");
        availableCandy += 5;
        playSfx(checkout);
        // At the default price of 20 this takes 100 and floats "-$100" three units to the right of
        // the dispenser.
        changeMoney(engine().scene(), -5 * candyPrice, moneyText, gameObject().position() + eng::Vec3{3, 0, 0},
                    eng::prefixed("-$", 5 * candyPrice));
    }
}

void CandyController::updateAvailableCandies() {
    if (availableCandyText && availableCandyText->text())
        availableCandyText->text()->text = eng::prefixed("x", availableCandy);
    if (buyMoreCandyBtn) buyMoreCandyBtn->setActive(canBuyCandy);
}

void CandyController::createCandy() {
    if (!canCreate || MainGameController::gameIsFinished || !candyGO) return;
    eng::GameObject* candy =
        engine().scene().clone(*candyGO, gameObject().position() + eng::Vec3{0, 0, -1}, {180, 180, 0});
    candy->setName("DeliveryCandy");
    // The new tag keeps managePlayerDrag from taking the carried copy for the dispenser, which it
    // knows by tag::candy.
    candy->setTag(tag::deliveryCandy);
    canDeliverCandy = true;
    if (auto* col = candy->collider()) col->enabled = false;
    candy->setLocalScale({1.3, 1.3, 0.001});
    // The mover needs both on release: the press point to tell a tap from a drag, and the
    // dispenser to shake its icon when a tap finds nobody.
    if (auto* mover = candy->getComponent<CandyMover>()) {
        mover->pressedAt = input().pointer;
        mover->dispenser = this;
    }
    playSfx(itemPick);
    canCreate = false;
    IngredientsController::itemIsInHand = true;
    startRoutine(reactivate());
}

void CandyController::shakeIcon() {
    if (ingameCandyIcon) startRoutine(kitchen::shake(ingameCandyIcon));
}

void CandyController::playSfx(const eng::AudioClip* _sfx) { playSfxOn(gameObject(), _sfx); }

// Ends the pause begun in createCandy, which turns down every request until canCreate is true
// again.
eng::Routine CandyController::reactivate() {
    co_await eng::seconds(delayTime);
    canCreate = true;
}

}  // namespace game
