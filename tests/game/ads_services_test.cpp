// The ad placements of both services: every answer logged, showing only a loaded ad, failures
// through the error handlers, answers that arrive after the screen changed.
#include "tests/game/AdsTestSupport.h"

namespace {

using namespace ads_test;

// On the lab screen the placements ask in this order on the first frame, so their ads arrive
// as house-000001 (InterstitialScene), house-000002 (VideoInterstitial), house-000003 (RewardedScene).
TEST(AdsServiceA, EveryHandlerLogsItsAnswer) {
    const std::string iz = setting(game::adsetting::interstitialZone);
    const std::string vz = setting(game::adsetting::videoZone);
    const std::string rz = setting(game::adsetting::rewardedZone);
    struct Case {
        std::string name, script;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"interstitial shown and closed", "20 tap @Btn-IShow\n200 tap @AdCardClose\n",
         {kRequestI, "on response house-000001", kSuccessI, kShowI, "onOpenAd " + iz, "onCloseAd " + iz}},
        // The second interstitial speaks as the first but shows its own zone's ad.
        {"video interstitial", "20 tap @Btn-VShow\n200 tap @AdCardClose\n",
         {kRequestI, kRequestI, "on response house-000002", kSuccessI, kShowI, "onOpenAd " + vz, "onCloseAd " + vz}},
        {"rewarded video watched to the end", "20 tap @Btn-RShow\n300 tap @AdCardClose\n",
         {kRequestR, "on response house-000003", kRequestR, "onOpenAd " + rz, "onReward " + rz, "onCloseAd " + rz}},
    };
    const std::string content = adsContent();
    const Outcome quiet = runAds(content, "AdsLab", 320, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = runAds(content, "AdsLab", 320, c.script);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_TRUE(inOrder(o, c.lines));
        EXPECT_TRUE(inOrder(o, {"Ad service A: initialised first, before any ad is asked for", kInitOk}));
        EXPECT_FALSE(hasAdCard(o)) << "the card goes when its close control is tapped";
        // Watching grants nothing: the saved state and every shared value match a run without ads.
        EXPECT_EQ(o.dump["prefs"], quiet.dump["prefs"]);
        EXPECT_EQ(o.dump["statics"], quiet.dump["statics"]);
    }
    // The reward comes when the video has run its five seconds, not before.
    const Outcome r = runAds(content, "AdsLab", 320, cases[2].script);
    EXPECT_GE(r.firstFrame("onReward ") - r.firstFrame("onOpenAd "), 250);
    EXPECT_GT(r.firstFrame("onCloseAd "), r.firstFrame("onReward "));
    EXPECT_EQ(quiet.statics("InterstitialScene._responseId"), "house-000001");
    EXPECT_EQ(quiet.statics("VideoInterstitial._responseId"), "house-000002");
    EXPECT_EQ(quiet.statics("RewardedScene._responseId"), "house-000003");
}

TEST(AdsServiceA, ShowBeforeAResponseAndTwiceWithOneResponse) {
    const std::string iz = setting(game::adsetting::interstitialZone);
    // Before the answer (frame 10) Show hands over no id; after it, both Shows hand over the same.
    const Outcome o = runAds(adsContent(), "AdsLab", 240,
                             "2 tap @Btn-IShow\n20 tap @Btn-IShow\n200 tap @AdCardClose\n220 tap @Btn-IShow\n");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(inOrder(o, {kShowI, "onError no response id to show", "on response house-000001", kShowI,
                            "onOpenAd " + iz, "onCloseAd " + iz, kShowI,
                            "onError response house-000001 was already shown"}));
    EXPECT_EQ(o.count("onOpenAd "), 1);
    EXPECT_EQ(o.statics("InterstitialScene._responseId"), "house-000001");
}

TEST(AdsServiceA, SwitchedOnFailuresComeBackThroughTheErrorHandlers) {
    const std::string iz = setting(game::adsetting::interstitialZone);
    const std::string vz = setting(game::adsetting::videoZone);
    const std::string rz = setting(game::adsetting::rewardedZone);
    struct Case {
        std::string failures, script;
        std::vector<std::string> lines;
        std::string absent;
    };
    const std::vector<Case> cases = {
        {"init", "", {"initialisation failed" + kSwitched}, kInitOk},
        {"nofill", "20 tap @Btn-IShow\n",
         {"Error no ad to fill zone " + iz + kSwitched, "Error no ad to fill zone " + vz + kSwitched,
          "Error no ad to fill zone " + rz + kSwitched, kShowI, "onError no response id to show"},
         "on response "},
        {"show", "20 tap @Btn-IShow\n40 tap @Btn-RShow\n",
         {"on response house-000001", kShowI, "onError showing house-000001 failed" + kSwitched, kRequestR,
          "onError showing house-000003 failed" + kSwitched},
         "onOpenAd "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures);
        const Outcome o = runAds(adsContent({{"localAdServiceA.failures", c.failures}}), "AdsLab", 60, c.script);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_TRUE(inOrder(o, c.lines));
        EXPECT_EQ(o.count(c.absent), 0);
        EXPECT_FALSE(hasAdCard(o));
    }
}

TEST(AdsServiceB, ShowsOnlyALoadedAd) {
    const std::string content = adsContent();
    // Before the ad has loaded (frame 10) Show writes its line and nothing else happens.
    const Outcome early = runAds(content, "AdsLab", 9, "2 tap @Btn-B1Show\n");
    ASSERT_EQ(early.status, 0) << early.err;
    const auto t = texts(early);
    const auto show = std::find(t.begin(), t.end(), "Namaysh ham kar");
    ASSERT_NE(show, t.end());
    EXPECT_EQ(std::vector<std::string>(show + 1, t.end()), std::vector<std::string>{kInitOk});
    EXPECT_FALSE(hasAdCard(early));
    EXPECT_EQ(exactly(early, "Start kar mikone"), 2);
    const Outcome late = runAds(content, "AdsLab", 30, "2 tap @Btn-B1Show\n20 tap @Btn-B2Show\n");
    EXPECT_EQ(exactly(late, "Namaysh ham kar"), 2);
    EXPECT_TRUE(hasAdCard(late));
    EXPECT_EQ(late.count("placement: "), 0);
}

TEST(AdsServiceB, ErrorsReachEveryListenerAndListenersStayAcrossVisits) {
    const std::string p1 = setting(game::adsetting::placementId);
    const std::string p2 = setting(game::adsetting::placementId2);
    struct Case {
        std::string failures, script;
        std::string line;
        int count;
    };
    // Two placements make two listeners per visit; every error reaches each listener.
    const std::vector<Case> cases = {
        {"nofill", "", "placement: " + p1 + " error: no ad to fill" + kSwitched, 2},
        {"init", "", "placement: " + p2 + " error: service not configured" + kSwitched, 2},
        {"show", "20 tap @Btn-B1Show\n", "placement: " + p1 + " error: showing failed" + kSwitched, 2},
        // A second visit adds two more listeners; the first two, from a screen that is gone, still log.
        {"nofill", "15 tap @Btn-Again\n", "placement: " + p1 + " error: no ad to fill" + kSwitched, 2 + 4},
        {"show", "15 tap @Btn-Again\n40 tap @Btn-B2Show\n", "placement: " + p2 + " error: showing failed" + kSwitched, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures + " / " + c.script);
        const Outcome o = runAds(adsContent({{"localAdServiceB.failures", c.failures}}), "AdsLab", 60, c.script);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(exactly(o, c.line), c.count);
        EXPECT_FALSE(hasAdCard(o));
    }
}

TEST(AdsScreenChange, AnswersAfterTheScreenChangedOnlyLog) {
    const std::string iz = setting(game::adsetting::interstitialZone);
    const std::string p1 = setting(game::adsetting::placementId);
    // Leaving at frame 3: every answer arrives on the other screen and is only logged, once per
    // listener that the service holds.
    const Outcome left = runAds(adsContent({{"localAdServiceB.failures", "nofill"}}), "AdsLab", 30, "2 tap @Btn-Away\n");
    ASSERT_EQ(left.status, 0) << left.err;
    EXPECT_EQ(left.dump["screen"], "AdsAway");
    EXPECT_GT(left.firstFrame("on response house-000001"), left.firstFrame("Ad service A: initialised first"));
    EXPECT_EQ(left.statics("RewardedScene._responseId"), "house-000003");
    EXPECT_EQ(exactly(left, kInitOk), 1);
    EXPECT_EQ(exactly(left, "placement: " + p1 + " error: no ad to fill" + kSwitched), 2);

    // A screen change while the card is up takes the card away, and the ad reports closed.
    const Outcome away = runAds(adsContent(), "AdsLeaveDuringAd", 80, "");
    ASSERT_EQ(away.status, 0) << away.err;
    EXPECT_EQ(away.dump["screen"], "AdsAway");
    EXPECT_TRUE(inOrder(away, {kShowI, "onOpenAd " + iz, "onCloseAd " + iz}));
    EXPECT_FALSE(hasAdCard(away));
}

}  // namespace
