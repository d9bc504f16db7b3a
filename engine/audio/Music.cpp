/*
 * Keeps the music as a list of tracks, of which at most one is not fading out. A request marks the
 * old tracks as leaving and adds the new one; each advance then moves the fades, removes finished
 * tracks and lists the others as voices.
 */
#include "engine/audio/Music.h"

#include "engine/prefs/PrefStore.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <cmath>

namespace eng {

void Music::play(const AudioClip* tune) {
    // A clip without length counts as silence, which keeps a zero divisor out of the fmod in
    // advance.
    if (tune && tune->duration <= 0) tune = nullptr;
    if (tune == wanted_) return;
    wanted_ = tune;
    for (Track& t : tracks_) t.leaving = true;
    if (!tune) return;
    Track t;
    t.clip = tune;
    t.key = nextKey_;
    // Keys count down from -1 and stay clear of the objects' (positive) ids.
    nextKey_ = nextKey_ > -1000000 ? nextKey_ - 1 : -1;
    tracks_.push_back(t);
}

void Music::advance(double unscaledSeconds, bool hold, double volume, std::vector<Voice>& out) {
    const double dt = hold ? 0.0 : std::max(0.0, unscaledSeconds);
    // With frames of 0.02 s a step is 0.025, so a full fade takes 40 frames.
    const double step = dt / kFadeSeconds;
    for (Track& t : tracks_) {
        t.at = std::fmod(t.at + dt, t.clip->duration);
        t.gain = std::clamp(t.gain + (t.leaving ? -step : step), 0.0, 1.0);
    }
    tracks_.erase(std::remove_if(tracks_.begin(), tracks_.end(), [](const Track& t) { return t.leaving && t.gain <= 1e-9; }),
                  tracks_.end());
    // Negated so that NaN also returns here.
    if (!(volume > 0)) return;
    for (const Track& t : tracks_)
        out.push_back({t.key, t.clip, 1, t.gain * std::min(volume, 1.0), t.at, true, hold});
}

double storedVolume(const PrefStore& prefs, const char* key) {
    if (!prefs.hasKey(key)) return 1;
    const std::string text = prefs.getString(key, "");
    double v = 1;
    if (text.empty()) {
        v = prefs.getInt(key, 1);
    } else {
        // Only a plain decimal ("0.25", ".5", "1"): no exponents, names or hex, whatever strtod takes.
        const std::size_t digits = text.find_first_not_of("0123456789.", text[0] == '-' || text[0] == '+' ? 1 : 0);
        // "." fails for want of a digit and "1.2.3" for its second point, so both give 1; "-0.5"
        // passes and is held to 0 below.
        const bool plain = text.size() <= 32 && digits == std::string::npos && text.find_first_of("0123456789") != std::string::npos &&
                           text.find('.') == text.rfind('.');
        if (!plain) return 1;
        v = std::strtod(text.c_str(), nullptr);
    }
    return v > 0 ? std::min(v, 1.0) : 0.0;
}

}  // namespace eng
