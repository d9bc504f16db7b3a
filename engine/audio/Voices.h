// From the scene's audio sources to the voices a backend plays, on unscaled time, so that sounds
// run on through a pause (the pause menu sets the master volume to 0; it does not stop sources).
//
// Playback is simulated here for every backend alike: a source plays from play() until its clip's
// length of unscaled time has passed, then isPlaying() turns false. The headless build has no
// sound device and behaves the same; a desktop or browser backend only follows the voices:
//   - one voice per source that plays now, in creation order of the objects;
//   - `start` counts the source's play() calls: a voice whose (objectId, start) the backend has
//     not seen yet is a new sound from the clip's beginning (a replay of a playing source too);
//   - a voice that is no longer listed has ended or its object is gone: stop it;
//   - its loudness is volume x the frame's master volume; `at` is where it is in its clip, in
//     seconds, for a backend that starts late (a browser whose audio is not yet unlocked).
// No sound device: the backend plays nothing and reports nothing; the game never sees a failure.
#pragma once

#include <vector>

#include "engine/core/Assets.h"

namespace eng {

class Scene;

// One sound that plays now.
struct Voice {
    int objectId = 0;
    const AudioClip* clip = nullptr;
    unsigned start = 0;
    double volume = 1;
    double at = 0;
};

// Advances every playing source by `unscaledSeconds`, ends those past their clip's length, and
// fills `out` (reusing its memory) with the voices still playing.
void advanceAudio(Scene& scene, double unscaledSeconds, std::vector<Voice>& out);

}  // namespace eng
