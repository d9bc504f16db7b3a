#include "engine/scene/Registry.h"
#include "game/Game.h"

namespace game {

void registerCommon(eng::Registry& registry) {
    (void)registry;
}

}  // namespace game
