// Every texture and clip the content names has its source in assets/: a picture
// assets/art/NAME.svg whose shared parts exist, and a sound recipe assets/sfx/NAME.sfx that the
// synthesiser accepts at the content's duration. Needs no outside tool.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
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

namespace {

// WCAG relative luminance of an sRGB colour (components 0..1).
double luminance(double r, double g, double b) {
    const auto lin = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

double contrast(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    const double la = luminance(a[0], a[1], a[2]), lb = luminance(b[0], b[1], b[2]);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A material's colour: its tint times the first (main) fill of its picture, and whether both are opaque.
std::array<double, 3> materialFill(const std::string& material, bool& opaque) {
    Json m;
    for (const auto& f : fs::directory_iterator(kContent)) {
        const std::string name = f.path().filename().string();
        if (name.rfind("assets", 0) != 0 || f.path().extension() != ".json") continue;
        const Json table = readJson(f.path());
        if (table.contains("materials") && table["materials"].contains(material)) m = table["materials"][material];
    }
    EXPECT_FALSE(m.is_null()) << material;
    std::array<double, 3> fill{1, 1, 1};
    opaque = m.value("color", Json::array({1, 1, 1, 1}))[3] == 1;
    if (m.contains("texture")) {
        const std::string svg = slurp(kAssets / "art" / (m["texture"].get<std::string>() + ".svg"));
        std::smatch hit;
        EXPECT_TRUE(std::regex_search(svg, hit, std::regex("fill=\"#([0-9A-Fa-f]{6})\"")));
        const unsigned rgb = std::stoul(hit[1].str(), nullptr, 16);
        fill = {(rgb >> 16 & 255) / 255.0, (rgb >> 8 & 255) / 255.0, (rgb & 255) / 255.0};
        opaque = opaque && svg.find("fill-opacity", hit.position()) > svg.find('>', hit.position());
    }
    for (int i = 0; i < 3; ++i) fill[i] *= m["color"][i].get<double>();
    return fill;
}

std::array<double, 3> rgb(const Json& c) { return {c[0].get<double>(), c[1].get<double>(), c[2].get<double>()}; }

}  // namespace

// Texts drawn on a panel of their own read at 4.5 : 1 or better whatever is behind: the panel is
// opaque, lies behind the text, and the text's colour against the panel's fill reaches the ratio.
TEST(AssetSources, TextsOnTheirOwnPanelsReadAtFourAndAHalfToOne) {
    struct Case {
        std::string where, text, panel;
        Json textColor;
        std::string material;
        double textZ, panelZ;
    };
    const Json money = readJson(kContent / "templates/moneyText.json")["object"];
    const Json drops = readJson(kContent / "screens/Game-qv.drops.json")["objects"][0]["children"][0]["children"];
    const Case cases[] = {
        {"money pop-up", "MoneyText", "MoneyPill", money["text"]["color"], money["children"][0]["renderer"]["material"], 0,
         money["children"][0]["position"][2].get<double>()},
        {"drop note", "DropNoteLine", "DropNoteBack", drops[1]["text"]["color"], drops[0]["renderer"]["material"],
         drops[1]["position"][2].get<double>(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        bool opaque = false;
        const auto fill = materialFill(c.material, opaque);
        EXPECT_TRUE(opaque);
        EXPECT_GT(c.panelZ, c.textZ) << "the panel lies behind its text";
        EXPECT_GE(contrast(rgb(c.textColor), fill), 4.5);
    }
}
