// The sound button on every screen (the pause panel over the shift included): a tap turns the
// sound off, the next one on, in the store's "SoundMuted" (the key M writes), with the log lines
// M gives and the picture following; a store that starts muted shows the off picture.
#include "tests/game/MenuTestSupport.h"

namespace menu_test {
namespace {

TEST(MuteButton, ATapOnEveryScreenTurnsTheSoundOffAndTheNextOn) {
    struct Case {
        const char* what;
        const char* screen;
        std::string before;  // input before the taps
    };
    const Case cases[] = {{"main menu", "Menu-qv", ""},           {"career map", "LevelSelection-qv", ""},
                          {"shop", "Shop-qv", ""},                 {"coin packs", "BuyCoinPack-qv", ""},
                          {"shift", "Game-qv", ""},                {"pause panel", "Game-qv", "5 key P down\n6 key P up\n"},
                          {"start-up screen", "Start-qv", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Menu m(Start().on(c.screen).input(c.before + "20 tap @MuteButton\n40 tap @MuteButton\n"));
        m.step(21);
        EXPECT_EQ(m.object("MuteButton").renderer()->material.name, "sound-on");
        m.step(2);
        EXPECT_EQ(m.screen(), c.screen);
        EXPECT_EQ(m.prefs().getInt("SoundMuted", 0), 1);
        EXPECT_EQ(m.linesWith("Sound off"), 1);
        EXPECT_EQ(m.object("MuteButton").renderer()->material.name, "sound-off");
        m.step(20);
        EXPECT_EQ(m.prefs().getInt("SoundMuted", 0), 0);
        EXPECT_EQ(m.linesWith("Sound on"), 1);
        EXPECT_EQ(m.object("MuteButton").renderer()->material.name, "sound-on");
        EXPECT_EQ(m.screen(), c.screen);
    }
}

TEST(MuteButton, AMutedStoreShowsTheOffPicture) {
    Menu m(Start().pref("SoundMuted", 1));
    m.step(2);
    EXPECT_EQ(m.object("MuteButton").renderer()->material.name, "sound-off");
}

}  // namespace
}  // namespace menu_test
