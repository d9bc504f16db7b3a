// From the scene's audio sources, and the music, to the voices a backend plays, on unscaled time,
// so that sounds run on through a pause (the pause menu sets the master volume to 0; it does not
// stop sources).
//
// Playback is simulated here for every backend alike: a source plays from play() until its clip's
// length of unscaled time has passed, then isPlaying() turns false; a looping source plays on,
// its clip joined end to start, until stop(); stop(s) fades it out over s seconds first. The
// headless build has no sound device and behaves the same; a desktop or browser backend only
// follows the voices:
//   - one voice per source that plays now, in creation order of the objects, then the music's
//     (engine/audio/Music.h), whose keys are negative;
//   - `start` counts the source's play() calls: a voice whose (objectId, start) the backend has
//     not seen yet is a new sound, from `at` in its clip (the clip's beginning for a new play;
//     a replay of a playing source is new too);
//   - a voice that is no longer listed has ended or its object is gone: stop it;
//   - `loop`: the backend repeats the clip seamlessly for as long as the voice is listed;
//   - `held`: the voice keeps its place in its clip, not sounding, until it is listed without it;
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
    bool loop = false;
    bool held = false;
};

// Advances every playing source by `unscaledSeconds`, ends those past their clip's length (or
// faded out), and fills `out` (reusing its memory) with the voices still playing, each at its
// source's volume x `effectsVolume`.
void advanceAudio(Scene& scene, double unscaledSeconds, std::vector<Voice>& out, double effectsVolume = 1);

}  // namespace eng
