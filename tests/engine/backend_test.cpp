// What every backend shares through app::Session: the start-up, the backend's notes in the log,
// the player's mute key, and the hook that hands in real services. The template backend (the
// start of the next one) runs a whole session as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/platform/template/TemplatePlatform.h"
#include "engine/services/Services.h"
#include "tests/support/TestSupport.h"

namespace {

// The template backend, recording what the engine hands it.
struct RecordingBackend : eng::TemplatePlatform {
    std::vector<double> volumes;
    std::vector<std::string> notes{"Audio: no sound device"};
    bool sawDrawList = true;
    void present(const eng::Frame& f) override {
        volumes.push_back(f.masterVolume);
        sawDrawList = sawDrawList && f.drawList != nullptr;
    }
    std::vector<std::string> takeNotes() override { return std::exchange(notes, {}); }
};

struct Backends : ::testing::Test {
    std::string dir;
    void SetUp() override { dir = testing_support::makeTempDir("tav-backend"); }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    app::Options options(const std::string& script) const {
        app::Options o;
        o.headless = true;
        o.content = TEST_CONTENT_DIR;
        o.screen = "Test";
        o.prefsFile = dir + "/prefs.txt";
        o.inputFile = testing_support::writeFile(dir + "/in.txt", script);
        return o;
    }
};

}  // namespace

TEST_F(Backends, TheTemplateBackendRunsASessionAndTheScriptDrivesIt) {
    auto owned = std::make_unique<RecordingBackend>();
    RecordingBackend& backend = *owned;
    app::Session s(options("10 tap w 2 1\n"), nullptr, std::move(owned));
    s.run(20);
    EXPECT_EQ(s.logText(), "0\tAudio: no sound device\n11\tButton tapped\n");
    EXPECT_EQ(backend.volumes.size(), 20u);
    EXPECT_TRUE(backend.sawDrawList);
}

// M mutes and unmutes where there is a player; the dump's master volume stays, the backend hears
// 0; the store keeps it, so the next run starts muted. Headless, M is the game's key alone.
TEST_F(Backends, TheMuteKeyIsTheSessionsOnEveryBackendThatHasAPlayer) {
    const std::string script = "5 key M down\n6 key M up\n10 key M down\n11 key M up\n20 key M down\n21 key M up\n";
    auto owned = std::make_unique<RecordingBackend>();
    RecordingBackend& backend = *owned;
    {
        app::Session s(options(script), nullptr, std::move(owned));
        s.run(15);
        EXPECT_EQ(s.logText(), "0\tAudio: no sound device\n5\tSound off\n10\tSound on\n");
        EXPECT_EQ(s.engine().masterVolume, 1);
        EXPECT_EQ(backend.volumes, (std::vector<double>{1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1}));
        s.run(10);  // M again at 20: muted when the run ends
        EXPECT_EQ(s.engine().prefs().getInt(app::kMutedKey, 0), 1);
        // The sound button of the screens writes the same key: the sound follows the store.
        s.engine().prefs().setInt(app::kMutedKey, 0);
        s.run(2);
        EXPECT_EQ(backend.volumes.back(), 1);
        s.engine().prefs().setInt(app::kMutedKey, 1);
        s.run(1);  // committed at the end of the frame
    }
    auto next = std::make_unique<RecordingBackend>();
    RecordingBackend& second = *next;
    app::Session again(options(""), nullptr, std::move(next));
    again.run(2);
    EXPECT_EQ(second.volumes, (std::vector<double>{0, 0}));

    app::Session headless(options(script), nullptr);
    headless.run(25);
    EXPECT_EQ(headless.logText(), "");
    EXPECT_EQ(headless.engine().prefs().getInt(app::kMutedKey, 0), 1);  // the store from the run before
}

// A backend puts its own services in place of those it has; the local ones stay for the rest.
TEST_F(Backends, ABackendHandsInRealServicesAndTheLocalOnesStayForTheRest) {
    struct Bridge : eng::NoAndroidBridge {};
    struct WithBridge : eng::TemplatePlatform {
        eng::AndroidBridge* given = nullptr;
        bool hadLocalAds = false;
        void provideServices(eng::Services& s) override {
            hadLocalAds = s.adA && s.adB;
            auto b = std::make_unique<Bridge>();
            given = b.get();
            s.android = std::move(b);
        }
    };
    auto owned = std::make_unique<WithBridge>();
    WithBridge& backend = *owned;
    app::Session s(options(""), nullptr, std::move(owned));
    EXPECT_TRUE(backend.hadLocalAds);
    EXPECT_EQ(s.engine().services().android.get(), backend.given);
    EXPECT_NE(s.engine().services().adA, nullptr);
    EXPECT_NE(s.engine().services().adB, nullptr);
}
