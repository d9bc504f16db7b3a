// A list of sounds played by index on the object's audio source; scene data calls playSfx by name.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class SfxPlayer : public eng::ComponentOf<SfxPlayer> {
public:
    // The sounds, chosen by index.
    std::vector<const eng::AudioClip*> Sfx;

    // Makes Sfx[index] the current clip and starts it unless the source is already playing.
    void playSfx(int index);

    static void fields(eng::FieldList<SfxPlayer>& f) { f.add("Sfx", &SfxPlayer::Sfx); }
};

}  // namespace game
