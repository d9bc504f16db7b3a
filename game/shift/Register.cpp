#include "engine/scene/Registry.h"
#include "game/Game.h"

namespace game {

void registerShift(eng::Registry& registry) {
    (void)registry;
}

}  // namespace game
