#include "engine/scene/Registry.h"
#include "game/Game.h"
#include "game/common/ButtonSquash.h"
#include "game/common/MuteButton.h"
#include "game/common/SettingsPanel.h"
#include "game/common/Vocabulary.h"

namespace game {

// The shared vocabulary (Vocabulary.h) is names only; its preference keys are the game's own, so
// the store always keeps room for them. The sound button and the held buttons' squash are on every
// screen with buttons; the settings panel is a screen of its own and an overlay over the paused shift.
void registerCommon(eng::Registry& registry) {
    registry.addOwnPrefKeys(prefkey::isOwn);
    registry.add<MuteButton>("MuteButton");
    registry.add<SettingsPanel>("SettingsPanel");
    registry.add<SettingsScreen>("SettingsScreen");
    registry.add<ButtonSquash>("ButtonSquash");
}

}  // namespace game
