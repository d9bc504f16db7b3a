#include "engine/audio/Voices.h"

#include "engine/scene/Scene.h"

namespace eng {

void advanceAudio(Scene& scene, double unscaledSeconds, std::vector<Voice>& out) {
    out.clear();
    for (GameObject* o : scene.objects()) {
        AudioSource* a = o->audio();
        if (!a || !a->playing) continue;
        a->playedFor += unscaledSeconds;
        if (!a->clip || a->playedFor >= a->clip->duration) {
            a->playing = false;
            continue;
        }
        out.push_back({o->id(), a->clip, a->plays, a->volume, a->playedFor});
    }
}

}  // namespace eng
