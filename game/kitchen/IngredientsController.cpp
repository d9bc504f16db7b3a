/*
 * Turns a press or a moving touch on a dispenser into a new item. Each frame update() takes a pick
 * point, casts a ray and, when the hit is this dispenser, clones the chosen template as a ready or
 * raw item and fills in its ProductMover. Two locks hold creation back: canCreate, one per
 * dispenser and reopened by reactivate() after delayTime, and itemIsInHand, shared by all
 * dispensers and cleared on release.
 */
#include "game/kitchen/IngredientsController.h"

#include "engine/Engine.h"
#include "engine/core/Format.h"
#include "game/common/Sound.h"
#include "game/common/Vocabulary.h"
#include "game/kitchen/KitchenInput.h"
#include "game/kitchen/ProductMover.h"
#include "game/shift/MainGameController.h"

namespace game {

void IngredientsController::fields(eng::FieldList<IngredientsController>& f) {
    f.add("ingredientsArray", &IngredientsController::ingredientsArray)
        .minSize(1)
        .required()
        .templatesWith<ProductMover>("ProductMover");
    f.add("factoryID", &IngredientsController::factoryID).idInto("ingredientsArray", &IngredientsController::ingredientsArray);
    f.add("needsProcess", &IngredientsController::needsProcess);
    f.add("processorTag", &IngredientsController::processorTag);
    f.add("delayTime", &IngredientsController::delayTime);
    f.add("canCreate", &IngredientsController::canCreate);
    f.add("itemPick", &IngredientsController::itemPick);
    // A raw item shows its cooked and burnt looks, [1] and [2] of its beforeAfterMat.
    f.check("needsProcess", [](const IngredientsController& c) -> std::string {
        // Ready items need no cooked looks, and an id out of range has no template to inspect, so
        // both pass this check. With four templates, id 4 reads element 3 and id 5 stops here.
        if (!c.needsProcess || c.factoryID < 1 || c.factoryID > static_cast<int>(c.ingredientsArray.size())) return "";
        const eng::Template* tpl = c.ingredientsArray[c.factoryID - 1];
        for (const eng::Component* comp : eng::rootComponents(*tpl))
            if (auto* mover = comp->typeKey() == ProductMover::key() ? static_cast<const ProductMover*>(comp) : nullptr;
                mover && mover->beforeAfterMat.size() < 3)
                return "template " + eng::quoteToken(tpl->name) + " needs 3 entries in ProductMover.beforeAfterMat to be cooked";
        return "";
    });
}

const eng::Template* IngredientsController::chosenTemplate() const {
    // Scene data is checked on load; the fields are public and may have been changed since.
    if (factoryID < 1 || factoryID > static_cast<int>(ingredientsArray.size())) return nullptr;
    return ingredientsArray[factoryID - 1];
}

void IngredientsController::awake() {
    delayTime = 1.0;
    // Static, so it outlives the dispensers of one scene; clearing it on waking keeps an earlier
    // hold from blocking the first pick.
    itemIsInHand = false;
}

void IngredientsController::update() {
    // Runs before the release test, so a press and release seen in the same frame still leave the
    // hand free.
    managePlayerDrag();
    // Every dispenser runs this, so a single one in the kitchen is enough to free the hand.
    if (input().released()) itemIsInHand = false;
}

void IngredientsController::managePlayerDrag() {
    auto point = kitchen::pickPoint(input());
    if (!point) return;
    ray = engine().screenRay(*point);
    hitInfo = engine().scene().raycast(ray);
    if (!hitInfo) return;
    // Every dispenser casts the same ray; tag and object name, not identity, decide which one
    // answers.
    if (hitInfo.object->tag() != tag::ingredient || hitInfo.object->name() != gameObject().name()) return;
    // A moving touch yields a point frame after frame, so without this a long drag over the
    // dispenser would make another item each time canCreate came back.
    if (itemIsInHand) return;
    if (needsProcess)
        createRawIngredient();
    else
        createIngredient();
}

void IngredientsController::createIngredient() {
    if (!canCreate || MainGameController::gameIsFinished || MainGameController::deliveryQueueIsFull) return;
    const eng::Template* tpl = chosenTemplate();
    if (!tpl) return;
    // Both locks close only after the checks, so a refused attempt leaves dispenser and hand as
    // they were.
    canCreate = false;
    itemIsInHand = true;
    eng::GameObject* item = engine().scene().clone(*tpl, gameObject().position() + eng::Vec3{0, 0, -1}, {90, 180, 0});
    item->setName(tpl->root->name());
    item->setTag(tag::deliveryQueueItem);
    // A ready item is never picked again: it only goes to the plate or away.
    if (auto* col = item->collider()) col->enabled = false;
    auto* mover = item->getComponent<ProductMover>();
    if (!mover) return;
    mover->factoryID = factoryID;
    mover->needsProcess = false;
    mover->pressedAt = input().pointer;
    mover->dispenser = &gameObject();
    item->setLocalScale({0.17, 0.01, 0.135});
    playSfx(itemPick);
    startRoutine(reactivate());
}

void IngredientsController::createRawIngredient() {
    // A full plate does not matter here: a raw item goes to the grill first.
    if (!canCreate || MainGameController::gameIsFinished) return;
    const eng::Template* tpl = chosenTemplate();
    if (!tpl) return;
    canCreate = false;
    itemIsInHand = true;
    eng::GameObject* item = engine().scene().clone(*tpl, gameObject().position() + eng::Vec3{0, 0, -1}, {90, 180, 0});
    // A template root named Patty gives Patty-RAW. Unlike a ready item, this one keeps its
    // collider as cloned.
    item->setName(tpl->root->name() + "-RAW");
    item->setTag(tag::rawIngredient);
    auto* mover = item->getComponent<ProductMover>();
    if (!mover) return;
    mover->factoryID = factoryID;
    mover->needsProcess = true;
    mover->pressedAt = input().pointer;
    mover->dispenser = &gameObject();
    mover->processorTag = processorTag;
    item->setLocalScale({0.17, 0.01, 0.135});
    playSfx(itemPick);
    startRoutine(reactivate());
}

void IngredientsController::playSfx(const eng::AudioClip* _sfx) { playSfxOn(gameObject(), _sfx); }

eng::Routine IngredientsController::reactivate() {
    co_await eng::seconds(delayTime);
    canCreate = true;
}

}  // namespace game
