/*
 * Decodes WAV and Ogg Vorbis files to 16-bit samples and keeps a pool of OpenAL sources in step
 * with the voices listed each frame. play() converts the engine's voices and hands them to
 * update(), which ties each key to a pooled source and restarts it when its play count changes.
 * The clip comes from buffer(), which decodes a file on first use and caches the result, failures
 * included. open() has to succeed first; until then play() and update() return at once. A source
 * id is either in sources_ or in freeSources_.
 */
#include "engine/audio/openal/OpenAlPlayer.h"

#include <AL/al.h>
#include <AL/alc.h>
#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cstdio>

namespace eng::openal {

namespace {

// Enough for every seat, machine and button sounding at once.
constexpr int kMaxSources = 32;

// Each byte passes through uint8_t because char may be signed, and a byte such as 0xAC would
// otherwise smear ones over the higher bits. Bytes 44 AC 00 00 give 44100. The caller checks that
// all four bytes exist.
std::uint32_t le32(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint16_t le16(const std::string& b, std::size_t at) {
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

}  // namespace

// Walks the chunks until the first "data" chunk, which ends the read. `out` is written only once
// that chunk is accepted, so a failure leaves it as it was.
bool readWav(const std::string& b, Pcm& out, std::string& error) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        error = "not a WAV file";
        return false;
    }
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const std::uint32_t len = le32(b, at + 4);
        const std::size_t body = at + 8;
        // The loop condition keeps `body` within the file, so this subtraction cannot wrap,
        // whereas body + len could where size_t has 32 bits.
        if (len > b.size() - body) {
            error = "chunk \"" + id + "\" runs past the end of the file";
            return false;
        }
        if (id == "fmt ") {
            if (len < 16) {
                error = "format chunk too short";
                return false;
            }
            format = le16(b, body);
            channels = le16(b, body + 2);
            rate = int(le32(b, body + 4));
            bits = le16(b, body + 14);
            // The extensible form names the real format in the first two bytes of its sub-format.
            if (format == 0xFFFE && len >= 26) format = le16(b, body + 24);
        } else if (id == "data") {
            // The fields start at 0, so a data chunk that comes before its format chunk fails here
            // too.
            const bool pcm = format == 1 && (bits == 8 || bits == 16);
            const bool real = format == 3 && bits == 32;
            if (!(pcm || real) || channels < 1 || channels > 8 || rate < 1000 || rate > 192000) {
                error = "expected 8- or 16-bit PCM or 32-bit float samples, before the data";
                return false;
            }
            out.channels = channels;
            out.rate = rate;
            out.samples.clear();
            if (bits == 16) {
                out.samples.resize(len / 2);
                for (std::size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = std::int16_t(le16(b, body + 2 * i));
            } else if (bits == 8) {
                out.samples.resize(len);
                // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128
                // becomes 0 and 255 becomes 32512.
                for (std::size_t i = 0; i < len; ++i) out.samples[i] = std::int16_t((int(std::uint8_t(b[body + i])) - 128) * 256);
            } else {
                out.samples.resize(len / 4);
                for (std::size_t i = 0; i < out.samples.size(); ++i) {
                    const std::uint32_t u = le32(b, body + 4 * i);
                    float f = 0;
                    std::memcpy(&f, &u, sizeof f);
                    // Only NaN differs from itself; clamp would let it through, and converting it
                    // to an integer is undefined.
                    if (!(f == f)) f = 0;
                    out.samples[i] = std::int16_t(std::clamp(f, -1.0f, 1.0f) * 32767.0f);
                }
            }
            // Drops a trailing incomplete frame: 7 stereo samples become 6.
            out.samples.resize(out.samples.size() - out.samples.size() % std::size_t(channels));
            return true;
        }
        // Chunks are padded to an even length, so a body of 5 bytes advances by 6.
        at = body + len + (len & 1);
    }
    error = "no data chunk";
    return false;
}

// The size limit is there because the decoder takes its length as an int. The decoder allocates
// `samples`, and both ways out after the call free it.
bool readOgg(const std::string& b, Pcm& out, std::string& error) {
    if (b.size() < 4 || b.compare(0, 4, "OggS") != 0 || b.size() > 0x7fffffff) {
        error = "not an Ogg file";
        return false;
    }
    int channels = 0, rate = 0;
    short* samples = nullptr;
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(b.data()), int(b.size()),
                                                &channels, &rate, &samples);
    if (frames < 0 || !samples || channels < 1 || channels > 8 || rate < 1000 || rate > 192000) {
        std::free(samples);
        error = "not a readable Ogg Vorbis stream";
        return false;
    }
    out.channels = channels;
    out.rate = rate;
    // `frames` counts samples per channel: 1000 stereo frames are 2000 values.
    out.samples.assign(samples, samples + std::size_t(frames) * std::size_t(channels));
    std::free(samples);
    return true;
}

bool readSound(const std::string& b, Pcm& out, std::string& error) {
    if (b.size() >= 4 && b.compare(0, 4, "OggS") == 0) return readOgg(b, out, error);
    return readWav(b, out, error);
}

// Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached. The
// context is released before it is destroyed, and the device closes last.
OpenAlPlayer::~OpenAlPlayer() {
    if (!context_) return;
    for (auto& [key, s] : sources_) freeSources_.push_back(s.id);
    for (unsigned id : freeSources_) {
        alSourceStop(id);
        alSourcei(id, AL_BUFFER, 0);
        alDeleteSources(1, &id);
    }
    for (auto& [file, id] : buffers_)
        if (id) alDeleteBuffers(1, &id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

// The members are set only after both device and context work, so a failed open() cleans up after
// itself and leaves the player closed.
bool OpenAlPlayer::open(std::string& message) {
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) {
        message = "no sound device; playing silent";
        return false;
    }
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        message = "the sound device cannot be used; playing silent";
        return false;
    }
    device_ = dev;
    context_ = ctx;
    for (int i = 0; i < kMaxSources; ++i) {
        ALuint id = 0;
        alGenSources(1, &id);
        // A device may grant fewer sources than asked for; the pool is then whatever was obtained.
        if (alGetError() != AL_NO_ERROR) break;
        // Every voice is heard at the listener, undistorted by position.
        alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(id, AL_POSITION, 0, 0, 0);
        freeSources_.push_back(id);
    }
    return true;
}

// Id 0 stands for a file that cannot be played. It is cached like any other, so such a file is
// read and reported only once.
unsigned OpenAlPlayer::buffer(const std::string& file) {
    auto it = buffers_.find(file);
    if (it != buffers_.end()) return it->second;
    const std::string path = assetRoot_.empty() ? file : assetRoot_ + "/" + file;
    // C stdio rather than streams: the browser build then links no iostreams.
    std::string bytes;
    bool readFailed = false;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[16384];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
        // Tells a failed read from the end of the file, so a partly read clip is not decoded.
        readFailed = std::ferror(f) != 0;
        std::fclose(f);
    }
    Pcm pcm;
    std::string error;
    unsigned id = 0;
    if (readFailed) error = "cannot be read";
    else if (bytes.empty()) error = "missing or empty";
    else if (readSound(bytes, pcm, error) && pcm.channels > 2) error = "more than two channels";
    if (error.empty() && !pcm.samples.empty()) {
        alGenBuffers(1, &id);
        alBufferData(id, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.samples.data(),
                     ALsizei(pcm.samples.size() * sizeof(std::int16_t)), pcm.rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            id = 0;
            error = "refused by the sound device";
        }
    }
    if (!id && onBadFile) onBadFile(path + ": " + (error.empty() ? "no samples" : error));
    buffers_[file] = id;
    return id;
}

// Every voice passed on counts as playing; one that ends is simply absent from the next list, and
// update() then frees its source.
void OpenAlPlayer::play(const std::vector<Voice>& voices, double master) {
    if (!isOpen()) return;
    states_.clear();
    for (const Voice& v : voices)
        if (v.clip) states_.push_back({v.objectId, v.clip->file, v.start, true, v.volume, v.loop, v.held, v.at});
    update(states_, master);
}

void OpenAlPlayer::update(const std::vector<VoiceState>& voices, double master) {
    if (!context_) return;
    alListenerf(AL_GAIN, ALfloat(master < 0 ? 0 : master));
    // Marks all sources unseen; those still unmarked after the loop have lost their voice.
    for (auto& [key, s] : sources_) s.seen = false;
    for (const VoiceState& v : voices) {
        auto it = sources_.find(v.key);
        // With the pool empty the voice is passed over without an entry, so the next frame tries
        // it again.
        if (it == sources_.end()) {
            // Only a voice that is sounding needs a source.
            if (!v.playing || freeSources_.empty()) continue;
            Source s;
            s.id = freeSources_.back();
            freeSources_.pop_back();
            it = sources_.emplace(v.key, s).first;
        }
        Source& s = it->second;
        s.seen = true;
        alSourcef(s.id, AL_GAIN, ALfloat(v.gain < 0 ? 0 : v.gain));
        // A new entry holds count 0, so a voice with count 1 starts here, and the same count next
        // frame goes to the branch below.
        if (v.playing && v.plays != s.plays) {
            s.plays = v.plays;
            const unsigned buf = buffer(v.file);
            // The stop comes first because OpenAL rejects a buffer change on a playing or paused
            // source.
            alSourceStop(s.id);
            alSourcei(s.id, AL_BUFFER, ALint(buf));
            alSourcei(s.id, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
            if (buf) {
                // A tune met again after a while silent (volume 0) goes on where the engine has it.
                if (v.loop && v.at > 0) {
                    alSourcef(s.id, AL_SEC_OFFSET, ALfloat(v.at));
                    // An offset the buffer is too short for leaves it at the start; no error lingers.
                    alGetError();
                }
                alSourcePlay(s.id);
                // Pausing right after the start leaves the source in AL_PAUSED, the state from
                // which the branch below resumes it.
                if (v.held) alSourcePause(s.id);
                if (onStart) onStart(v.file);
            }
        } else if (v.playing) {
            // The state is asked for so that a clip that ran out by itself, now AL_STOPPED, is not
            // started again; only a paused one resumes.
            ALint state = 0;
            alGetSourcei(s.id, AL_SOURCE_STATE, &state);
            if (v.held && state == AL_PLAYING) alSourcePause(s.id);
            else if (!v.held && state == AL_PAUSED) alSourcePlay(s.id);
        } else {
            ALint state = 0;
            alGetSourcei(s.id, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) alSourceStop(s.id);
            // Plays counted while silent are taken as seen: after count 3 here, a playing voice
            // with 3 starts nothing, but 4 does.
            s.plays = v.plays;
        }
    }
    // Sources whose object has gone stop and go back to the pool.
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        alSourceStop(it->second.id);
        alSourcei(it->second.id, AL_LOOPING, AL_FALSE);
        alSourcei(it->second.id, AL_BUFFER, 0);
        freeSources_.push_back(it->second.id);
        it = sources_.erase(it);
    }
}

}  // namespace eng::openal
