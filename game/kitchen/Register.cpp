#include "engine/scene/Registry.h"
#include "game/Game.h"
#include "game/kitchen/CandyController.h"
#include "game/kitchen/CandyMover.h"
#include "game/kitchen/CoffeeMakerController.h"
#include "game/kitchen/GrillController.h"
#include "game/kitchen/IngredientsController.h"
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

    registry.addStatic("IngredientsController.itemIsInHand",
                       [] { return eng::writeField(IngredientsController::itemIsInHand); });
    registry.addStatic("PlateController.canDeliverOrder", [] { return eng::writeField(PlateController::canDeliverOrder); });
    registry.addStatic("SideRequestsController.canDeliverSideRequest",
                       [] { return eng::writeField(SideRequestsController::canDeliverSideRequest); });
    registry.addStatic("CandyController.canDeliverCandy", [] { return eng::writeField(CandyController::canDeliverCandy); });
    registry.addStatic("CandyController.availableCandy", [] { return eng::writeField(CandyController::availableCandy); });
    registry.addStatic("GrillController.grillTimer", [] { return eng::writeField(GrillController::grillTimer); });
    registry.addStatic("GrillController.grillKeepWarmTimer",
                       [] { return eng::writeField(GrillController::grillKeepWarmTimer); });
    registry.addStatic("CoffeeMakerController.processTimer",
                       [] { return eng::writeField(CoffeeMakerController::processTimer); });

    registry.addRunReset([] {
        IngredientsController::itemIsInHand = false;
        PlateController::canDeliverOrder = false;
        SideRequestsController::canDeliverSideRequest = false;
        CandyController::canDeliverCandy = false;
        CandyController::availableCandy = 5;
        GrillController::grillTimer = 3.0;
        GrillController::grillKeepWarmTimer = 5.0;
        CoffeeMakerController::processTimer = 5.0;
    });
}

}  // namespace game
