// What a screen may show and play, so that a backend can decode and upload all of it when the
// screen loads, before its first frame, rather than the first time each thing appears (a hitch
// in the middle of play). Found in the screen's scene data read as text: every quoted string of
// the screen's file, the files it includes and every template they name (and the templates
// those name), that names a texture, a material (its texture) or a clip; and every string as a
// text that may be written (its glyphs), with the digits and signs the game's counters use.
// Unknown names cost nothing; a picture the data reaches only through code is still loaded on
// first use, as before.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Assets.h"

namespace eng {

struct ScreenAssets {
    std::vector<const Texture*> textures;
    std::vector<const AudioClip*> clips;
    std::vector<std::string> texts;
};

// The assets of screens/`screen`.json under `contentDir`; files that cannot be read are skipped
// (the loader has already said what is wrong with them).
ScreenAssets findScreenAssets(const std::string& contentDir, const std::string& screen, const AssetTable& assets);

// Every quoted string of a JSON text, escapes undone (\uXXXX kept as written).
std::vector<std::string> jsonStrings(const std::string& text);

}  // namespace eng
