#include "game/shift/SfxPlayer.h"

#include "engine/Engine.h"

namespace game {

void SfxPlayer::playSfx(int index) {
    eng::AudioSource* source = gameObject().audio();
    if (!source || index < 0 || index >= static_cast<int>(Sfx.size())) return;
    source->clip = Sfx[index];
    if (!source->isPlaying()) source->play();
}

}  // namespace game
