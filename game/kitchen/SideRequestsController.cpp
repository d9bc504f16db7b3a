/*
 * Turns a press on a dispenser into one drink. Each frame a new routine casts a ray from the pick
 * point, and a hit on this dispenser with the hand empty leads to the raw or the ready creation
 * path. Both paths clone the chosen template, fill in its SideRequestMover, mark the hand as full
 * and disarm the dispenser until a timed routine arms it again. The hand flag is shared with the
 * ingredient dispensers, so one carried item blocks new ones here.
 */
#include "game/kitchen/SideRequestsController.h"

#include "engine/Engine.h"
#include "game/common/Sound.h"
#include "game/common/Vocabulary.h"
#include "game/kitchen/IngredientsController.h"
#include "game/kitchen/KitchenInput.h"
#include "game/kitchen/SideRequestMover.h"
#include "game/shift/MainGameController.h"

namespace game {

void SideRequestsController::fields(eng::FieldList<SideRequestsController>& f) {
    f.add("needsProcess", &SideRequestsController::needsProcess);
    f.add("processorTag", &SideRequestsController::processorTag);
    f.add("beforeAfterMat", &SideRequestsController::beforeAfterMat);
    // The creation code relies on these limits: it picks a template by id and writes the id, press
    // point and dispenser into the clone's SideRequestMover.
    f.add("sideRequestsArray", &SideRequestsController::sideRequestsArray)
        .minSize(1)
        .required()
        .templatesWith<SideRequestMover>("SideRequestMover");
    f.add("sideReqID", &SideRequestsController::sideReqID).idInto("sideRequestsArray", &SideRequestsController::sideRequestsArray);
    f.add("delayTime", &SideRequestsController::delayTime);
    f.add("canCreate", &SideRequestsController::canCreate);
    f.add("itemPick", &SideRequestsController::itemPick);
}

void SideRequestsController::awake() {
    delayTime = 1.0;
    // The flag is static and outlives the component, so it is cleared here in case an earlier
    // screen left it set.
    canDeliverSideRequest = false;
    if (needsProcess && !beforeAfterMat.empty())
        if (auto* r = gameObject().renderer()) r->setMaterial(beforeAfterMat[0]);
}

// No release test here: the ingredient dispensers free the hand for the whole kitchen.
void SideRequestsController::update() { startRoutine(managePlayerDrag()); }

eng::Routine SideRequestsController::managePlayerDrag() {
    auto point = kitchen::pickPoint(input());
    if (!point) co_return;
    ray = engine().screenRay(*point);
    hitInfo = engine().scene().raycast(ray);
    if (!hitInfo) co_return;
    // Every dispenser runs this test on its own ray, so the tag alone is not enough; the name
    // picks out the one pressed.
    if (hitInfo.object->tag() != tag::sideRequest || hitInfo.object->name() != gameObject().name()) co_return;
    if (IngredientsController::itemIsInHand) co_return;
    if (needsProcess)
        createRawSideRequest();
    else
        createSideRequest();
}

void SideRequestsController::createSideRequest() {
    if (!canCreate || MainGameController::gameIsFinished) return;
    const eng::Template* tpl = chosenTemplate();
    if (!tpl) return;
    eng::GameObject* item = engine().scene().clone(*tpl, gameObject().position() + eng::Vec3{0, 0, -1}, {0, 180, 0});
    item->setName(tpl->root->name());
    item->setTag(tag::deliverySideRequest);
    // Set only on this path: a raw item cannot be handed to a customer yet, so
    // createRawSideRequest leaves the flag alone.
    canDeliverSideRequest = true;
    // A ready drink is never picked again: it goes to a customer or away.
    if (auto* col = item->collider()) col->enabled = false;
    if (auto* mover = item->getComponent<SideRequestMover>()) {
        mover->sideReqID = sideReqID;
        mover->pressedAt = input().pointer;
        mover->dispenser = &gameObject();
    }
    playSfx(itemPick);
    // Disarming comes before reactivate starts, so a second press within delayTime stops at the
    // canCreate test.
    canCreate = false;
    IngredientsController::itemIsInHand = true;
    startRoutine(reactivate());
}

void SideRequestsController::createRawSideRequest() {
    if (!canCreate || MainGameController::gameIsFinished) return;
    const eng::Template* tpl = chosenTemplate();
    if (!tpl) return;
    eng::GameObject* item = engine().scene().clone(*tpl, gameObject().position() + eng::Vec3{0, 0, -1}, {0, 180, 0});
    // The suffix and the raw tag set this item apart from a ready one made from the same template.
    item->setName(tpl->root->name() + "-RAW");
    item->setTag(tag::rawSideRequest);
    auto* mover = item->getComponent<SideRequestMover>();
    if (!mover) return;
    mover->sideReqID = sideReqID;
    mover->needsProcess = true;
    mover->pressedAt = input().pointer;
    mover->dispenser = &gameObject();
    mover->processorTag = processorTag;
    playSfx(itemPick);
    canCreate = false;
    IngredientsController::itemIsInHand = true;
    startRoutine(reactivate());
}

const eng::Template* SideRequestsController::chosenTemplate() const {
    // Scene data is checked on load; the fields are public and may have been changed since.
    if (sideReqID < 1 || sideReqID > static_cast<int>(sideRequestsArray.size())) return nullptr;
    // Ids start at 1 and indexes at 0: with four templates, id 1 gives index 0 and id 4 gives
    // index 3, while 0 and 5 give null and nothing is created.
    return sideRequestsArray[sideReqID - 1];
}

void SideRequestsController::playSfx(const eng::AudioClip* _sfx) { playSfxOn(gameObject(), _sfx); }

eng::Routine SideRequestsController::reactivate() {
    co_await eng::seconds(delayTime);
    canCreate = true;
}

}  // namespace game
