// The music: one looping tune at a time, kept outside the scene so that it lasts over screen
// loads. Each screen names its tune in its scene data (the "Music" component, ScreenMusic in
// engine/scene/Bindings.h), or none:
//   - a screen load that asks for the tune playing now leaves it playing, undisturbed, so a tune
//     shared by two screens goes on across the change;
//   - another tune, or none, fades the old one out over kFadeSeconds while the new one fades in
//     from its beginning over the same time (never an abrupt cut);
//   - while the game's time scale is 0 (the shift's pause) the music holds its place in the tune,
//     and goes on from there when time runs again;
//   - its voices (engine/audio/Voices.h, negative keys) loop, each at its fade x the music volume.
// Like every sound it runs on unscaled time and is simulated alike on every backend.
#pragma once

#include <vector>

#include "engine/audio/Voices.h"
#include "engine/core/Assets.h"

namespace eng {

class PrefStore;

class Music {
public:
    // Seconds a tune takes to fade in or out on a change.
    static constexpr double kFadeSeconds = 0.8;

    // Asks for `tune` (null: silence) from now on.
    void play(const AudioClip* tune);
    // The tune asked for last (null for none).
    const AudioClip* tune() const { return wanted_; }
    // Advances the tunes by `unscaledSeconds` (none while `hold`), ends those faded out, and
    // appends their voices to `out` at `volume`; a tune at volume 0 is left out, still moving on.
    void advance(double unscaledSeconds, bool hold, double volume, std::vector<Voice>& out);

private:
    struct Track {
        const AudioClip* clip = nullptr;
        int key = 0;
        double at = 0;    // seconds into the tune
        double gain = 0;  // the fade, 0..1
        bool leaving = false;
    };
    std::vector<Track> tracks_;
    const AudioClip* wanted_ = nullptr;
    int nextKey_ = -1;
};

// A volume kept in the store: a number from 0 to 1, as a text ("0.5", "1") or an integer (0 or
// 1). Missing, or a text that is no plain decimal number: 1. Outside 0..1: held to it. The
// session applies "MusicVolume" and "EffectsVolume" with it; the settings show them with it.
double storedVolume(const PrefStore& prefs, const char* key);

}  // namespace eng
