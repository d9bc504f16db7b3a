#include "engine/scene/Registry.h"
#include "game/Game.h"
#include "game/kitchen/ProductMover.h"
#include "game/kitchen/SideRequestMover.h"

namespace game {

void registerKitchen(eng::Registry& registry) {
    registry.add<ProductMover>("ProductMover");
    registry.add<SideRequestMover>("SideRequestMover");
}

}  // namespace game
