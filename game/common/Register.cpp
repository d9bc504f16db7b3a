#include "engine/scene/Registry.h"
#include "game/Game.h"
#include "game/common/MuteButton.h"

namespace game {

// The shared vocabulary (Vocabulary.h) is names only; the sound button is on every screen.
void registerCommon(eng::Registry& registry) {
    registry.add<MuteButton>("MuteButton");
}

}  // namespace game
