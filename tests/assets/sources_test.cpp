// Every texture and clip the content names has its source in assets/: a picture
// assets/art/NAME.svg whose shared parts exist, and a sound recipe assets/sfx/NAME.sfx that the
// synthesiser accepts at the content's duration. Needs no outside tool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/assets/AssetTables.h"

using namespace asset_tests;

namespace {

const fs::path kContent = GAME_CONTENT_DIR;
const fs::path kAssets = ASSET_SOURCE_DIR;

// A scratch folder of this process's own: test runs of several build trees may overlap.
fs::path scratch(const std::string& what) {
    const fs::path dir = fs::temp_directory_path() / ("tavernola-" + what + "-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

TEST(AssetSources, EveryTextureHasAPictureWhosePartsExist) {
    const auto textures = contentEntries(kContent, "textures");
    ASSERT_FALSE(textures.empty());
    const std::regex use(R"(href="([^"#]*)#([^"]+)\")");
    for (const auto& [name, e] : textures) {
        EXPECT_EQ(fs::path(e.file).parent_path(), "art") << name << " in " << e.table << ": " << e.file;
        EXPECT_EQ(fs::path(e.file).extension(), ".png") << name << " in " << e.table << ": " << e.file;
        const fs::path svg = kAssets / "art" / (e.stem() + ".svg");
        if (!fs::exists(svg)) {
            ADD_FAILURE() << "texture " << name << " (" << e.table << ") has no source " << svg;
            continue;
        }
        // A reference to a missing part renders as nothing, silently: catch it here.
        const std::string text = slurp(svg);
        for (auto m = std::sregex_iterator(text.begin(), text.end(), use); m != std::sregex_iterator(); ++m) {
            const std::string file = (*m)[1], id = (*m)[2];
            const fs::path part = file.empty() ? svg : svg.parent_path() / file;
            ASSERT_TRUE(fs::exists(part)) << svg.filename() << " uses missing file " << file;
            EXPECT_NE(slurp(part).find("id=\"" + id + "\""), std::string::npos)
                << svg.filename() << " uses " << file << "#" << id << ", which does not exist";
        }
    }
}

TEST(AssetSources, EveryClipHasARecipeTheSynthesiserAccepts) {
    const auto clips = contentEntries(kContent, "clips");
    ASSERT_FALSE(clips.empty());
    const fs::path dir = scratch("sfx-check");
    const fs::path out = dir / "clip.wav";
    for (const auto& [name, e] : clips) {
        EXPECT_EQ(fs::path(e.file).parent_path(), "sfx") << name << " in " << e.table << ": " << e.file;
        const fs::path recipe = kAssets / "sfx" / (e.stem() + ".sfx");
        if (!fs::exists(recipe)) {
            ADD_FAILURE() << "clip " << name << " (" << e.table << ") has no recipe " << recipe;
            continue;
        }
        const std::string cmd = std::string("\"") + SFXGEN_PATH + "\" \"" + recipe.string() + "\" " +
                                std::to_string(e.duration) + " \"" + out.string() + "\"";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << "sfxgen refused the recipe of " << name;
    }
    fs::remove_all(dir);
}

// Note names give the pitches of equal temperament around A4 = 440 Hz, counted from the
// zero crossings of a plain sine.
TEST(AssetSources, SynthesiserPlaysTheNotesItIsGiven) {
    const struct { const char* pitch; double hz; } cases[] = {
        {"A4", 440.0}, {"C5", 523.25}, {"Bb3", 233.08}, {"F#5", 739.99}, {"C4", 261.63}, {"1000", 1000.0},
    };
    const fs::path dir = scratch("sfx-pitch");
    for (const auto& c : cases) {
        const fs::path recipe = dir / "p.sfx", out = dir / "p.wav";
        std::ofstream(recipe) << "tone sine " << c.pitch << " len 1 attack 0.001 decay 0 sustain 1 release 0.001\n";
        const std::string cmd = std::string("\"") + SFXGEN_PATH + "\" \"" + recipe.string() + "\" 1 \"" + out.string() + "\"";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << c.pitch;
        const Wav w = readWav(out);
        ASSERT_EQ(w.samples.size(), static_cast<size_t>(w.rate)) << c.pitch << ": one second asked for";
        // Count rising crossings over the steady middle half second.
        int rising = 0;
        for (size_t i = w.samples.size() / 4 + 1; i < w.samples.size() * 3 / 4; ++i)
            if (w.samples[i - 1] < 0 && w.samples[i] >= 0) ++rising;
        EXPECT_NEAR(rising * 2.0, c.hz, 3.0) << c.pitch;
    }
    fs::remove_all(dir);
}

// The synthesiser turns bad recipes away with one line and status 2 instead of writing a file.
TEST(AssetSources, SynthesiserRefusesBrokenRecipes) {
    const struct { const char* text; } cases[] = {
        {"gain 0.7\n"},                                   // no voices
        {"tone saw C5 len 0.1\n"},                        // unknown wave
        {"tone sine H5 len 0.1\n"},                       // not a note
        {"tone sine C5 len fast\n"},                      // not a number
        {"tone sine C5 len -1\n"},                        // negative
        {"noise len 0.1 cutoff 12000\n"},                 // above the 8 kHz ceiling
        {"gain 1.5\ntone sine C5\n"},                     // louder than full scale
        {"tone sine C5 at 5 len 0.1\n"},                  // silent within the clip's length
        {"loud please\n"},                                // unknown statement
    };
    const fs::path dir = scratch("sfx-broken");
    for (const auto& c : cases) {
        const fs::path recipe = dir / "r.sfx", out = dir / "r.wav";
        fs::remove(out);
        std::ofstream(recipe) << c.text;
        const std::string cmd = std::string("\"") + SFXGEN_PATH + "\" \"" + recipe.string() + "\" 0.5 \"" +
                                out.string() + "\" 2>/dev/null";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << c.text;
        EXPECT_FALSE(fs::exists(out)) << c.text;
    }
    fs::remove_all(dir);
}

}  // namespace
