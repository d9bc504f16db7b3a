#include "engine/scene/Registry.h"
#include "game/Game.h"

namespace game {

// The shared vocabulary (Vocabulary.h) is names only: no components or statics to register yet.
void registerCommon(eng::Registry& registry) {
    (void)registry;
}

}  // namespace game
