/*
 * Sets the object's current clip, then starts an idle source, in that order so play() finds the
 * new clip.
 */
#include "game/common/Sound.h"

#include "engine/scene/GameObject.h"

namespace game {

void playSfxOn(eng::GameObject& obj, const eng::AudioClip* clip) {
    eng::AudioSource* source = obj.audio();
    if (!source) return;
    source->clip = clip;
    if (!source->isPlaying()) source->play();
}

}  // namespace game
