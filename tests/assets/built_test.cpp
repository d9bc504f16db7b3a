// The built data (-DTAVERNOLA_ASSETS=ON): every texture the content names is a real picture in
// the shape of the quad or plane it is drawn on, and every clip is a sound of the content's
// length, peak-normalised as its recipe says and soft above 8 kHz, and its Ogg Vorbis copy plays
// the same sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

#include "tests/assets/AssetTables.h"
#include "tests/assets/Loudness.h"

using namespace asset_tests;

namespace {

const fs::path kContent = GAME_CONTENT_DIR;
const fs::path kAssets = ASSET_SOURCE_DIR;
const fs::path kData = ASSET_DATA_DIR;
// The synthesiser's samples of the clips the data holds as Ogg Vorbis.
const fs::path kWav = ASSET_WAV_DIR;

// ---- where each texture is drawn ------------------------------------------------------------

// Width over height of a mesh at a world scale: a quad or cube shows x by y, a plane x by z.
double meshAspect(const std::string& mesh, const std::array<double, 3>& s) {
    return mesh == "plane" ? s[0] / s[2] : s[0] / s[1];
}

// Component fields whose materials or textures are shown on another object than their own,
// named by a sibling field; and the frame that code gives to product pictures in the bubble.
const std::map<std::string, std::string> kShownOn = {{"statusMat", "lightGO"}, {"endGameTextures", "endGameStatus"}};
const std::pair<std::string, double> kProductFrame = {"availableProducts", 0.18 / 0.13};

struct Uses {
    std::map<std::string, std::string> materialTexture;
    std::map<std::string, std::set<double>> aspects;  // texture -> aspects of the things it is drawn on

    std::string textureOf(const std::string& name) const {
        const auto m = materialTexture.find(name);
        return m != materialTexture.end() ? m->second : name;  // a material, else a texture by name
    }
};

struct Node {
    std::string mesh;
    double aspect = 0;
};

void walk(const Json& o, std::array<double, 3> parentScale, const std::string& path,
          std::map<std::string, Node>& nodes, std::vector<std::pair<const Json*, std::string>>& all) {
    std::array<double, 3> s = parentScale;
    if (o.contains("scale"))
        for (int i = 0; i < 3; ++i) s[i] *= o["scale"][i].get<double>();
    const std::string name = o.value("name", "");
    const std::string here = path.empty() ? name : path + "/" + name;
    Node n;
    if (o.contains("renderer")) {
        n.mesh = o["renderer"].value("mesh", "quad");
        n.aspect = meshAspect(n.mesh, s);
    }
    nodes[name] = n;
    nodes[here] = n;
    all.push_back({&o, here});
    // Children by reference: the list keeps pointers to them.
    if (o.contains("children"))
        for (const auto& c : o["children"]) walk(c, s, here, nodes, all);
}

// Every object of one screen (with its includes) or template, with the aspects it shows.
void collect(const std::vector<Json>& roots, Uses& uses) {
    std::map<std::string, Node> nodes;
    std::vector<std::pair<const Json*, std::string>> all;
    for (const Json& r : roots) walk(r, {1, 1, 1}, "", nodes, all);
    for (const auto& [o, path] : all) {
        const Node& self = nodes[path];
        if (o->contains("renderer")) {
            const Json& r = (*o)["renderer"];
            if (r.contains("material")) uses.aspects[uses.textureOf(r["material"])].insert(self.aspect);
            if (r.contains("texture")) uses.aspects[r["texture"].get<std::string>()].insert(self.aspect);
        }
        for (const auto& c : o->value("components", Json::array())) {
            const Json fields = c.value("fields", Json::object());
            for (const auto& [field, value] : fields.items()) {
                if (!value.is_array()) continue;
                double aspect = self.aspect;
                if (kShownOn.count(field) && fields.contains(kShownOn.at(field)))
                    aspect = nodes[fields[kShownOn.at(field)].get<std::string>()].aspect;
                for (const auto& v : value) {
                    if (!v.is_string()) continue;
                    if (field == kProductFrame.first) {
                        const Json t = readJson(kContent / "templates" / (v.get<std::string>() + ".json"));
                        uses.aspects[uses.textureOf(t["object"]["renderer"]["material"])].insert(kProductFrame.second);
                    } else if (aspect > 0) {
                        uses.aspects[uses.textureOf(v)].insert(aspect);
                    }
                }
            }
        }
    }
}

Uses findUses() {
    Uses uses;
    for (const auto& f : fs::directory_iterator(kContent)) {
        const std::string n = f.path().filename().string();
        if (n.rfind("assets", 0) != 0) continue;
        const Json t = readJson(f.path());
        const Json materials = t.value("materials", Json::object());
        for (const auto& [name, m] : materials.items())
            if (m.contains("texture")) uses.materialTexture[name] = m["texture"];
    }
    for (const auto& f : fs::directory_iterator(kContent / "screens")) {
        const Json screen = readJson(f.path());
        std::vector<Json> roots = screen.value("objects", Json::array());
        for (const auto& inc : screen.value("include", Json::array()))
            for (const auto& o : readJson(kContent / "screens" / inc.get<std::string>()).value("objects", Json::array()))
                roots.push_back(o);
        collect(roots, uses);
    }
    for (const auto& f : fs::directory_iterator(kContent / "templates")) collect({readJson(f.path())["object"]}, uses);
    return uses;
}

TEST(BuiltArt, EveryTextureIsARealPictureInTheShapeItIsDrawnIn) {
    const Uses uses = findUses();
    for (const auto& [name, e] : contentEntries(kContent, "textures")) {
        int w = 0, h = 0, channels = 0;
        const fs::path png = kData / e.file;
        unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &channels, 4);
        if (!px) {
            ADD_FAILURE() << name << ": cannot read " << png;
            continue;
        }
        // Not blank, not one flat colour: some opaque pixels, and several colours among them.
        std::set<uint32_t> colours;
        size_t opaque = 0;
        for (int i = 0; i < w * h; ++i) {
            const unsigned char* p = px + 4 * i;
            if (p[3] < 128) continue;
            ++opaque;
            if (colours.size() < 64) colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
        }
        stbi_image_free(px);
        EXPECT_GT(opaque, static_cast<size_t>(w * h) / 10) << name << ": mostly transparent";
        EXPECT_GE(colours.size(), 3u) << name << ": nearly one flat colour";
        EXPECT_LE(std::max(w, h), 2048) << name;

        const auto u = uses.aspects.find(name);
        if (u == uses.aspects.end()) {
            std::cout << "note: " << name << " is drawn nowhere the content shows; aspect not checked\n";
            continue;
        }
        const double aspect = static_cast<double>(w) / h;
        const bool fits = std::any_of(u->second.begin(), u->second.end(),
                                      [&](double a) { return std::fabs(aspect / a - 1) < 0.03; });
        std::ostringstream drawn;
        for (double a : u->second) drawn << " " << a;
        EXPECT_TRUE(fits) << name << ": " << w << "x" << h << " (" << aspect << ") fits none of the shapes it is drawn on:" << drawn.str();
    }
}

// ---- sounds ---------------------------------------------------------------------------------

// The recipe's own "gain" (the synthesiser's default 0.7 when it has none).
double recipeGain(const fs::path& recipe) {
    std::istringstream in(slurp(recipe));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string key;
        double g = 0;
        if (words >> key >> g && key == "gain") return g;
    }
    return 0.7;
}

void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / len);
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> z = 1;
            for (size_t k = 0; k < len / 2; ++k, z *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * z;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Share of the sound's energy above a frequency, over Hann-windowed frames.
double energyAbove(const Wav& w, double hz) {
    const size_t n = 1024;
    double above = 0, total = 0;
    for (size_t start = 0; start + n <= w.samples.size(); start += n / 2) {
        std::vector<std::complex<double>> a(n);
        for (size_t i = 0; i < n; ++i) a[i] = w.samples[start + i] * (0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1)));
        fft(a);
        for (size_t k = 1; k < n / 2; ++k) {
            const double p = std::norm(a[k]);
            total += p;
            if (k * static_cast<double>(w.rate) / n > hz) above += p;
        }
    }
    return total > 0 ? above / total : 0;
}

TEST(BuiltSound, EveryClipHasTheContentsLengthAndAClearSoftSound) {
    for (const auto& [name, e] : contentEntries(kContent, "clips")) {
        const bool ogg = fs::path(e.file).extension() == ".ogg";
        const Wav w = readWav(ogg ? kWav / (e.stem() + ".wav") : kData / e.file);
        ASSERT_EQ(w.channels, 1) << name;
        ASSERT_EQ(w.bits, 16) << name;
        ASSERT_GT(w.rate, 16000) << name;
        const double seconds = static_cast<double>(w.samples.size()) / w.rate;
        EXPECT_NEAR(seconds, e.duration, 1.0 / 60) << name << ": the engine believes it lasts " << e.duration << " s";

        double peak = 0, sum = 0;
        for (double s : w.samples) {
            peak = std::max(peak, std::fabs(s));
            sum += s * s;
        }
        const double rms = std::sqrt(sum / std::max<size_t>(w.samples.size(), 1));
        EXPECT_GT(rms, 0.02) << name << ": nearly silent";
        const double gain = recipeGain(kAssets / "sfx" / (e.stem() + ".sfx"));
        EXPECT_NEAR(peak, gain, 0.01) << name << ": not normalised to its recipe's gain";
        EXPECT_LT(energyAbove(w, 8000), 0.01) << name << ": harsh above 8 kHz";
        if (!ogg) continue;

        // The encoded copy: the same length and rate, as loud and as soft.
        const std::string bytes = slurp(kData / e.file);
        int channels = 0, rate = 0;
        short* decoded = nullptr;
        const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                    static_cast<int>(bytes.size()), &channels, &rate, &decoded);
        ASSERT_GT(frames, 0) << name << ": not a readable Ogg Vorbis file";
        EXPECT_EQ(channels, 1) << name;
        EXPECT_EQ(rate, w.rate) << name;
        EXPECT_EQ(static_cast<size_t>(frames), w.samples.size()) << name << ": a different length";
        // A perceptual coder keeps the loudness and the spectrum, not the noise's waveform.
        Wav d;
        d.rate = rate;
        for (int i = 0; i < frames; ++i) d.samples.push_back(decoded[i] / 32767.0);
        std::free(decoded);
        double dsum = 0;
        for (double s : d.samples) dsum += s * s;
        const double drms = std::sqrt(dsum / std::max<size_t>(d.samples.size(), 1));
        EXPECT_NEAR(drms / rms, 1, 0.1) << name << ": the encoded sound is not as loud";
        EXPECT_LT(energyAbove(d, 8000), 0.01) << name << ": the encoded sound is harsh above 8 kHz";
    }
}

// The clip as the game plays it: the Ogg Vorbis copy decoded, or the WAV itself.
Wav played(const Entry& e) {
    if (fs::path(e.file).extension() != ".ogg") return readWav(kData / e.file);
    const std::string bytes = slurp(kData / e.file);
    int channels = 0, rate = 0;
    short* decoded = nullptr;
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &channels, &rate, &decoded);
    Wav w;
    if (frames <= 0) return w;
    w.rate = rate;
    w.channels = channels;
    w.bits = 16;
    for (int i = 0; i < frames * channels; i += channels) w.samples.push_back(decoded[i] / 32768.0);
    std::free(decoded);
    return w;
}

// The synthesiser's own samples of a clip.
Wav synthesised(const Entry& e) {
    return readWav(fs::path(e.file).extension() == ".ogg" ? kWav / (e.stem() + ".wav") : kData / e.file);
}

bool isTune(const Entry& e) { return e.stem().rfind("music-", 0) == 0; }

// The pay chime, the sound every effect is matched to.
const char* const kPayChime = "shift-order-ok";

TEST(BuiltSound, EveryEffectIsAsLoudAsThePayChimeAndNeverClips) {
    const auto clips = contentEntries(kContent, "clips");
    ASSERT_TRUE(clips.count(kPayChime));
    const Wav chime = synthesised(clips.at(kPayChime));
    const double reference = integratedLoudness(chime.samples, chime.rate);
    ASSERT_GT(reference, -40) << "the pay chime is nearly silent";
    std::cout << "loudness against the pay chime (" << reference << " LUFS), LU; peak as played:\n";
    for (const auto& [name, e] : clips) {
        if (isTune(e)) continue;
        const Wav w = synthesised(e), heard = played(e);
        ASSERT_FALSE(heard.samples.empty()) << name << ": cannot be decoded";
        const double lu = integratedLoudness(w.samples, w.rate) - reference;
        const double heardLu = integratedLoudness(heard.samples, heard.rate) - reference;
        std::printf("  %-22s %+5.2f  (as played %+5.2f)  peak %.3f\n", name.c_str(), lu, heardLu, peakOf(heard.samples));
        EXPECT_LE(std::fabs(lu), 1.0) << name << ": " << lu << " LU from the pay chime";
        EXPECT_LE(std::fabs(heardLu), 1.0) << name << ": as played, " << heardLu << " LU from the pay chime";
        EXPECT_LT(peakOf(heard.samples), 0.995) << name << ": clips as played";
    }
}

// The seam checks: a sample jump no larger than the tune's own steps beside it, no burst or dip
// of energy across it.
void expectSeamless(const std::vector<double>& x, int rate, const std::string& what) {
    const Seam s = seamOf(x, rate);
    EXPECT_LE(s.jump, std::max(1.5 * s.largestStep, 1e-3)) << what << ": the end jumps to the start (a click)";
    EXPECT_LT(s.energyRatio, 1.5) << what << ": a burst of energy across the seam";
    EXPECT_GT(s.dipRatio, 0.67) << what << ": a dip of energy across the seam";
}

TEST(BuiltSound, TheTunesLoopWithoutAClickAndSitUnderTheEffects) {
    const auto clips = contentEntries(kContent, "clips");
    const Wav chime = synthesised(clips.at(kPayChime));
    const double reference = integratedLoudness(chime.samples, chime.rate);
    for (const char* tune : {"music-menu", "music-shift"}) EXPECT_TRUE(clips.count(tune)) << tune;
    for (const auto& [name, e] : clips) {
        if (!isTune(e)) continue;
        EXPECT_LE(e.duration, 30) << name;
        const Wav w = synthesised(e), heard = played(e);
        ASSERT_FALSE(heard.samples.empty()) << name << ": cannot be decoded";
        expectSeamless(w.samples, w.rate, name);
        expectSeamless(heard.samples, heard.rate, name + " as played");
        // The checks hear a loop cut at the wrong length: within its last 0.1 s, where the sound
        // is furthest from the start's first sample.
        std::size_t at = w.samples.size() - 1;
        for (std::size_t i = w.samples.size() - static_cast<std::size_t>(w.rate / 10); i < w.samples.size(); ++i)
            if (std::fabs(w.samples[i] - w.samples[0]) > std::fabs(w.samples[at] - w.samples[0])) at = i;
        std::vector<double> cut(w.samples.begin(), w.samples.begin() + static_cast<std::ptrdiff_t>(at) + 1);
        const Seam bad = seamOf(cut, w.rate);
        EXPECT_TRUE(bad.jump > 1.5 * bad.largestStep || bad.energyRatio >= 1.5 || bad.dipRatio <= 0.67)
            << name << ": the seam checks miss a cut loop";
        const double lu = integratedLoudness(heard.samples, heard.rate) - reference;
        const Seam seam = seamOf(heard.samples, heard.rate);
        std::printf("  %-22s %+5.2f LU against the pay chime, peak %.3f; as played, seam jump %.4f (steps beside it up to "
                    "%.4f), energy across it %.2f / %.2f of either side's\n",
                    name.c_str(), lu, peakOf(heard.samples), seam.jump, seam.largestStep, seam.energyRatio, seam.dipRatio);
        EXPECT_LE(lu, -6) << name << ": the music is not well under the effects";
        EXPECT_GT(lu, -30) << name << ": nearly silent";
        EXPECT_LT(peakOf(heard.samples), 0.995) << name;
    }
}

}  // namespace

// The decoder's code, after every use: it leaves short macros defined.
#undef STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>
