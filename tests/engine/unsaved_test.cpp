// A save that cannot be written is shown: while commits fail, every frame drawn carries a small
// "Not saved" note (it used to show nothing, and a window closed with the coins lost said nothing).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/DrawList.h"
#include "tests/engine/EngineFixture.h"

namespace {

// A headless backend that draws: it keeps the last frame's draw list.
class Drawing : public eng::HeadlessPlatform {
public:
    Drawing() : HeadlessPlatform(0.02, {1280, 720}) {}
    bool drawsFrames() const override { return true; }
    void present(const eng::Frame& f) override {
        if (f.drawList) last = *f.drawList;
    }
    eng::DrawList last;
};

int notes(const eng::DrawList& list) {
    int n = 0;
    for (const eng::DrawItem& i : list.items) n += i.kind == eng::DrawItem::TextItem && i.text == "Not saved";
    return n;
}

using Unsaved = enginetest::World;

TEST_F(Unsaved, WhileTheSaveCannotBeWrittenTheFrameSaysSo) {
    app::Options o;
    o.prefsFile = dir + "/gone/prefs.txt";  // its folder does not exist (yet)
    o.intPrefs = {{"coins", 5}};
    auto backend = std::make_unique<Drawing>();
    Drawing& drawn = *backend;
    eng::Engine& e = start(R"([{"name": "Main Camera", "position": [0, 0, -10], "camera": {"size": 5}}])", o, std::move(backend));
    session->run(3);
    EXPECT_TRUE(e.prefsFailing());
    EXPECT_EQ(notes(drawn.last), 1);
    // The note is the last thing drawn, in the top-right corner of the view.
    ASSERT_GE(drawn.last.items.size(), 2u);
    EXPECT_EQ(drawn.last.items.back().text, "Not saved");
    const eng::Vec2 at = drawn.last.view.worldToScreen(drawn.last.items.back().model.translation());
    EXPECT_GT(at.x, 1280 * 0.8);
    EXPECT_GT(at.y, 720 * 0.85);

    // Once the folder is there the next try saves, and the note goes.
    std::filesystem::create_directories(dir + "/gone");
    session->run(600);
    EXPECT_FALSE(e.prefsFailing());
    EXPECT_FALSE(e.prefs().dirty());
    EXPECT_EQ(notes(drawn.last), 0);
}

}  // namespace
