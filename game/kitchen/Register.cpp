/*
 * Tells the engine's registry about the kitchen's components and its shared statics. Each
 * component is added under a string equal to its class name, and each shared value under its class
 * and member joined by a dot, together with its starting value. The statics are listed apart
 * because they belong to a class as a whole and not to one component object.
 */
#include "engine/scene/Registry.h"
#include "game/Game.h"
#include "game/kitchen/CandyController.h"
#include "game/kitchen/CandyMover.h"
#include "game/kitchen/CoffeeMakerController.h"
#include "game/kitchen/DropPuffs.h"
#include "game/kitchen/FirstShiftHand.h"
#include "game/kitchen/GrillController.h"
#include "game/kitchen/IngredientsController.h"
#include "game/kitchen/MachineLooks.h"
#include "game/kitchen/OrderLooks.h"
#include "game/kitchen/PlateController.h"
#include "game/kitchen/ProductMover.h"
#include "game/kitchen/SideRequestMover.h"
#include "game/kitchen/SideRequestsController.h"
#include "game/kitchen/TrashBinController.h"

namespace game {

void registerKitchen(eng::Registry& registry) {
    registry.add<IngredientsController>("IngredientsController");
    registry.add<ProductMover>("ProductMover");
    registry.add<GrillController>("GrillController");
    registry.add<CoffeeMakerController>("CoffeeMakerController");
    registry.add<PlateController>("PlateController");
    registry.add<TrashBinController>("TrashBinController");
    registry.add<SideRequestsController>("SideRequestsController");
    registry.add<SideRequestMover>("SideRequestMover");
    registry.add<CandyController>("CandyController");
    registry.add<CandyMover>("CandyMover");
    registry.add<FirstShiftHand>("FirstShiftHand");
    registry.add<OrderLooks>("OrderLooks");
    registry.add<DropPuffs>("DropPuffs");
    // PuffFade has no header of its own name above; it comes in through one of the others.
    registry.add<PuffFade>("PuffFade");
    registry.add<MachineLooks>("MachineLooks");

    // Shared kitchen flags and timers, with the values a fresh program starts from.
    registry.addShared("IngredientsController.itemIsInHand", IngredientsController::itemIsInHand, false);
    // PlateController::awake raises this, and each return of the plate lowers it for a quarter of
    // a second.
    registry.addShared("PlateController.canDeliverOrder", PlateController::canDeliverOrder, false);
    // Raised while a processed drink is carried from the coffee maker and lowered again on its
    // release.
    registry.addShared("SideRequestsController.canDeliverSideRequest", SideRequestsController::canDeliverSideRequest, false);
    registry.addShared("CandyController.canDeliverCandy", CandyController::canDeliverCandy, false);
    registry.addShared("CandyController.availableCandy", CandyController::availableCandy, 5);
    registry.addShared("GrillController.grillTimer", GrillController::grillTimer, 3.0);
    registry.addShared("GrillController.grillKeepWarmTimer", GrillController::grillKeepWarmTimer, 5.0);
    registry.addShared("CoffeeMakerController.processTimer", CoffeeMakerController::processTimer, 5.0);
}

}  // namespace game
