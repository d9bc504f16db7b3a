// Looping voices, their fades, and the screens' music as a backend receives them: a tune per
// screen from its scene data, kept over a load to a screen of the same tune, faded on a change,
// held while the time scale is 0, scaled by the player's volumes from the store.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

// A backend that keeps the voices of every frame.
class Listener : public eng::Platform {
public:
    std::vector<std::vector<eng::Voice>> heard;
    double frameSeconds() override { return 0.02; }
    void pollEvents(std::vector<eng::InputEvent>&) override {}
    eng::Vec2 screenSize() const override { return {800, 400}; }
    bool drawsFrames() const override { return false; }
    void present(const eng::Frame& f) override { heard.push_back(*f.voices); }
    // The music's voices of the last frame (negative keys).
    std::vector<eng::Voice> music() const {
        std::vector<eng::Voice> out;
        for (const eng::Voice& v : heard.back())
            if (v.objectId < 0) out.push_back(v);
        return out;
    }
};

class Music : public World {
protected:
    Listener* listener = nullptr;

    void SetUp() override {
        World::SetUp();
        testing_support::writeFile(dir + "/assets.json", R"({"clips": {"beep": {"file": "beep.wav", "duration": 0.1},
            "song": {"file": "song.ogg", "duration": 2}, "other": {"file": "other.ogg", "duration": 3}}})");
        for (const char* s : {"Song", "SongToo", "Other"}) {
            const std::string tune = std::string(s) == "Other" ? "other" : "song";
            screen(s, std::string(R"([{"name": "Cam", "components": [{"type": "Music", "fields": {"tune": ")") + tune + "\"}}]}]");
        }
        screen("Quiet", "[]");
    }
    eng::Engine& begin(const std::string& objects, app::Options o = {}) {
        auto owned = std::make_unique<Listener>();
        listener = owned.get();
        return start(objects, o, std::move(owned));
    }
    void go(const std::string& screenName) {
        session->engine().loadScreen(screenName);
        session->run(1);
    }
};

TEST_F(Music, ALoopingSourcePlaysOnUntilStoppedAndAFadeEndsIt) {
    eng::Engine& e = begin(R"([{"name": "Hum", "audio": {"clip": "beep", "loop": true}}, {"name": "Blip", "audio": {"clip": "beep"}}])");
    eng::AudioSource* hum = e.scene().findByName("Hum")->audio();
    eng::AudioSource* blip = e.scene().findByName("Blip")->audio();
    hum->play();
    blip->play();
    session->run(13);  // 0.26 s: the 0.1 s clip has looped twice, the one-off has ended
    ASSERT_EQ(listener->heard.back().size(), 1u);
    const eng::Voice v = listener->heard.back()[0];
    EXPECT_TRUE(v.loop);
    EXPECT_NEAR(v.at, 0.06, 1e-9);
    EXPECT_EQ(v.start, 1u) << "one play, however many turns";
    EXPECT_FALSE(blip->isPlaying());

    hum->stop(0.1);
    session->run(2);
    EXPECT_NEAR(listener->heard.back()[0].volume, 0.6, 1e-9) << "0.04 of the 0.1 s fade";
    session->run(3);
    EXPECT_TRUE(listener->heard.back().empty());
    EXPECT_FALSE(hum->isPlaying());
    // A new play sounds at full volume again; stop() without a fade ends it at once.
    hum->play();
    session->run(1);
    EXPECT_DOUBLE_EQ(listener->heard.back()[0].volume, 1);
    hum->stop();
    session->run(1);
    EXPECT_TRUE(listener->heard.back().empty());
}

TEST_F(Music, ATuneFadesInGoesOnOverAScreenOfTheSameTuneAndCrossFadesToAnother) {
    begin("[]");
    session->engine().loadScreenNow("Song");
    session->run(20);  // 0.4 s: half way in
    ASSERT_EQ(listener->music().size(), 1u);
    const eng::Voice first = listener->music()[0];
    EXPECT_EQ(first.clip->name, "song");
    EXPECT_TRUE(first.loop);
    EXPECT_NEAR(first.volume, 0.5, 1e-9);
    session->run(30);
    EXPECT_DOUBLE_EQ(listener->music()[0].volume, 1);

    go("SongToo");  // the same tune: the same voice, undisturbed
    ASSERT_EQ(listener->music().size(), 1u);
    EXPECT_EQ(listener->music()[0].objectId, first.objectId);
    EXPECT_NEAR(listener->music()[0].at, 1.02, 1e-9);
    EXPECT_DOUBLE_EQ(listener->music()[0].volume, 1);

    go("Other");  // the old tune fades out as the new one fades in from its start
    session->run(20);
    ASSERT_EQ(listener->music().size(), 2u);
    EXPECT_EQ(listener->music()[0].clip->name, "song");
    EXPECT_NEAR(listener->music()[0].volume, 0.5, 1e-9);
    EXPECT_EQ(listener->music()[1].clip->name, "other");
    EXPECT_NEAR(listener->music()[1].volume, 0.5, 1e-9);
    EXPECT_NEAR(listener->music()[1].at, 0.4, 1e-9);
    session->run(20);
    ASSERT_EQ(listener->music().size(), 1u);
    EXPECT_EQ(listener->music()[0].clip->name, "other");

    go("Quiet");  // a screen without music fades it out
    EXPECT_GT(listener->music().at(0).volume, 0.9);
    session->run(40);
    EXPECT_TRUE(listener->music().empty());
    EXPECT_EQ(session->engine().musicTune(), nullptr);
}

TEST_F(Music, TheMusicHoldsItsPlaceWhileTimeStandsStill) {
    eng::Engine& e = begin("[]");
    e.loadScreenNow("Song");
    session->run(10);
    const double at = listener->music()[0].at;
    e.time().timeScale = 0;
    session->run(25);
    EXPECT_TRUE(listener->music()[0].held);
    EXPECT_DOUBLE_EQ(listener->music()[0].at, at);
    e.time().timeScale = 1;
    session->run(1);
    EXPECT_FALSE(listener->music()[0].held);
    EXPECT_NEAR(listener->music()[0].at, at + 0.02, 1e-9);
}

TEST_F(Music, TheVolumesInTheStoreScaleTheMusicAndTheEffectsFromTheNextFrame) {
    eng::Engine& e = begin("[]");
    e.loadScreenNow("Song");
    session->run(60);
    e.prefs().setString("MusicVolume", "0.25");
    e.prefs().setString("EffectsVolume", "0.5");
    session->run(1);
    ASSERT_EQ(listener->music().size(), 1u);
    EXPECT_DOUBLE_EQ(listener->music()[0].volume, 0.25);
    // The music at 0 is not sent and goes on unheard: back at a volume, it is where time has it.
    const double at = listener->music()[0].at;
    e.prefs().setInt("MusicVolume", 0);
    session->run(3);
    EXPECT_TRUE(listener->music().empty());
    e.prefs().setString("MusicVolume", "1");
    session->run(1);
    ASSERT_EQ(listener->music().size(), 1u);
    EXPECT_NEAR(listener->music()[0].at, std::fmod(at + 0.08, 2.0), 1e-9);
}

TEST_F(Music, EffectsFollowTheirVolume) {
    eng::Engine& e = begin(R"([{"name": "Blip", "audio": {"clip": "beep", "loop": true, "volume": 0.8}}])");
    e.scene().findByName("Blip")->audio()->play();
    e.prefs().setString("EffectsVolume", "0.5");
    session->run(1);
    ASSERT_EQ(listener->heard.back().size(), 1u);
    EXPECT_DOUBLE_EQ(listener->heard.back()[0].volume, 0.4);
}
TEST(StoredVolume, ReadsANumberFrom0To1AndFallsBackSafely) {
    struct Case {
        const char* text;  // null: the integer
        int integer;
        double volume;
    };
    const Case cases[] = {
        {"0.5", 0, 0.5}, {".25", 0, 0.25}, {"1", 0, 1}, {"0", 0, 0}, {"+0.75", 0, 0.75},
        {"1.7", 0, 1},   {"-0.2", 0, 0},    // held to 0..1
        {"abc", 0, 1},   {"", 0, 1},        {"nan", 0, 1}, {"inf", 0, 1}, {"1e-3", 0, 1}, {"0x1", 0, 1},
        {"0.5.1", 0, 1}, {"-", 0, 1},       {" 0.5", 0, 1}, {"0.5 ", 0, 1},
        {nullptr, 0, 0}, {nullptr, 1, 1},   {nullptr, 7, 1}, {nullptr, -3, 0},
    };
    for (const Case& c : cases) {
        eng::PrefStore prefs;
        if (c.text) prefs.setString("MusicVolume", c.text);
        else prefs.setInt("MusicVolume", c.integer);
        EXPECT_DOUBLE_EQ(app::storedVolume(prefs, "MusicVolume"), c.volume) << (c.text ? c.text : std::to_string(c.integer));
    }
    EXPECT_DOUBLE_EQ(app::storedVolume(eng::PrefStore{}, "MusicVolume"), 1) << "missing";
}

}  // namespace
}  // namespace enginetest
