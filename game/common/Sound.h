// The game's one rule for sounds: a component plays on its own object's audio source by making the
// clip the current clip and starting it unless the source is already playing. The clip is swapped
// even while the source still plays, so the sound that is playing runs to its end.
#pragma once

namespace eng {
class GameObject;
struct AudioClip;
}  // namespace eng

namespace game {

// Plays `clip` on `obj`'s audio source by that rule; an object without a source stays silent.
void playSfxOn(eng::GameObject& obj, const eng::AudioClip* clip);

}  // namespace game
