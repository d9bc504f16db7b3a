// The settings the ad services use: each must have its form, and a wrong one refuses the start
// with one line.
#include "tests/game/AdsTestSupport.h"

namespace {

using namespace ads_test;

// Starts from the game's own settings, which must pass as they are, and swaps in one value per
// case, so a refusal can only come from that value.
TEST(AdsSettings, EachSettingMustHaveItsForm) {
    using namespace game::adsetting;
    struct Case {
        const char* key;
        std::string value;
        bool ok;
    };
    // One letter short of the length that passes. Adding "q" gives 70 lower-case letters and is
    // accepted; adding "Q" or "1" also gives 70 characters but is refused, so length and alphabet
    // are tested apart.
    const std::string letters69(69, 'q');
    const std::vector<Case> cases = {
        {appKeyA, letters69 + "q", true},
        {appKeyA, letters69, false},
        {appKeyA, letters69 + "Q", false},
        {appKeyA, letters69 + "1", false},
        {interstitialZone, "0123456789abcdef01234567", true},
        {interstitialZone, "0123456789abcdef0123456", false},
        {interstitialZone, "0123456789ABCDEF01234567", false},
        {interstitialZone, "0123456789abcdef0123456g", false},
        {videoZone, setting(interstitialZone), false},  // the zones differ
        {rewardedZone, setting(videoZone), false},
        {appIdB, "0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d", true},
        {appIdB, "0a1b2c3d4e5f-6a7b-8c9d-0e1f2a3b4c5d-", false},
        {appIdB, "0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5", false},
        {appIdB, "0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D", false},
        {placementId2, setting(placementId), false},  // the placements differ
        {bazaarHost, "cafebazaar.ir", true},
        {bazaarHost, "www.cafe-bazaar.ir", true},
        {bazaarHost, "https://cafebazaar.ir", false},
        {bazaarHost, "cafebazaar.ir/app", false},
        {bazaarHost, "cafebazaar.ir:443", false},
        {bazaarHost, "user@cafebazaar.ir", false},
        {bazaarHost, "-cafebazaar.ir", false},
        {bazaarHost, "cafebazaar..ir", false},
        {bazaarHost, "10.0.0.1", false},
        {myketHost, "myket.ir evil.com", false},
        {myketHost, "", false},
        {bazaarDeveloperId, "123456789012", true},
        {bazaarDeveloperId, "12345678901", false},
        {bazaarDeveloperId, "1234567890123", false},
        {bazaarDeveloperId, "012345678901", false},
        {bazaarDeveloperId, "12345678901a", false},
        {myketDeveloperId, "Brix.Wel_games-2", true},
        {myketDeveloperId, std::string(64, 'a'), true},
        {myketDeveloperId, std::string(65, 'a'), false},
        {myketDeveloperId, "brix/../wel", false},
        {myketDeveloperId, "brix wel", false},
        {myketDeveloperId, "", false},
    };
    // The checker takes a flat map of strings. A setting of another JSON type would make get throw
    // here, before any case runs.
    std::map<std::string, std::string> base;
    const Json all = gameSettings();
    for (const auto& [k, v] : all.items()) base[k] = v.get<std::string>();
    // An assertion, because with a faulty base the refusals below would prove nothing.
    ASSERT_EQ(game::checkAdSettings(base), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        // A new copy each time, so one case's bad value does not reach the next.
        auto s = base;
        s[c.key] = c.value;
        const std::string problem = game::checkAdSettings(s);
        // A refusal must name the changed key in quotes. For two equal zones that is the key set
        // here, not the one whose value was borrowed.
        if (c.ok) EXPECT_EQ(problem, "");
        else EXPECT_NE(problem.find(std::string("\"") + c.key + "\""), std::string::npos) << problem;
    }
    // An absent key has its own message, unlike the empty value tried in the last case.
    auto missing = base;
    missing.erase(myketDeveloperId);
    EXPECT_NE(game::checkAdSettings(missing).find("\"store.myketDeveloperId\" is missing"), std::string::npos);
}

// Takes the same check through the real binary: exit status 2, one line on the error output and no
// log.
TEST(AdsSettings, AWrongSettingRefusesTheStartWithOneLine) {
    struct Case {
        std::string key, value;
        bool secret = false;  // the line must not repeat the value
    };
    // The 69 letters have the right alphabet but are one short, so a nearly right key is refused
    // without being printed.
    const std::vector<Case> cases = {
        {game::adsetting::bazaarHost, "cafebazaar.ir/evil"},
        {game::adsetting::appKeyA, "short"},
        {game::adsetting::appKeyA, std::string(69, 'k'), true},
        {"localAdServiceA.failures", "everything"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Outcome o = runAds(adsContent({{c.key, c.value}}), "AdsLab", 5, "");
        EXPECT_EQ(o.status, 2);
        // Counting line ends also catches a second message or a stack trace.
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        EXPECT_NE(o.err.find("settings.json: \"" + c.key + "\""), std::string::npos) << o.err;
        if (c.secret) {
            EXPECT_EQ(o.err.find(c.value), std::string::npos) << o.err;
        }
        // runAds keeps the lines that carry a frame number, so an empty log means that no such
        // line was written before the refusal.
        EXPECT_TRUE(o.log.empty());
    }
}

}  // namespace
