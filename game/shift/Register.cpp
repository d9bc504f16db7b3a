/*
 * Ties the shift's component types and static state to string names in the engine's registry.
 * Components come first, and two of them also expose methods as named operations, which is how
 * scene data can call them. The static members of MainGameController follow, each beside its
 * starting value.
 */
#include "engine/scene/Registry.h"
#include "game/Game.h"
#include "game/shift/CustomerController.h"
#include "game/shift/EndPanelEntry.h"
#include "game/shift/HeartBeatAnimationEffect.h"
#include "game/shift/LevelBanner.h"
#include "game/shift/MainGameController.h"
#include "game/shift/PauseManager.h"
#include "game/shift/ProductManager.h"
#include "game/shift/SfxPlayer.h"
#include "game/shift/ShiftResults.h"
#include "game/shift/TextMeshController.h"
#include "game/shift/TextureScroller.h"

namespace game {

void registerShift(eng::Registry& registry) {
    registry.add<MainGameController>("MainGameController");
    registry.add<CustomerController>("CustomerController");
    // Either operation may be called in any state: PauseGame returns at once when already paused,
    // and UnPauseGame puts the time scale back only from a pause.
    registry.add<PauseManager>("PauseManager")
        .op("PauseGame", &PauseManager::PauseGame)
        .op("UnPauseGame", &PauseManager::UnPauseGame);
    registry.add<ProductManager>("ProductManager");
    registry.add<TextMeshController>("TextMeshController");
    registry.add<TextureScroller>("TextureScroller");
    registry.add<HeartBeatAnimationEffect>("HeartBeatAnimationEffect");
    registry.add<ShiftResults>("ShiftResults");
    registry.add<LevelBanner>("LevelBanner");
    registry.add<EndPanelEntry>("EndPanelEntry");
    registry.add<SfxPlayer>("SfxPlayer").op("playSfx", &SfxPlayer::playSfx);

    // Shared shift state, with the values a fresh program starts from.
    using M = MainGameController;
    registry.addShared("MainGameController.canUseCandy", M::canUseCandy, false);
    registry.addShared("MainGameController.gameMode", M::gameMode, "");
    registry.addShared("MainGameController.gameTime", M::gameTime, 0);
    registry.addShared("MainGameController.requiredBalance", M::requiredBalance, 0);
    registry.addShared("MainGameController.globalTrashLoss", M::globalTrashLoss, 15);
    registry.addShared("MainGameController.deliveryQueueIsFull", M::deliveryQueueIsFull, false);
    registry.addShared("MainGameController.deliveryQueueItems", M::deliveryQueueItems, 0);
    registry.addShared("MainGameController.deliveryQueueItemsContent", M::deliveryQueueItemsContent, {});
    registry.addShared("MainGameController.totalMoneyMade", M::totalMoneyMade, 0);
    // ShiftResults shows nothing while this is false, which matters at the starting values: 0 made
    // against a required 0 would already count as won.
    registry.addShared("MainGameController.gameIsFinished", M::gameIsFinished, false);
    registry.addShared("MainGameController.maxSlotState", M::maxSlotState, 0);
}

}  // namespace game
