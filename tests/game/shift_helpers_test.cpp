// The small presentation components on a screen of their own: the floating money text, the
// heartbeat pulse, the texture scroller and the sound list.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Session.h"
#include "game/Game.h"
#include "game/shift/HeartBeatAnimationEffect.h"
#include "game/shift/SfxPlayer.h"
#include "game/shift/TextureScroller.h"
#include "tests/support/TestSupport.h"

namespace {

// Each test loads this screen afresh and looks its objects up by name. Grower has no scale and
// starts at 1, so its text grows before it drifts, while Big at scale 2 skips the growth. Pulse
// leaves the intensity at its default, and Flat sets it to 1 so that a beat cannot change its
// size. Speaker's TimerBinding calls playSfx with 1 after 0.5 s, which picks the second entry of
// Sfx, "b".
const char* kScreen = R"({"objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "camera": {"size": 5}},
  {"name": "Grower", "position": [0, 1, 0], "text": {"text": ""},
   "components": [{"type": "TextMeshController", "fields": {"myText": "$7"}}]},
  {"name": "Big", "position": [3, 1, 0], "scale": [2, 2, 1], "text": {"text": ""},
   "components": [{"type": "TextMeshController", "fields": {"myText": "- $15"}}]},
  {"name": "Pulse", "scale": [2, 1, 0.5], "components": [{"type": "HeartBeatAnimationEffect"}]},
  {"name": "Flat", "scale": [1, 1, 1],
   "components": [{"type": "HeartBeatAnimationEffect", "fields": {"intensity": 1}}]},
  {"name": "Scroller", "renderer": {"mesh": "quad", "material": "m"},
   "components": [{"type": "TextureScroller", "fields": {"damper": 0.5}}]},
  {"name": "Speaker", "audio": {},
   "components": [{"type": "SfxPlayer", "fields": {"Sfx": ["a", "b"]}},
                  {"type": "TimerBinding", "fields": {"target": "Speaker", "component": "SfxPlayer",
                                                      "operation": "playSfx", "intArg": 1, "delay": 0.5}}]}
]})";

// A content folder holding only that screen, and a session on it.
struct Helpers {
    std::string dir;
    std::unique_ptr<app::Session> session;
    // The folder must be complete before the session is made, since the session takes its content
    // from there. dt is the frame time, so a test turns seconds into steps: at 0.25, 8 steps are 2
    // s.
    explicit Helpers(double dt) {
        dir = testing_support::makeTempDir("tav-helpers");
        std::filesystem::create_directories(dir + "/screens");
        std::filesystem::create_directories(dir + "/templates");
        // The game's own settings (its services' keys are checked at start), on another screen.
        auto settings = nlohmann::json::parse(testing_support::readFile(std::string(GAME_CONTENT_DIR) + "/settings.json"));
        // Must match the name of the file under screens/ written below, or the session would not
        // start on kScreen.
        settings["startScreen"] = "Helpers";
        testing_support::writeFile(dir + "/settings.json", settings.dump());
        // The material gives the scroller a texture to shift. The 1 s durations matter to the
        // sound test, which waits 5 frames of 0.25 s for a clip to end.
        testing_support::writeFile(dir + "/assets.json", R"({"textures": {"t": "t.png"},
            "materials": {"m": {"color": [1, 1, 1, 1], "texture": "t"}},
            "clips": {"a": {"file": "a.wav", "duration": 1}, "b": {"file": "b.wav", "duration": 1}}})");
        testing_support::writeFile(dir + "/screens/Helpers.json", kScreen);
        app::Options o;
        o.headless = true;
        o.content = dir;
        o.dt = dt;
        session = std::make_unique<app::Session>(o, game::registerGame);
    }
    ~Helpers() {
        // The session goes first, so that it is not left running on a deleted folder. The
        // error_code overload keeps a failed removal from throwing out of the destructor.
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    eng::Engine& engine() { return session->engine(); }
    void step(int n = 1) { session->run(n); }
    // Returns the first object with that name, or nullptr; the tests read nullptr as "the text has
    // been destroyed", so they look the name up again after stepping.
    eng::GameObject* named(const std::string& n) {
        for (eng::GameObject* o : engine().scene().objects())
            if (o->name() == n) return o;
        return nullptr;
    }
};

}  // namespace

TEST(ShiftHelpers, MoneyTextGrowsByFramesThenDriftsForTwoSeconds) {
    Helpers h(0.25);
    h.step();
    eng::GameObject* grower = h.named("Grower");
    eng::GameObject* big = h.named("Big");
    ASSERT_TRUE(grower && big);
    EXPECT_EQ(grower->text()->text, "$7");
    EXPECT_EQ(big->text()->text, "- $15");
    // Already at scale 2: no growth, it drifts at once and is gone after 2 s (8 frames).
    EXPECT_EQ(big->localScale().x, 2);
    // One frame of drift is 0.01, against 0.025 for a frame of growth.
    EXPECT_NEAR(big->position().y, 1.01, 1e-9);

    // From scale 1 the growth takes 23 frames, whatever the frame time.
    h.step(22);
    // Growth runs until the scale reaches 2: 22 frames give 1.99, so a 23rd is needed and it ends
    // at 2.035.
    EXPECT_NEAR(grower->localScale().x, 1 + 23 * 0.045, 1e-9);
    EXPECT_NEAR(grower->localScale().y, 1 + 23 * 0.045, 1e-9);
    EXPECT_EQ(grower->localScale().z, 1);
    EXPECT_NEAR(grower->position().y, 1 + 23 * 0.025, 1e-9);
    EXPECT_EQ(h.named("Big"), nullptr);

    // Seven frames of drift are 1.75 s, still short of the 2 s; the eighth, below, completes them
    // and the text goes.
    h.step(7);
    ASSERT_EQ(h.named("Grower"), grower);
    EXPECT_NEAR(grower->localScale().x, 1 + 23 * 0.045, 1e-9);
    EXPECT_NEAR(grower->position().y, 1 + 23 * 0.025 + 7 * 0.01, 1e-9);
    h.step();
    EXPECT_EQ(h.named("Grower"), nullptr);
}

// Growth and drift move by a fixed amount per frame, so a time scale of 0 does not stop them, but
// the 2 s lifetime counts scaled time and stands still.
TEST(ShiftHelpers, PausedMoneyTextKeepsRisingButItsDriftClockStands) {
    Helpers h(0.25);
    h.step();
    h.engine().time().timeScale = 0;
    h.step(200);
    eng::GameObject* grower = h.named("Grower");
    ASSERT_NE(grower, nullptr);
    EXPECT_GE(grower->localScale().x, 2);
    // 201 frames: 23 of growth, 178 of drift.
    EXPECT_NEAR(grower->position().y, 1 + 23 * 0.025 + 178 * 0.01, 1e-9);
    ASSERT_NE(h.named("Big"), nullptr);
    h.engine().time().timeScale = 1;
    // Big had used 0.25 s before the pause and Grower none, as it was still growing, so 8 frames
    // of 0.25 s are enough to end both.
    h.step(8);
    EXPECT_EQ(h.named("Grower"), nullptr);
    EXPECT_EQ(h.named("Big"), nullptr);
}

// The scale swings between rest and rest times the intensity in x and y (2 to 2.2 and 1 to 1.1),
// and z is left alone.
TEST(ShiftHelpers, PulseBeatsBetweenRestAndIntensityAndStopsWhenSwitchedOff) {
    Helpers h(0.02);
    eng::GameObject* pulse = h.named("Pulse");
    auto* beat = pulse->getComponent<game::HeartBeatAnimationEffect>();
    double maxX = 0, minX = 10, maxY = 0;
    int beats = 0;
    bool rising = false;
    double lastX = 2;
    for (int f = 0; f < 250; ++f) {  // 5 s
        h.step();
        const eng::Vec3 s = pulse->localScale();
        maxX = std::max(maxX, s.x);
        minX = std::min(minX, s.x);
        maxY = std::max(maxY, s.y);
        EXPECT_EQ(s.z, 0.5);
        // A beat is counted on the first frame that rises after one that did not, so a long rise
        // counts once. lastX starts at the rest scale, which lets the first beat count too.
        if (s.x > lastX && !rising) ++beats;
        rising = s.x > lastX;
        lastX = s.x;
    }
    EXPECT_DOUBLE_EQ(maxX, 2.2);
    EXPECT_DOUBLE_EQ(maxY, 1.1);
    EXPECT_DOUBLE_EQ(minX, 2);
    EXPECT_GE(beats, 5);  // about 0.9 s a beat
    EXPECT_LE(beats, 6);

    // Switched off mid-beat: the beat finishes at rest, and no other begins.
    while (pulse->localScale().x <= 2.1) h.step();
    // Past 2.1 the pulse is over halfway up, so a beat is surely under way. The 60 frames are 1.2
    // s, longer than the rest of a 0.9 s beat, and the 150 after them are 3 s, in which further
    // beats would show.
    beat->setEnabled(false);
    h.step(60);
    EXPECT_DOUBLE_EQ(pulse->localScale().x, 2);
    EXPECT_DOUBLE_EQ(pulse->localScale().y, 1);
    for (int f = 0; f < 150; ++f) {
        h.step();
        EXPECT_DOUBLE_EQ(pulse->localScale().x, 2);
    }
}

// With intensity 1 the peak equals the rest scale, so the size cannot tell whether it beats. The
// test adds up animationFlag after each frame instead; a pulse stuck in its first beat would leave
// the sum too low.
TEST(ShiftHelpers, PulseWithIntensityOneKeepsBeatingAtTheSameSize) {
    Helpers h(0.02);
    eng::GameObject* flat = h.named("Flat");
    auto* beat = flat->getComponent<game::HeartBeatAnimationEffect>();
    int starts = 0;
    for (int f = 0; f < 250; ++f) {
        h.step();
        starts += beat->animationFlag;
        EXPECT_EQ(flat->localScale().x, 1);
        EXPECT_EQ(flat->localScale().y, 1);
    }
    EXPECT_GE(starts, 5) << "the beat goes on";
}

TEST(ShiftHelpers, ScrollerMovesTheTextureOffsetByDamperPerSecond) {
    Helpers h(0.25);
    eng::GameObject* scroller = h.named("Scroller");
    h.step(10);
    // 10 frames of 0.25 s at damper 0.5 give 1.25. The offset is not wrapped at 1, and it goes to
    // the texture's y while x stays 0. With time stopped it holds its value.
    EXPECT_DOUBLE_EQ(scroller->getComponent<game::TextureScroller>()->offset, 1.25);
    EXPECT_DOUBLE_EQ(scroller->renderer()->material.textureOffset.x, 0);
    EXPECT_DOUBLE_EQ(scroller->renderer()->material.textureOffset.y, 1.25);
    h.engine().time().timeScale = 0;
    h.step(10);
    EXPECT_DOUBLE_EQ(scroller->renderer()->material.textureOffset.y, 1.25);
}

TEST(ShiftHelpers, SoundListReplacesTheClipButDoesNotRestartAPlayingOne) {
    Helpers h(0.25);
    eng::GameObject* speaker = h.named("Speaker");
    auto* sfx = speaker->getComponent<game::SfxPlayer>();
    eng::AudioSource* source = speaker->audio();
    // Bound in the scene data: playSfx(1) half a second in.
    h.step(3);
    // The delay of 0.5 s is two frames, and the third leaves room for the call to have happened.
    ASSERT_NE(source->clip, nullptr);
    EXPECT_EQ(source->clip->name, "b");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->plays, 1u);

    // The clip changes at once even while the source plays, but plays stays at 1. Once the 1 s
    // clip has run out, the same call starts the source again and plays becomes 2.
    sfx->playSfx(0);
    EXPECT_EQ(source->clip->name, "a");
    EXPECT_EQ(source->plays, 1u) << "a playing source is not restarted";
    h.step(5);
    EXPECT_FALSE(source->isPlaying());
    sfx->playSfx(0);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->plays, 2u);
}
