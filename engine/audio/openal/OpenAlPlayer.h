// Plays the scene's voices through OpenAL. One OpenAL source per voice key (an object, or the
// music's negative keys); a new play of a voice restarts its source with the voice's clip (a
// looping one from where the engine has it, with OpenAL's own seamless looping), a held voice is
// paused and resumes where it was, a voice that stops or goes away is stopped. Without a sound device the player stays closed and every call does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/Voices.h"

namespace eng::openal {

// One sound the scene wants heard this frame.
struct VoiceState {
    int key = 0;            // stable per audio source (the object's id)
    std::string file;       // clip file under the asset root
    unsigned plays = 0;     // changes each time the clip is started again
    bool playing = false;
    double gain = 1;
    bool loop = false;      // repeats seamlessly while listed
    bool held = false;      // keeps its place, silent, until listed without it
    double at = 0;          // where a looping voice the player has not seen yet starts, in seconds
};

// A decoded sound: 16-bit samples, interleaved by channel.
struct Pcm {
    int channels = 0;
    int rate = 0;
    std::vector<std::int16_t> samples;
};

// Reads a WAV file of 8- or 16-bit PCM or 32-bit float samples (plain or extensible form), up
// to eight channels; false with `error` set otherwise. Playback takes mono and stereo.
bool readWav(const std::string& bytes, Pcm& out, std::string& error);
// Reads an Ogg Vorbis file (one to eight channels); false with `error` set otherwise.
bool readOgg(const std::string& bytes, Pcm& out, std::string& error);
// A WAV or an Ogg Vorbis file, told apart by its first bytes.
bool readSound(const std::string& bytes, Pcm& out, std::string& error);

class OpenAlPlayer {
public:
    OpenAlPlayer() = default;
    ~OpenAlPlayer();
    OpenAlPlayer(const OpenAlPlayer&) = delete;
    OpenAlPlayer& operator=(const OpenAlPlayer&) = delete;

    // Opens the default device; false with `message` set when there is none (the game runs silent).
    bool open(std::string& message);
    bool isOpen() const { return context_ != nullptr; }
    void setAssetRoot(std::string root) { assetRoot_ = std::move(root); }
    // Plays the engine's voices of this frame (engine/audio/Voices.h): the one hand-off every
    // backend makes; `master` scales everything (0 while muted or paused).
    void play(const std::vector<Voice>& voices, double master);
    // Decodes a clip file into a buffer now (a screen's sounds before its first frame).
    void preload(const std::string& file) {
        if (context_) buffer(file);
    }
    // Brings the sources in line with this frame's voices; `master` scales everything.
    void update(const std::vector<VoiceState>& voices, double master);
    // Called once per clip file that cannot be played.
    std::function<void(const std::string&)> onBadFile;
    // Called when a voice starts sounding, with its clip file.
    std::function<void(const std::string&)> onStart;

private:
    struct Source {
        unsigned id = 0;
        unsigned plays = 0;
        bool seen = false;
    };
    unsigned buffer(const std::string& file);

    void* device_ = nullptr;
    void* context_ = nullptr;
    std::string assetRoot_;
    std::map<std::string, unsigned> buffers_;
    std::map<int, Source> sources_;
    std::vector<unsigned> freeSources_;
    std::vector<VoiceState> states_;
};

}  // namespace eng::openal
