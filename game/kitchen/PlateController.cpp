#include "game/kitchen/PlateController.h"

#include "engine/Engine.h"
#include "engine/core/Format.h"
#include "game/common/Sound.h"
#include "game/common/Vocabulary.h"
#include "game/kitchen/IngredientsController.h"
#include "game/kitchen/KitchenInput.h"
#include "game/kitchen/TrashBinController.h"
#include "game/shift/CustomerController.h"
#include "game/shift/DeliveryReceiver.h"
#include "game/shift/MainGameController.h"
#include "game/shift/TextMeshController.h"
#include "game/shift/Money.h"

namespace game {

namespace {

// Empties the delivery queue and removes the stacked items with it.
void clearQueue(eng::Scene& scene) {
    MainGameController::deliveryQueueItems = 0;
    MainGameController::deliveryQueueIsFull = false;
    MainGameController::deliveryQueueItemsContent.clear();
    for (eng::GameObject* item : scene.findAllWithTag(tag::deliveryQueueItem)) scene.destroy(item);
}

}  // namespace

void PlateController::fields(eng::FieldList<PlateController>& f) {
    f.add("initialPosition", &PlateController::initialPosition);
    f.add("trashbin", &PlateController::trashbin);
    f.add("trashSfx", &PlateController::trashSfx);
    f.add("money3dText", &PlateController::money3dText).templatesWith<TextMeshController>("TextMeshController");
    f.add("_Pos", &PlateController::_Pos);
}

void PlateController::awake() {
    canDeliverOrder = true;
    initialPosition = gameObject().position();
    if (const eng::Anchor* a = gameObject().anchor()) homeLaidOut = a->place();
    trashbin = engine().scene().findWithTag(tag::trashbin);
}

void PlateController::update() { manageDeliveryDrag(); }

void PlateController::manageDeliveryDrag() {
    auto point = kitchen::pickPoint(input());
    if (!point) return;
    ray = engine().screenRay(*point);
    hitInfo = engine().scene().raycast(ray);
    if (!hitInfo) return;
    // The plate never takes the hand itself, so it can be picked in any frame the hand is free.
    if (hitInfo.object->tag() == tag::serverPlate && hitInfo.object->name() == gameObject().name() &&
        !IngredientsController::itemIsInHand) {
        pressedAt = input().pointer;
        // An empty plate goes nowhere; with "Tap to send" a tap on it says so.
        if (MainGameController::deliveryQueueItems <= 0 && kitchen::tapToSend(engine())) startRoutine(shakeIfTapped());
        else startRoutine(createDeliveryPackage());
    }
}

eng::Routine PlateController::createDeliveryPackage() {
    auto& scene = engine().scene();
    while (true) {
        // Several carries may run at once; the first to see the release acts and ends the others.
        if (!canDeliverOrder || MainGameController::deliveryQueueItems <= 0) co_return;
        _Pos = kitchen::carryPoint(engine());
        gameObject().setPosition(_Pos);
        kitchen::setAlpha(&gameObject(), 0.5);
        if (!input().released()) {
            co_await eng::nextFrame();
            continue;
        }
        std::vector<eng::GameObject*> customers = scene.findAllWithTag(tag::customer);
        if (kitchen::sentByTap(engine(), pressedAt)) {
            // A tap sends the plate to whoever waits for its stack; with nobody, it shakes.
            if (CustomerController* wanter = plateWanter(customers, MainGameController::deliveryQueueItemsContent)) {
                handOver(*wanter);
            } else {
                resetPosition();
                // Shorter than the plate's rest after a return, so it never shakes in the hand.
                startRoutine(kitchen::shake(&gameObject(), 0.2));
            }
            co_return;
        }
        if (customers.empty()) {
            resetPosition();
            co_return;
        }
        CustomerController* chosen = deliveryReceiver(customers, Delivery::Plate);
        if (!chosen) {
            resetPosition();
            co_await eng::nextFrame();
            continue;
        }
        handOver(*chosen);
        co_await eng::nextFrame();
    }
}

eng::Routine PlateController::shakeIfTapped() {
    while (!input().released()) co_await eng::nextFrame();
    if (kitchen::sentByTap(engine(), pressedAt)) startRoutine(kitchen::shake(&gameObject(), 0.2));
}

void PlateController::handOver(CustomerController& chosen) {
    auto& content = MainGameController::deliveryQueueItemsContent;
    for (size_t j = 0; j < content.size(); ++j)
        log("Delivery Items ID " + std::to_string(j) + " = " + std::to_string(content[j]));
    // The customer checks the stack during the call; the queue is cleared right after.
    chosen.receiveOrder(content);
    clearQueue(engine().scene());
    resetPosition();
}

void PlateController::resetPosition() {
    auto* bin = trashbin ? trashbin->getComponent<TrashBinController>() : nullptr;
    // Only a plate that still holds ingredients costs anything: after a delivery it is empty.
    if (bin && bin->isCloseEnoughToTrashbin && MainGameController::deliveryQueueItems > 0) {
        playSfx(trashSfx);
        changeMoney(engine().scene(), -MainGameController::globalTrashLoss, money3dText,
                    trashbin->position() + eng::Vec3{0, 0, -0.8}, eng::prefixed("- $", MainGameController::globalTrashLoss));
        clearQueue(engine().scene());
    }
    log("Back to where we belong");
    // Home is where the layout has put the plate's place since (a turned or resized screen).
    if (const eng::Anchor* a = gameObject().anchor()) {
        const eng::Vec2 now = a->place();
        initialPosition.x += now.x - homeLaidOut.x;
        initialPosition.y += now.y - homeLaidOut.y;
        homeLaidOut = now;
    }
    gameObject().setPosition(initialPosition);
    kitchen::setAlpha(&gameObject(), 1.0);
    canDeliverOrder = false;
    startRoutine(reactivate());
}

eng::Routine PlateController::reactivate() {
    co_await eng::seconds(0.25);
    canDeliverOrder = true;
}

void PlateController::playSfx(const eng::AudioClip* _sfx) { playSfxOn(gameObject(), _sfx); }

}  // namespace game
