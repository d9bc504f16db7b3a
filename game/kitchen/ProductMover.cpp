/*
 * Runs one ingredient item from its dispenser until it is stacked on the plate or destroyed.
 * update follows the held pointer, and the first release stacks a ready item or puts a raw one on
 * a free grill. The shared machine routine then cooks it, and its callbacks change the tag, look
 * and target that decide which pick update accepts next. A second carry runs as its own routine
 * and ends on the plate, in the bin or back on the grill. The grill stays occupied until the item
 * leaves for good.
 */
#include "game/kitchen/ProductMover.h"

#include "engine/Engine.h"
#include "engine/core/Format.h"
#include "game/common/Vocabulary.h"
#include "game/kitchen/DropPuffs.h"
#include "game/kitchen/GrillController.h"
#include "game/kitchen/Machine.h"
#include "game/kitchen/IngredientsController.h"
#include "game/kitchen/KitchenInput.h"
#include "game/kitchen/TrashBinController.h"
#include "game/shift/MainGameController.h"
#include "game/shift/TextMeshController.h"
#include "game/shift/Money.h"

namespace game {

namespace {

bool inHand() { return IngredientsController::itemIsInHand; }

// Where the n-th item (from 0) sits on the plate: stacked upwards and towards the viewer.
eng::Vec3 stackSpot(const eng::GameObject& plate, int n) {
    eng::Vec3 p = plate.position();
    // With n = 2 the offsets are 0.7 up and 0.5 forward. The extra 0.1 keeps even the first item,
    // n = 0, in front of the plate itself.
    return {p.x, p.y + 0.35 * n, p.z - (0.2 * n + 0.1)};
}

}  // namespace

void ProductMover::fields(eng::FieldList<ProductMover>& f) {
    f.add("factoryID", &ProductMover::factoryID);
    f.add("needsProcess", &ProductMover::needsProcess);
    f.add("processFlag", &ProductMover::processFlag);
    f.add("isProcessed", &ProductMover::isProcessed);
    f.add("isOverburned", &ProductMover::isOverburned);
    f.add("isProcessing", &ProductMover::isProcessing);
    f.add("processorTag", &ProductMover::processorTag);
    f.add("beforeAfterMat", &ProductMover::beforeAfterMat);
    f.add("target", &ProductMover::target);
    f.add("canGetDragged", &ProductMover::canGetDragged);
    f.add("serverPlate", &ProductMover::serverPlate);
    f.add("grill", &ProductMover::grill);
    f.add("trashBin", &ProductMover::trashBin);
    f.add("isFinished", &ProductMover::isFinished);
    f.add("minDeliveryDistance", &ProductMover::minDeliveryDistance);
    f.add("tmpPos", &ProductMover::tmpPos);
    f.add("money3dText", &ProductMover::money3dText).templatesWith<TextMeshController>("TextMeshController");
    f.add("myDistance", &ProductMover::myDistance);
    f.add("_Pos", &ProductMover::_Pos);
}

// needsProcess must be set before this runs, because it picks the first target: the grill for a
// raw item, the plate for a ready one.
void ProductMover::start() {
    isFinished = false;
    canGetDragged = true;
    minDeliveryDistance = 1.0;
    processFlag = isProcessed = isOverburned = isProcessing = false;
    auto& scene = engine().scene();
    serverPlate = scene.findWithTag(tag::serverPlate);
    grill = scene.findWithTag(tag::grill);
    trashBin = scene.findWithTag(tag::trashbin);
    target = needsProcess ? grill : serverPlate;
}

// Handles the first drop before the picks from the grill. needsProcess splits the two release
// branches, and isFinished keeps later releases, made for other items, from dropping this one
// again.
void ProductMover::update() {
    const eng::InputState& in = input();
    if (in.buttonHeld && canGetDragged) followInputPosition();
    if (in.released() && !isFinished && !needsProcess) {
        canGetDragged = false;
        // A tap drops the item where the drag would have: on the plate.
        if (serverPlate && kitchen::sentByTap(engine(), pressedAt)) gameObject().setPosition(serverPlate->position());
        checkCorrectPlacement();
    }
    if (in.released() && !isFinished && needsProcess) {
        canGetDragged = false;
        if (kitchen::sentByTap(engine(), pressedAt)) {
            // On the grill when it is free; a busy grill takes nothing, and the dispenser says so.
            auto* g = grill ? grill->getComponent<GrillController>() : nullptr;
            if (g && g->isEmpty) gameObject().setPosition(grill->position());
            else if (dispenser)
                if (auto* d = dispenser->getComponent<IngredientsController>()) d->startRoutine(kitchen::shake(dispenser));
        }
        checkCorrectPlacementOnProcessor();
    }
    // A full plate blocks picking up from the grill, burnt items included.
    if (needsProcess && isProcessed && !MainGameController::deliveryQueueIsFull && !inHand()) {
        if (!isOverburned)
            manageSecondDrag();
        else
            manageDiscard();
    } else if (needsProcess && isProcessed && !isOverburned && !inHand() && kitchen::tapToSend(engine()) &&
               pickedFromGrill(tag::ingredient)) {
        // The plate is full: a tap on the cooked item can send it nowhere.
        startRoutine(kitchen::shake(&gameObject()));
    }
    // No highlight while cooking, nor for a burnt item, whose target is the bin: discardIngredient
    // moves the bin's door instead.
    if (!processFlag || (isProcessed && target == serverPlate)) changeTargetsColor(target);
}

void ProductMover::followInputPosition() {
    _Pos = kitchen::carryPoint(engine());
    gameObject().setPosition(_Pos);
}

// The count is read before it grows, so it doubles as the free slot: with two items stacked, the
// new one takes slot 2 and the count becomes 3. Count and content list must grow together, since
// the plate tests the count but hands over the list.
void ProductMover::landOnPlate() {
    const int n = MainGameController::deliveryQueueItems;
    gameObject().setParent(serverPlate);
    gameObject().setPosition(stackSpot(*serverPlate, n));
    MainGameController::deliveryQueueItems += 1;
    MainGameController::deliveryQueueItemsContent.push_back(factoryID);
    kitchen::setColor(serverPlate, kitchen::kTargetFar);
    // From now on the item is a passive part of the plate's stack.
    setEnabled(false);
}

void ProductMover::checkCorrectPlacement() {
    // The plate, grill and bin are found by tag: a kitchen without one makes the item go away.
    if (serverPlate && eng::distance(gameObject().position(), serverPlate->position()) < minDeliveryDistance)
        landOnPlate();
    else
        dropAway(false);
    isFinished = true;
}

void ProductMover::dropAway(bool raw) {
    puffDroppedItem(engine().scene(), gameObject().position(), raw);
    engine().scene().destroy(&gameObject());
}

// Sorts a raw item's first drop. Without a grill controller it vanishes with no puff; with a busy
// grill, or out of reach of a free one, it drops away; within reach of a free grill it starts to
// cook.
void ProductMover::checkCorrectPlacementOnProcessor() {
    auto* g = grill ? grill->getComponent<GrillController>() : nullptr;
    if (!g) {
        engine().scene().destroy(&gameObject());
        isFinished = true;
        return;
    }
    const bool onGrill = eng::distance(gameObject().position(), grill->position()) < minDeliveryDistance;
    if (!g->isEmpty) {
        // Let go on the busy grill it just goes; anywhere else it also says where it belongs.
        dropAway(!onGrill);
        kitchen::setColor(grill, kitchen::kTargetFar);
        return;
    }
    if (onGrill) {
        snapBackOntoGrill();
        kitchen::setColor(grill, kitchen::kTargetFar);
        startRoutine(processRawIngredient());
    } else {
        dropAway(true);
    }
    isFinished = true;
}

void ProductMover::snapBackOntoGrill() {
    gameObject().setParent(grill);
    eng::Vec3 g = grill->position();
    gameObject().setPosition({g.x, g.y + 0.75, g.z - 0.1});
}

// The tag stands for the cooking state, so a pick meant for a cooked item cannot take a burnt one.
// The name must match too, as the ray may have hit another item with the same tag.
bool ProductMover::pickedFromGrill(const char* wantedTag) {
    auto point = kitchen::pickPoint(input());
    if (!point) return false;
    ray = engine().screenRay(*point);
    hitInfo = engine().scene().raycast(ray);
    if (!hitInfo) return false;
    return hitInfo.object->tag() == wantedTag && hitInfo.object->name() == gameObject().name();
}

// Target must be the plate before the routine begins, because the routine stops itself when the
// hand is free and the target is anything else.
void ProductMover::manageSecondDrag() {
    if (!serverPlate || !pickedFromGrill(tag::ingredient)) return;
    pressedAt = input().pointer;
    IngredientsController::itemIsInHand = true;
    target = serverPlate;
    startRoutine(followInputTimeIndependent());
}

// The bin and its controller are checked here because discardIngredient uses both without a test.
void ProductMover::manageDiscard() {
    if (!trashBin || !trashBin->getComponent<TrashBinController>() || !pickedFromGrill(tag::overburnedIngredient)) return;
    pressedAt = input().pointer;
    IngredientsController::itemIsInHand = true;
    target = trashBin;
    startRoutine(discardIngredient());
}

void ProductMover::changeTargetsColor(eng::GameObject* _target) {
    if (!inHand() || !_target) return;
    myDistance = eng::distance(gameObject().position(), _target->position());
    kitchen::setColor(_target, myDistance < minDeliveryDistance ? kitchen::kTargetNear : kitchen::kTargetFar);
}

// Fills in the steps the shared machine routine works with. They point at this item's own flags
// and capture this, so they are valid only while the item exists. The caller must have found the
// grill's controller, which is dereferenced here.
eng::Routine ProductMover::processRawIngredient() {
    ProcessSteps steps;
    steps.processFlag = &processFlag;
    steps.isProcessing = &isProcessing;
    steps.isProcessed = &isProcessed;
    steps.processed = [this] {
        isOverburned = false;
        gameObject().setTag(tag::ingredient);
        const std::string& name = gameObject().name();
        // Cuts the last four characters, so a name of ten keeps its first six. A name shorter than
        // four becomes empty, where a bare subtraction would wrap around.
        gameObject().setName(name.substr(0, name.size() >= 4 ? name.size() - 4 : 0));
        // Checked on load for raw items; the list is public and may have been changed since.
        if (auto* r = gameObject().renderer(); r && beforeAfterMat.size() > 1) r->setMaterial(beforeAfterMat[1]);
        target = serverPlate;
    };
    // Keeping warm pauses while the player holds anything.
    steps.keepPaused = [] { return inHand(); };
    steps.keeping = [this](double left) { log("Time to OverBurn: " + eng::formatReal(left)); };
    // The item counts as gone once it has the tag it gets on the plate, and also while anything is
    // held.
    steps.left = [this] { return gameObject().tag() == tag::deliveryQueueItem || inHand(); };
    // The new tag and isOverburned work as a pair: update then offers only the discard, and the
    // pick behind it asks for the burnt tag.
    steps.spoiled = [this] {
        isOverburned = true;
        if (auto* r = gameObject().renderer(); r && beforeAfterMat.size() > 2) r->setMaterial(beforeAfterMat[2]);
        gameObject().setTag(tag::overburnedIngredient);
        target = trashBin;
    };
    isOverburned = false;
    return processInMachine(*this, *grill->getComponent<GrillController>(), std::move(steps));
}

// Carries the cooked item frame by frame. A release within reach of the plate stacks it and frees
// the grill; a release elsewhere puts it back on the grill, which stays occupied.
eng::Routine ProductMover::followInputTimeIndependent() {
    while (true) {
        // A free hand alone does not end the carry: while the target is still the plate, the
        // release below must be handled even if the flag was lowered earlier in the same frame.
        if (!inHand() && target != serverPlate) co_return;
        tmpPos = kitchen::carryPoint(engine());
        gameObject().setPosition(tmpPos);
        if (input().released()) {
            // A tap takes the cooked item to the plate, as a drag there would.
            if (kitchen::sentByTap(engine(), pressedAt)) gameObject().setPosition(serverPlate->position());
            if (eng::distance(gameObject().position(), serverPlate->position()) <= minDeliveryDistance) {
                log("Landed on Plate in: " + eng::formatReal(time().time));
                auto* g = grill->getComponent<GrillController>();
                g->isEmpty = true;
                g->isWarm = false;
                g->isOn = false;
                gameObject().setTag(tag::deliveryQueueItem);
                // With its collider off the item no longer catches the pick ray meant for the
                // plate behind it.
                if (auto* col = gameObject().collider()) col->enabled = false;
                landOnPlate();
                co_return;
            }
            target = grill;
            snapBackOntoGrill();
        }
        co_await eng::nextFrame();
    }
}

eng::Routine ProductMover::discardIngredient() {
    auto* bin = trashBin->getComponent<TrashBinController>();
    while (true) {
        if (!inHand() && target != trashBin) co_return;
        tmpPos = kitchen::carryPoint(engine());
        gameObject().setPosition(tmpPos);
        // A tap takes the burnt item to the bin, as a drag there would.
        if (input().released() && kitchen::sentByTap(engine(), pressedAt)) gameObject().setPosition(trashBin->position());
        // Measured after a tap has moved the item, so a tap gives 0 and the discard goes through
        // in the same frame.
        const double d = eng::distance(gameObject().position(), trashBin->position());
        bin->updateDoorState(d <= minDeliveryDistance);
        if (input().released()) {
            if (d <= minDeliveryDistance) {
                bin->playSfx(bin->deleteSfx);
                changeMoney(engine().scene(), -MainGameController::globalTrashLoss, money3dText,
                            trashBin->position() + eng::Vec3{0, 0, -0.8}, eng::prefixed("- $", MainGameController::globalTrashLoss));
                auto* g = grill->getComponent<GrillController>();
                g->isEmpty = true;
                g->isWarm = false;
                g->isOn = false;
                g->isOverburned = false;
                engine().scene().destroy(&gameObject());
                co_return;
            }
            target = grill;
            snapBackOntoGrill();
        }
        co_await eng::nextFrame();
    }
}

}  // namespace game
