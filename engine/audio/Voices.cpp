/*
 * Moves the playing audio sources on by the frame's time, stops those that have ended or faded
 * out, and lists the rest as voices.
 */
#include "engine/audio/Voices.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"

namespace eng {

void advanceAudio(Scene& scene, double unscaledSeconds, std::vector<Voice>& out, double effectsVolume) {
    // Must run before Music::advance, which appends to this same list.
    out.clear();
    for (GameObject* o : scene.objects()) {
        AudioSource* a = o->audio();
        if (!a || !a->playing) continue;
        a->playedFor += unscaledSeconds;
        if (a->fadeSpeed != 0) a->fade = std::clamp(a->fade + a->fadeSpeed * unscaledSeconds, 0.0, 1.0);
        const bool over = !a->clip || a->clip->duration <= 0 || (!a->loop && a->playedFor >= a->clip->duration);
        if (over || (a->fadeSpeed < 0 && a->fade <= 1e-9)) {
            a->playing = false;
            continue;
        }
        // A looping clip of 2 s played for 5 s stands at 1 s.
        const double at = a->loop ? std::fmod(a->playedFor, a->clip->duration) : a->playedFor;
        out.push_back({o->id(), a->clip, a->plays, a->volume * a->fade * effectsVolume, at, a->loop, false});
    }
}

}  // namespace eng
