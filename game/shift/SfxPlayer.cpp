/*
 * Checks the index first, so a negative or too large one plays nothing.
 */
#include "game/shift/SfxPlayer.h"

#include "engine/Engine.h"
#include "game/common/Sound.h"

namespace game {

void SfxPlayer::playSfx(int index) {
    if (index >= 0 && index < static_cast<int>(Sfx.size())) playSfxOn(gameObject(), Sfx[index]);
}

}  // namespace game
