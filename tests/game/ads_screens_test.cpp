// When ads come up between screens: the start-up screen starts service A and moves on to the main
// menu; at most one interstitial when a finished shift is left.
#include "tests/game/AdsTestSupport.h"

namespace {

using namespace ads_test;

TEST(AdsStartup, TheStartScreenStartsServiceAAndMovesOnToTheMainMenu) {
    const std::string rz = setting(game::adsetting::rewardedZone);
    const std::string bazaar = "https://" + setting(game::adsetting::bazaarHost);
    // The start-up screen moves on after 2 seconds (frame 100); then the menu's own ad buttons.
    const Outcome o = runAds(adsContent(), "", 200,
                             "130 tap @Btn-Rate\n132 tap @Btn-MoreGames\n140 tap @Btn-WatchAd\n");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.dump["screen"], "Menu-qv");
    EXPECT_TRUE(inOrder(o, {"Ad service A: initialised first, before any ad is asked for", kInitOk, kRequestR,
                            kRequestR, "onOpenAd " + rz}));
    EXPECT_EQ(o.dump["openedUrls"], Json::array({bazaar + "/app/com.brixwel.tavernola",
                                                 bazaar + "/developer/" + setting(game::adsetting::bazaarDeveloperId)}));
    // The video's button promises nothing, since watching grants nothing.
    EXPECT_EQ(o.object("Btn-WatchAd-Label")["text"], "Watch an ad (no reward)");
    // The service's key goes to the service only: never to the log or the dump.
    const std::string key = setting(game::adsetting::appKeyA);
    for (const auto& line : texts(o)) EXPECT_EQ(line.find(key), std::string::npos) << line;
    EXPECT_EQ(o.dump.dump().find(key), std::string::npos);
}

TEST(AdsAfterShift, AtMostOneInterstitialWhenAFinishedShiftIsLeft) {
    const std::string iz = setting(game::adsetting::interstitialZone);
    const std::vector<std::string> lost = {"--pref-text", "gameMode=CAREER", "--pref", "careerAvailableTime=1",
                                           "--pref", "careerGoalBallance=100"};
    const std::vector<std::string> won = {"--pref-text", "gameMode=CAREER", "--pref", "careerAvailableTime=60",
                                          "--pref", "careerGoalBallance=0", "--pref", "careerLevelID=1"};
    struct Case {
        std::string name;
        std::vector<std::string> prefs;
        std::string script, screen;
        int shows;
    };
    // Each case leaves the shift at frame 150, closes the ad if one came, then taps the menu's
    // career button: the career map must not bring a second ad.
    const std::string closeThenCareer = "330 tap @AdCardClose\n360 tap @Button-02\n";
    const std::vector<Case> cases = {
        {"lost shift left for the menu", lost, "150 tap @End-Menu\n" + closeThenCareer, "LevelSelection-qv", 1},
        {"won shift left for the career map", won, "150 tap @End-Next\n330 tap @AdCardClose\n", "LevelSelection-qv", 1},
        {"finished shift restarted", lost, "150 tap @End-Restart\n", "Game-qv", 0},
        {"running shift left through the pause menu", {"--pref-text", "gameMode=FREEPLAY"},
         "100 tap @PauseBtn\n150 tap @Btn-Menu\n" + closeThenCareer, "LevelSelection-qv", 0},
    };
    const std::string content = adsContent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = runAds(content, "Game-qv", 480, c.script, c.prefs);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.dump["screen"], c.screen);
        EXPECT_EQ(exactly(o, kShowI), c.shows);
        EXPECT_EQ(o.count("onOpenAd " + iz), c.shows);
        EXPECT_EQ(o.count("onError "), 0);
        // Nothing full-screen while the shift ran: the ad opens after the shift was left.
        if (c.shows) {
            EXPECT_GT(o.firstFrame("onOpenAd "), 150);
        }
    }
}


}  // namespace
