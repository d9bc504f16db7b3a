// What a screen may show and play, found for the backend to load before the screen's first
// frame: pictures reached through the screen's objects, its includes and the templates they name
// (customers, cooked patties, products), its sounds and its texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/render/ScreenAssets.h"
#include "game/Game.h"
#include "tests/support/TestSupport.h"

namespace {

template <typename T>
bool hasFile(const std::vector<const T*>& v, const std::string& file) {
    return std::any_of(v.begin(), v.end(), [&](const T* x) { return x->file == file; });
}

TEST(ScreenAssets, TheShiftReachesItsPicturesSoundsAndTextsThroughIncludesAndTemplates) {
    app::Options o;
    o.headless = true;
    o.screen = "Menu-qv";
    o.content = GAME_CONTENT_DIR;
    app::Session s(o, game::registerGame);
    const eng::AssetTable& assets = s.engine().assets();
    const eng::ScreenAssets shift = eng::findScreenAssets(GAME_CONTENT_DIR, "Game-qv", assets);
    // On the screen itself, in an included file, and only in templates the screen names (a
    // customer's moods, an ingredient's cooked and burnt looks).
    for (const char* f : {"art/shift-wall.png", "art/grill.png", "art/customer-1-patient.png", "art/customer-4-angry.png",
                          "art/ing-2-cooked.png", "art/ing-2-burnt.png"})
        EXPECT_TRUE(hasFile(shift.textures, f)) << f;
    for (const char* f : {"sfx/shift-win.ogg", "sfx/kitchen-pick.ogg"}) EXPECT_TRUE(hasFile(shift.clips, f)) << f;
    EXPECT_NE(std::find(shift.texts.begin(), shift.texts.end(), "Made"), shift.texts.end());
    // Each file once; nothing of the menus' own pictures.
    std::vector<std::string> files;
    for (const eng::Texture* t : shift.textures) files.push_back(t->file);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(std::adjacent_find(files.begin(), files.end()), files.end());
    EXPECT_FALSE(hasFile(shift.textures, "art/menu-background.png"));

    // A screen that does not exist, or a file that cannot be read, gives what could be read.
    const eng::ScreenAssets none = eng::findScreenAssets(GAME_CONTENT_DIR, "NoSuchScreen", assets);
    EXPECT_TRUE(none.textures.empty());
    EXPECT_TRUE(none.clips.empty());
}

TEST(ScreenAssets, JsonStringsUndoEscapesAndSkipNothing) {
    EXPECT_EQ(eng::jsonStrings(R"({"a": ["b\"c", "two\nlines", "back\\slash", "", "\u00e9"], "x": 1})"),
              (std::vector<std::string>{"a", "b\"c", "two\nlines", "back\\slash", "", "\\u00e9", "x"}));
    // An unterminated string ends at the end of the text.
    EXPECT_EQ(eng::jsonStrings("[\"open"), std::vector<std::string>{"open"});
}

}  // namespace
