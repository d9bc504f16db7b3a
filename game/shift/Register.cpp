#include "engine/scene/Registry.h"
#include "game/Game.h"
#include "game/shift/CustomerController.h"
#include "game/shift/HeartBeatAnimationEffect.h"
#include "game/shift/MainGameController.h"
#include "game/shift/ProductManager.h"
#include "game/shift/SfxPlayer.h"
#include "game/shift/TextMeshController.h"
#include "game/shift/TextureScroller.h"

namespace game {

void registerShift(eng::Registry& registry) {
    registry.add<MainGameController>("MainGameController");
    registry.add<CustomerController>("CustomerController");
    registry.add<ProductManager>("ProductManager");
    registry.add<TextMeshController>("TextMeshController");
    registry.add<TextureScroller>("TextureScroller");
    registry.add<HeartBeatAnimationEffect>("HeartBeatAnimationEffect");
    registry.add<SfxPlayer>("SfxPlayer").op("playSfx", &SfxPlayer::playSfx);

    using M = MainGameController;
    registry.addStatic("MainGameController.canUseCandy", [] { return eng::writeField(M::canUseCandy); });
    registry.addStatic("MainGameController.gameMode", [] { return eng::writeField(M::gameMode); });
    registry.addStatic("MainGameController.gameTime", [] { return eng::writeField(M::gameTime); });
    registry.addStatic("MainGameController.requiredBalance", [] { return eng::writeField(M::requiredBalance); });
    registry.addStatic("MainGameController.globalTrashLoss", [] { return eng::writeField(M::globalTrashLoss); });
    registry.addStatic("MainGameController.deliveryQueueIsFull", [] { return eng::writeField(M::deliveryQueueIsFull); });
    registry.addStatic("MainGameController.deliveryQueueItems", [] { return eng::writeField(M::deliveryQueueItems); });
    registry.addStatic("MainGameController.deliveryQueueItemsContent",
                       [] { return eng::writeField(M::deliveryQueueItemsContent); });
    registry.addStatic("MainGameController.totalMoneyMade", [] { return eng::writeField(M::totalMoneyMade); });
    registry.addStatic("MainGameController.gameIsFinished", [] { return eng::writeField(M::gameIsFinished); });
    registry.addStatic("MainGameController.maxSlotState", [] { return eng::writeField(M::maxSlotState); });

    // A new run in the same process starts from the values a fresh program has.
    registry.addRunReset([] {
        M::canUseCandy = false;
        M::gameMode.clear();
        M::gameTime = 0;
        M::requiredBalance = 0;
        M::globalTrashLoss = 15;
        M::deliveryQueueIsFull = false;
        M::deliveryQueueItems = 0;
        M::deliveryQueueItemsContent.clear();
        M::totalMoneyMade = 0;
        M::gameIsFinished = false;
        M::maxSlotState = 0;
    });
}

}  // namespace game
