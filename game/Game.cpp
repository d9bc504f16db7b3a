/*
 * Passes the same registry through five registration functions, common first and ads last.
 */
#include "game/Game.h"

namespace game {

void registerGame(eng::Registry& registry) {
    registerCommon(registry);
    registerShift(registry);
    registerKitchen(registry);
    registerMenus(registry);
    registerAds(registry);
}

}  // namespace game
