// sfxgen: synthesises one sound effect from a recipe into a 16-bit mono WAV file.
//
//   sfxgen RECIPE DURATION OUT.wav
//
// DURATION (seconds) is the clip's length as the content states it; the file holds exactly
// round(DURATION x 22050) samples, so the headless engine's idea of "playing" and the real sound
// end together. A recipe is plain text, one statement a line, '#' starts a comment:
//
//   gain G                 peak level of the finished sound (0 < G <= 1)
//   lowpass HZ             low-pass over the whole mix (at most 8000, the default)
//   seed N                 seed of the noise voices (default 1)
//   tone WAVE PITCH KEY VALUE ...
//                          WAVE: sine | triangle | bell (sine with a soft octave partial);
//                          PITCH: a note name (C5, F#4, Bb3) or a frequency in Hz
//   noise KEY VALUE ...    white noise through a band filter
//
// Keys of a voice: at (start, s), len (held length, s), level, attack, decay, sustain (a level
// 0..1), release (s, after len), glide (end pitch of a tone), vibrato (Hz) and depth (semitones),
// cutoff and highpass (Hz, noise), crackle (pops per second: noise heard as sparse pops).
//
// Tunes are written in beats, with named instruments:
//   tempo BPM              beats per minute of the notes lines (default 120)
//   loop                   the clip is played looped: what sounds past its end is heard from its
//                          start, and the end is not faded, so the end joins the start seamlessly
//                          (with a tempo, the clip must last a whole number of beats)
//   instrument NAME tone WAVE KEY VALUE ...  |  instrument NAME noise KEY VALUE ...
//                          a voice's sound without its time and pitch; the extra key gate is the
//                          share of a note's beats it is held (default 0.8)
//   notes NAME BEAT [repeat N] NOTE/BEATS ...
//                          from BEAT (counted from 0), one note after another: NOTE is a pitch,
//                          a chord of pitches joined by "+" (C4+E4+G4), "x" (a noise hit) or "-"
//                          (a rest), held for BEATS (2, 0.5, 1.5); repeat plays the line N times
// The same recipe always gives the same bytes.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Voice {
    bool noise = false;
    std::string wave = "sine";
    double pitch = 0;
    double glide = 0;
    double at = 0, len = 0.1, level = 1;
    double attack = 0.005, decay = 0.05, sustain = 0.7, release = 0.05;
    double vibrato = 0, depth = 0;
    double cutoff = 4000, highpass = 0, crackle = 0;
};

struct Recipe {
    double gain = 0.7;
    double lowpass = 8000;
    unsigned seed = 1;
    double tempo = 120;
    bool loop = false;
    bool usesBeats = false;
    std::vector<Voice> voices;
};

// A named voice of a tune: its sound, and the share of each note it holds.
struct Instrument {
    Voice sound;
    double gate = 0.8;
};

[[noreturn]] void fail(const std::string& file, int line, const std::string& what) {
    throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

double number(const std::string& text, const std::string& file, int line) {
    try {
        size_t used = 0;
        const double v = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(v)) throw std::invalid_argument(text);
        return v;
    } catch (const std::exception&) {
        fail(file, line, "expected a number, got \"" + text + "\"");
    }
}

// A note name such as C5, F#4 or Bb3 (A4 = 440 Hz), or a plain frequency.
double pitchOf(const std::string& text, const std::string& file, int line) {
    static const std::map<char, int> steps{{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                           {'G', -2}, {'A', 0},  {'B', 2}};
    if (!text.empty() && steps.count(text[0])) {
        int semis = steps.at(text[0]);
        size_t i = 1;
        if (i < text.size() && text[i] == '#') { ++semis; ++i; }
        else if (i < text.size() && text[i] == 'b') { --semis; ++i; }
        if (i + 1 != text.size() || text[i] < '0' || text[i] > '8') fail(file, line, "bad note \"" + text + "\"");
        semis += (text[i] - '4') * 12;
        return 440.0 * std::pow(2.0, semis / 12.0);
    }
    const double hz = number(text, file, line);
    if (hz <= 0 || hz > 8000) fail(file, line, "pitch out of range: " + text);
    return hz;
}

// Reads "KEY VALUE" pairs from w[i] on into a voice (and an instrument's gate).
void readKeys(const std::vector<std::string>& w, size_t i, Voice& v, double* gate, const std::string& file, int line) {
    for (; i < w.size(); i += 2) {
        if (i + 1 >= w.size()) fail(file, line, "\"" + w[i] + "\" needs a value");
        const std::string& k = w[i];
        const std::string& val = w[i + 1];
        if (k == "glide") { v.glide = pitchOf(val, file, line); continue; }
        const double x = number(val, file, line);
        if (x < 0) fail(file, line, "\"" + k + "\" may not be negative");
        if (k == "at") v.at = x;
        else if (k == "len") v.len = x;
        else if (k == "level") v.level = x;
        else if (k == "attack") v.attack = x;
        else if (k == "decay") v.decay = x;
        else if (k == "sustain") v.sustain = x;
        else if (k == "release") v.release = x;
        else if (k == "vibrato") v.vibrato = x;
        else if (k == "depth") v.depth = x;
        else if (k == "cutoff") v.cutoff = x;
        else if (k == "highpass") v.highpass = x;
        else if (k == "crackle") v.crackle = x;
        else if (k == "gate" && gate) {
            if (x <= 0 || x > 1) fail(file, line, "gate is a share of the note, above 0 and at most 1");
            *gate = x;
        } else fail(file, line, "unknown key \"" + k + "\"");
    }
    if (v.sustain > 1) fail(file, line, "sustain is a level from 0 to 1");
    if (v.noise && (v.cutoff <= 0 || v.cutoff > 8000)) fail(file, line, "cutoff must be 1..8000 Hz");
}

// A wave name of a tone.
void checkWave(const std::string& wave, const std::string& file, int line) {
    if (wave != "sine" && wave != "triangle" && wave != "bell") fail(file, line, "unknown wave \"" + wave + "\"");
}

// One "notes" line: its notes as voices of the instrument, times in seconds.
void readNotes(const std::vector<std::string>& w, const std::map<std::string, Instrument>& instruments, Recipe& r,
               const std::string& file, int line) {
    if (w.size() < 4) fail(file, line, "notes needs an instrument, a beat and notes");
    const auto inst = instruments.find(w[1]);
    if (inst == instruments.end()) fail(file, line, "no instrument \"" + w[1] + "\" before this line");
    double beat = number(w[2], file, line);
    if (beat < 0) fail(file, line, "the starting beat may not be negative");
    size_t first = 3;
    int times = 1;
    if (w[3] == "repeat") {
        if (w.size() < 6) fail(file, line, "repeat needs a count and notes");
        const double n = number(w[4], file, line);
        if (n < 1 || n > 256 || n != std::floor(n)) fail(file, line, "repeat takes a whole count from 1 to 256");
        times = static_cast<int>(n);
        first = 5;
    }
    const double secondsPerBeat = 60.0 / r.tempo;
    const Instrument& in = inst->second;
    for (int t = 0; t < times; ++t) {
        for (size_t i = first; i < w.size(); ++i) {
            const std::string& token = w[i];
            const size_t slash = token.rfind('/');
            if (slash == std::string::npos || slash == 0) fail(file, line, "a note is NOTE/BEATS, got \"" + token + "\"");
            const double beats = number(token.substr(slash + 1), file, line);
            if (beats <= 0) fail(file, line, "a note lasts more than 0 beats: \"" + token + "\"");
            const std::string what = token.substr(0, slash);
            if (what != "-") {
                std::vector<std::string> pitches;
                for (size_t a = 0, b; a <= what.size(); a = b + 1) {
                    b = what.find('+', a);
                    if (b == std::string::npos) b = what.size();
                    pitches.push_back(what.substr(a, b - a));
                }
                for (const std::string& p : pitches) {
                    Voice v = in.sound;
                    v.at = beat * secondsPerBeat;
                    v.len = beats * secondsPerBeat * in.gate;
                    if (v.noise) {
                        if (p != "x") fail(file, line, "a noise instrument plays \"x\", got \"" + p + "\"");
                    } else {
                        v.pitch = pitchOf(p, file, line);
                        v.glide = v.pitch;
                    }
                    r.voices.push_back(v);
                }
            }
            beat += beats;
        }
    }
}

Recipe readRecipe(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file + ": cannot read");
    Recipe r;
    std::map<std::string, Instrument> instruments;
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        // '#' starts a comment at the start of a word only: "F#4" is a note.
        for (size_t at = raw.find('#'); at != std::string::npos; at = raw.find('#', at + 1))
            if (at == 0 || std::isspace(static_cast<unsigned char>(raw[at - 1]))) {
                raw.erase(at);
                break;
            }
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        const std::string& kind = w[0];
        if (kind == "gain" && w.size() == 2) {
            r.gain = number(w[1], file, line);
            if (r.gain <= 0 || r.gain > 1) fail(file, line, "gain must be above 0 and at most 1");
        } else if (kind == "lowpass" && w.size() == 2) {
            r.lowpass = number(w[1], file, line);
            if (r.lowpass < 100 || r.lowpass > 8000) fail(file, line, "lowpass must be 100..8000 Hz");
        } else if (kind == "seed" && w.size() == 2) {
            r.seed = static_cast<unsigned>(number(w[1], file, line));
        } else if (kind == "tempo" && w.size() == 2) {
            r.tempo = number(w[1], file, line);
            if (r.tempo < 20 || r.tempo > 400) fail(file, line, "tempo must be 20..400 beats per minute");
        } else if (kind == "loop" && w.size() == 1) {
            r.loop = true;
        } else if (kind == "instrument") {
            if (w.size() < 3 || (w[2] != "tone" && w[2] != "noise")) fail(file, line, "instrument NAME tone WAVE ... or NAME noise ...");
            Instrument in;
            size_t i = 3;
            if (w[2] == "tone") {
                if (w.size() < 4) fail(file, line, "a tone instrument needs a wave");
                checkWave(w[3], file, line);
                in.sound.wave = w[3];
                i = 4;
            } else {
                in.sound.noise = true;
            }
            readKeys(w, i, in.sound, &in.gate, file, line);
            instruments[w[1]] = in;
        } else if (kind == "notes") {
            readNotes(w, instruments, r, file, line);
            r.usesBeats = true;
        } else if (kind == "tone" || kind == "noise") {
            Voice v;
            size_t i = 1;
            if (kind == "tone") {
                if (w.size() < 3) fail(file, line, "tone needs a wave and a pitch");
                v.wave = w[1];
                checkWave(v.wave, file, line);
                v.pitch = pitchOf(w[2], file, line);
                v.glide = v.pitch;
                i = 3;
            } else {
                v.noise = true;
            }
            readKeys(w, i, v, nullptr, file, line);
            r.voices.push_back(v);
        } else {
            fail(file, line, "unknown statement \"" + kind + "\"");
        }
    }
    if (r.voices.empty()) throw std::runtime_error(file + ": no voices");
    return r;
}

// Attack and decay to the sustain level, before the note lets go.
double held(const Voice& v, double t) {
    const double a = std::max(v.attack, 1e-4);
    if (t < a) return t / a;
    if (t < a + v.decay) return 1 - (1 - v.sustain) * (t - a) / std::max(v.decay, 1e-4);
    return v.sustain;
}

// ADSR level at time t after the voice's start; the release falls from the level at let-go.
double envelope(const Voice& v, double t) {
    if (t < 0) return 0;
    if (t <= v.len) return held(v, t);
    const double r = std::max(v.release, 1e-4);
    return t < v.len + r ? held(v, v.len) * (1 - (t - v.len) / r) : 0;
}

// Biquad low-pass and high-pass (RBJ cookbook forms), direct form I.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    static Biquad make(double hz, bool high) {
        Biquad f;
        const double w = 2 * kPi * std::min(hz, kRate * 0.45) / kRate;
        const double alpha = std::sin(w) / (2 * 0.7071);
        const double c = std::cos(w);
        const double a0 = 1 + alpha;
        if (high) {
            f.b0 = (1 + c) / 2 / a0; f.b1 = -(1 + c) / a0; f.b2 = f.b0;
        } else {
            f.b0 = (1 - c) / 2 / a0; f.b1 = (1 - c) / a0; f.b2 = f.b0;
        }
        f.a1 = -2 * c / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    }
    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return y;
    }
};

// A small deterministic generator (xorshift32), the same on every machine.
struct Noise {
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
    double next() {
        s ^= s << 13; s ^= s >> 17; s ^= s << 5;
        return (s / 4294967295.0) * 2 - 1;
    }
};

std::vector<double> render(const Recipe& r, size_t count) {
    std::vector<double> mix(count, 0.0);
    unsigned voiceIndex = 0;
    for (const Voice& v : r.voices) {
        ++voiceIndex;
        const size_t first = static_cast<size_t>(std::lround(v.at * kRate));
        const size_t end = first + static_cast<size_t>(std::ceil((v.len + v.release) * kRate)) + 1;
        // A looped clip hears a voice's tail from its start; past one whole turn it is cut.
        const size_t last = r.loop ? std::min(end, first + count) : std::min(count, end);
        Noise rng(r.seed * 7919u + voiceIndex * 104729u);
        Biquad lp1 = Biquad::make(v.cutoff, false), lp2 = Biquad::make(v.cutoff, false);
        Biquad hp = Biquad::make(std::max(v.highpass, 20.0), true);
        double phase = 0, pop = 0;
        for (size_t i = first; i < last; ++i) {
            const double t = static_cast<double>(i - first) / kRate;
            const double env = envelope(v, t) * v.level;
            double s;
            if (v.noise) {
                s = hp(lp2(lp1(rng.next())));
                if (v.crackle > 0) {
                    // Sparse pops: a random trigger each sample, each pop dying away in ~6 ms.
                    if ((rng.next() * 0.5 + 0.5) < v.crackle / kRate) pop = 0.6 + 0.4 * (rng.next() * 0.5 + 0.5);
                    pop *= std::exp(-1.0 / (0.006 * kRate));
                    s *= 0.25 + 2.5 * pop;
                }
            } else {
                const double k = v.len > 0 ? std::min(t / v.len, 1.0) : 1.0;
                double hz = v.pitch * std::pow(v.glide / v.pitch, k);
                if (v.vibrato > 0) hz *= std::pow(2.0, v.depth / 12 * std::sin(2 * kPi * v.vibrato * t));
                phase += hz / kRate;
                phase -= std::floor(phase);
                if (v.wave == "sine") s = std::sin(2 * kPi * phase);
                else if (v.wave == "triangle") s = 1 - 4 * std::fabs(phase - 0.5);
                else s = std::sin(2 * kPi * phase) + 0.3 * std::sin(4 * kPi * phase) * std::exp(-6 * t);
            }
            mix[r.loop ? i % count : i] += s * env;
        }
    }
    // The whole mix through a steep low-pass (two biquads): nothing harsh up high.
    Biquad m1 = Biquad::make(std::min(r.lowpass, 8000.0), false), m2 = m1;
    if (r.loop) {
        // A loop's filter starts as it ends: one turn first to settle it, so the seam is unchanged.
        for (double s : mix) m2(m1(s));
        for (double& s : mix) s = m2(m1(s));
    } else {
        for (double& s : mix) s = m2(m1(s));
        // A short fade at the very end so a clip cut at its content length never clicks.
        const size_t fade = std::min<size_t>(count, kRate / 200);
        for (size_t i = 0; i < fade; ++i) mix[count - 1 - i] *= static_cast<double>(i) / fade;
    }
    double peak = 0;
    for (double s : mix) peak = std::max(peak, std::fabs(s));
    if (peak < 1e-9) throw std::runtime_error("the recipe makes no sound within the clip's length");
    for (double& s : mix) s *= r.gain / peak;
    return mix;
}

void put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void put32(std::ofstream& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
}

void writeWav(const std::string& file, const std::vector<double>& samples) {
    std::ofstream out(file, std::ios::binary);
    if (!out) throw std::runtime_error(file + ": cannot write");
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4); put32(out, 36 + bytes); out.write("WAVE", 4);
    out.write("fmt ", 4); put32(out, 16); put16(out, 1); put16(out, 1);
    put32(out, kRate); put32(out, kRate * 2); put16(out, 2); put16(out, 16);
    out.write("data", 4); put32(out, bytes);
    for (double s : samples) {
        const long q = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
    if (!out) throw std::runtime_error(file + ": write failed");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: sfxgen RECIPE DURATION OUT.wav\n";
        return 2;
    }
    try {
        const Recipe recipe = readRecipe(argv[1]);
        const double duration = number(argv[2], "duration", 0);
        if (duration <= 0 || duration > 30) throw std::runtime_error("duration must be above 0 and at most 30 s");
        const size_t count = static_cast<size_t>(std::lround(duration * kRate));
        if (recipe.loop && recipe.usesBeats) {
            const double beats = duration * recipe.tempo / 60;
            if (std::fabs(beats - std::round(beats)) * 60 / recipe.tempo * kRate > 0.5)
                throw std::runtime_error(std::string(argv[1]) + ": a looped tune lasts a whole number of beats; " +
                                         std::to_string(duration) + " s is " + std::to_string(beats) + " beats");
        }
        writeWav(argv[3], render(recipe, count));
    } catch (const std::exception& e) {
        std::cerr << "sfxgen: " << e.what() << "\n";
        return 2;
    }
    return 0;
}
