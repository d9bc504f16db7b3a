// The start-up screen, the ad placements of both services, the store links and the settings they
// use. Scenarios run the game binary on the ads test screens (tests/content-ads, copied over the
// game's content) with scripted taps, and read back its log and final dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "app/Session.h"
#include "engine/services/Services.h"
#include "game/Game.h"
#include "game/ads/AdSettings.h"
#include "tests/game/GameTestSupport.h"

namespace {

using game_test::Json;
using game_test::Outcome;
namespace fs = std::filesystem;

// Goes up one level from the compiled-in content directory to its sibling, so the two directories
// must stay side by side.
const std::string kAdsScreens = std::string(TEST_CONTENT_DIR) + "/../content-ads/screens";

// Reads the game's own file at each call, so values replaced through adsContent do not show up
// here.
Json gameSettings() { return Json::parse(testing_support::readFile(game_test::contentDir() + "/settings.json")); }
// A key that the file lacks gives a JSON null, and get then throws, so a mistyped key ends the
// test instead of passing as an empty string.
std::string setting(const char* key) { return gameSettings()[key].get<std::string>(); }

// The game's content with the ads test screens added (a screen the game has already is kept) and
// some settings replaced.
std::string adsContent(const std::map<std::string, std::string>& settings = {}) {
    // A new directory for each call keeps replaced settings from reaching another scenario. The
    // caller may run the binary on it several times.
    const std::string dir = testing_support::makeTempDir("ads-content");
    // The game's content has to come first: this copy overwrites, so run second it would undo the
    // additions below.
    fs::copy(game_test::contentDir(), dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Skipping existing files is what lets the game's own screen win when both sides have one of
    // the same name.
    fs::copy(kAdsScreens, dir + "/screens", fs::copy_options::recursive | fs::copy_options::skip_existing);
    // Begins with the full settings and changes just the given keys. A key that the file does not
    // have is added, which is how a test can switch on something the game leaves out.
    Json s = gameSettings();
    for (const auto& [k, v] : settings) s[k] = v;
    // Written after the copies, which would otherwise put the original file back.
    testing_support::writeFile(dir + "/settings.json", s.dump(1));
    return dir;
}

// Runs the binary on `screen` ("" = the start screen of the settings) with `script` as input.
Outcome runAds(const std::string& content, const std::string& screen, long long frames, const std::string& script,
               const std::vector<std::string>& extra = {}) {
    // Log, dump and input script share one directory for this run, so repeated runs on the same
    // content do not read each other's results.
    const std::string dir = testing_support::makeTempDir("ads-run");
    std::vector<std::string> args = {"--headless", "--content", content, "--frames", std::to_string(frames),
                                     "--log", dir + "/log.txt", "--dump", dir + "/dump.json",
                                     "--input", testing_support::writeFile(dir + "/input.txt", script)};
    // Left out for an empty name, so that the binary picks its start screen itself as it does for
    // a player.
    if (!screen.empty()) args.insert(args.end(), {"--screen", screen});
    // Carries further arguments such as the saved values a shift starts with.
    args.insert(args.end(), extra.begin(), extra.end());
    // Waits for the process to end; the log and the dump are read back below as finished files.
    const auto p = testing_support::runTavernola(args);
    Outcome o;
    o.status = p.status;
    o.err = p.err;
    // A log line is a frame number, a tab and the text: "12", tab, "onOpenAd x" becomes frame 12
    // with the text "onOpenAd x". The first tab splits, so later tabs stay in the text. A line
    // without a tab is dropped.
    std::istringstream log(testing_support::readFile(dir + "/log.txt"));
    for (std::string line; std::getline(log, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) o.log.push_back({std::stoll(line.substr(0, tab)), line.substr(tab + 1)});
    }
    const std::string dump = testing_support::readFile(dir + "/dump.json");
    // A refused start may leave no dump. Parsing empty text would throw and hide the status and
    // the error output that the caller wants to check.
    if (!dump.empty()) o.dump = Json::parse(dump);
    // Everything needed is in memory by now. The content directory is left alone because it
    // belongs to the caller.
    fs::remove_all(dir);
    return o;
}

// Drops the frame numbers and keeps the order, for tests that compare the text alone.
std::vector<std::string> texts(const Outcome& o) {
    std::vector<std::string> out;
    for (const auto& l : o.log) out.push_back(l.text);
    return out;
}

// True when `want` appear in the log in this order (other lines may come between).
::testing::AssertionResult inOrder(const Outcome& o, const std::vector<std::string>& want) {
    // Index of the next wanted line. It moves on by at most one per log line, so a text wanted
    // twice must be logged twice. For A, B wanted and A, X, B logged it goes 1, 1, 2 and succeeds.
    size_t at = 0;
    for (const auto& l : o.log)
        if (at < want.size() && l.text == want[at]) ++at;
    // An empty list of wanted lines succeeds at once.
    if (at == want.size()) return ::testing::AssertionSuccess();
    std::string log;
    for (const auto& t : texts(o)) log += "\n  " + t;
    // Here the index still points at the first wanted line that was not found after its
    // predecessors. It may be in the log, but too early, so the whole log is printed.
    return ::testing::AssertionFailure() << "missing \"" << want[at] << "\" (in order) in the log:" << log;
}

// Compares whole lines, so a line that merely begins with the text is not counted. Tests that know
// just the start of a line use the outcome's own count.
int exactly(const Outcome& o, const std::string& text) {
    const auto t = texts(o);
    return static_cast<int>(std::count(t.begin(), t.end(), text));
}

// Looks in the final dump, so it tells whether a card is up at the end of the run, not whether one
// was ever shown. Tests for that look for "onOpenAd" in the log.
bool hasAdCard(const Outcome& o) { return !o.named("AdCard").empty(); }

// The VideoInterstitial placement logs these same three texts, so on the lab screen a count of
// them cannot tell the two apart. The zone in the "onOpenAd" line does.
const std::string kRequestI = "Ad service A: requesting an ad for the InterstitialScene placement";
const std::string kSuccessI = "Ad service A: the InterstitialScene request succeeded";
const std::string kShowI = "Ad service A: showing the InterstitialScene placement";
// Logged when the rewarded placement asks for an ad and again when its Show button is tapped, so a
// run that shows the video has the line twice.
const std::string kRequestR = "Ad service A: requesting an ad for the RewardedScene placement";
// Comes from service A: it is missing when that service's initialisation is made to fail.
const std::string kInitOk = "Tavernola house ads Initialized Successfully.";
// Begins with a space because it is joined straight onto the service's message.
const std::string kSwitched = " (switched on for tests)";

// On the lab screen the placements ask in this order on the first frame, so their ads arrive
// as house-000001 (InterstitialScene), house-000002 (VideoInterstitial), house-000003 (RewardedScene).
TEST(AdsServiceA, EveryHandlerLogsItsAnswer) {
    // The zones come from the settings because "onOpenAd", "onReward" and "onCloseAd" name the
    // zone, which is how a test knows whose ad it was.
    const std::string iz = setting(game::adsetting::interstitialZone);
    const std::string vz = setting(game::adsetting::videoZone);
    const std::string rz = setting(game::adsetting::rewardedZone);
    struct Case {
        std::string name, script;
        std::vector<std::string> lines;
    };
    // Each script shows one ad and closes it. The order of this table matters, since the reward
    // check below takes the video's script by its index.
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
    // A run of the same length without taps is the yardstick. Another number of frames could
    // change saved or shared values for reasons unrelated to ads.
    const Outcome quiet = runAds(content, "AdsLab", 320, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = runAds(content, "AdsLab", 320, c.script);
        ASSERT_EQ(o.status, 0) << o.err;
        // The wanted lines may have others between them, because the other placements on the
        // screen log their own answers.
        EXPECT_TRUE(inOrder(o, c.lines));
        EXPECT_TRUE(inOrder(o, {"Ad service A: initialised first, before any ad is asked for", kInitOk}));
        // The last close tap is at frame 300 and the run lasts 320, so the card has had time to
        // go.
        EXPECT_FALSE(hasAdCard(o)) << "the card goes when its close control is tapped";
        // Watching grants nothing: the saved state and every shared value match a run without ads.
        EXPECT_EQ(o.dump["prefs"], quiet.dump["prefs"]);
        // The shared values include the response ids, so this also shows that showing an ad does
        // not clear its id.
        EXPECT_EQ(o.dump["statics"], quiet.dump["statics"]);
    }
    // The reward comes when the video has run its five seconds, not before.
    const Outcome r = runAds(content, "AdsLab", 320, cases[2].script);
    // Frame 100 is 2 seconds, which makes 50 frames a second, so five seconds are 250 frames. A
    // video opened just after the tap at frame 20 gives its reward at about 270, ahead of the
    // close tap at 300.
    EXPECT_GE(r.firstFrame("onReward ") - r.firstFrame("onOpenAd "), 250);
    // The reward must be logged while the card is still up, so it cannot be something that closing
    // brings.
    EXPECT_GT(r.firstFrame("onCloseAd "), r.firstFrame("onReward "));
    // The ids follow the order of asking. Taken from the run without taps, they show that the
    // answers store them, not the Show buttons.
    EXPECT_EQ(quiet.statics("InterstitialScene._responseId"), "house-000001");
    EXPECT_EQ(quiet.statics("VideoInterstitial._responseId"), "house-000002");
    EXPECT_EQ(quiet.statics("RewardedScene._responseId"), "house-000003");
}

// Taps Show three times on one placement: before its answer, after it, and once more when the ad
// has been closed.
TEST(AdsServiceA, ShowBeforeAResponseAndTwiceWithOneResponse) {
    const std::string iz = setting(game::adsetting::interstitialZone);
    // Before the answer (frame 10) Show hands over no id; after it, both Shows hand over the same.
    const Outcome o = runAds(adsContent(), "AdsLab", 240,
                             "2 tap @Btn-IShow\n20 tap @Btn-IShow\n200 tap @AdCardClose\n220 tap @Btn-IShow\n");
    ASSERT_EQ(o.status, 0) << o.err;
    // The tap at frame 2 has no id and gives an error, the one at 20 opens the ad, and the one at
    // 220 offers the used id and is turned down. All three write the same Show line first.
    EXPECT_TRUE(inOrder(o, {kShowI, "onError no response id to show", "on response house-000001", kShowI,
                            "onOpenAd " + iz, "onCloseAd " + iz, kShowI,
                            "onError response house-000001 was already shown"}));
    // Guards against an ad that opens and still reports an error; the ordered check above would
    // let extra lines pass.
    EXPECT_EQ(o.count("onOpenAd "), 1);
    // The placement keeps the id after its ad was shown, and it is the service that refuses it the
    // second time.
    EXPECT_EQ(o.statics("InterstitialScene._responseId"), "house-000001");
}

// Switches on one failure of service A at a time through the settings. The run must still end
// normally, with the error in the log and no card.
TEST(AdsServiceA, SwitchedOnFailuresComeBackThroughTheErrorHandlers) {
    const std::string iz = setting(game::adsetting::interstitialZone);
    const std::string vz = setting(game::adsetting::videoZone);
    const std::string rz = setting(game::adsetting::rewardedZone);
    struct Case {
        std::string failures, script;
        std::vector<std::string> lines;
        // Start of a line that must not appear: the success that the failure replaces.
        std::string absent;
    };
    // The three failures strike at different stages. "init" stops the success line, "nofill" stops
    // the responses, so Show has no id, and "show" lets the responses through and stops the
    // opening.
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
        // Each failure is a setting, so each case needs its own copy of the content.
        const Outcome o = runAds(adsContent({{"localAdServiceA.failures", c.failures}}), "AdsLab", 60, c.script);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_TRUE(inOrder(o, c.lines));
        // The ordered check accepts extra lines, so the missing success needs a check of its own.
        EXPECT_EQ(o.count(c.absent), 0);
        EXPECT_FALSE(hasAdCard(o));
    }
}

// Compares a run that ends before the ad can load with one that goes on past that point.
TEST(AdsServiceB, ShowsOnlyALoadedAd) {
    const std::string content = adsContent();
    // Before the ad has loaded (frame 10) Show writes its line and nothing else happens.
    const Outcome early = runAds(content, "AdsLab", 9, "2 tap @Btn-B1Show\n");
    // Stops here on a failed start, since the log read below would then be of no use.
    ASSERT_EQ(early.status, 0) << early.err;
    const auto t = texts(early);
    const auto show = std::find(t.begin(), t.end(), "Namaysh ham kar");
    // Must stop the test when the line is missing: the range below starts one past it, which is
    // not valid from the end.
    ASSERT_NE(show, t.end());
    // Compares all that follows the Show line. The run ends at frame 9, so service A's late answer
    // is the one line left, and any reaction to the early Show would stand beside it.
    EXPECT_EQ(std::vector<std::string>(show + 1, t.end()), std::vector<std::string>{kInitOk});
    EXPECT_FALSE(hasAdCard(early));
    // Both placements of the lab screen write this when they start, with or without a tap.
    EXPECT_EQ(exactly(early, "Start kar mikone"), 2);
    const Outcome late = runAds(content, "AdsLab", 30, "2 tap @Btn-B1Show\n20 tap @Btn-B2Show\n");
    // The tap at frame 2 writes its line as well, though it shows nothing. The card comes from the
    // tap at 20, when the ad has loaded.
    EXPECT_EQ(exactly(late, "Namaysh ham kar"), 2);
    EXPECT_TRUE(hasAdCard(late));
    // The early Show is passed over quietly; it does not come back as an error.
    EXPECT_EQ(late.count("placement: "), 0);
}

// The service holds its listeners for the whole run, so the number of equal lines tells how many
// were registered when an error came.
TEST(AdsServiceB, ErrorsReachEveryListenerAndListenersStayAcrossVisits) {
    const std::string p1 = setting(game::adsetting::placementId);
    const std::string p2 = setting(game::adsetting::placementId2);
    struct Case {
        std::string failures, script;
        std::string line;
        // Errors for this placement times the listeners held at that moment. With "nofill" and a
        // second visit the first error reaches 2 and the next reaches 4, giving 6. A failed show
        // on the second visit is one error for 4 listeners, giving 4.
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
        // Names the script too, because two cases share the same failure.
        SCOPED_TRACE(c.failures + " / " + c.script);
        const Outcome o = runAds(adsContent({{"localAdServiceB.failures", c.failures}}), "AdsLab", 60, c.script);
        ASSERT_EQ(o.status, 0) << o.err;
        // The line holds one placement's id, so the other placement's error does not add to the
        // count.
        EXPECT_EQ(exactly(o, c.line), c.count);
        EXPECT_FALSE(hasAdCard(o));
    }
}

// Covers both ways a screen can go too early: before the services have answered, and while an ad
// is still open.
TEST(AdsScreenChange, AnswersAfterTheScreenChangedOnlyLog) {
    const std::string iz = setting(game::adsetting::interstitialZone);
    const std::string p1 = setting(game::adsetting::placementId);
    // Leaving at frame 3: every answer arrives on the other screen and is only logged, once per
    // listener that the service holds.
    const Outcome left = runAds(adsContent({{"localAdServiceB.failures", "nofill"}}), "AdsLab", 30, "2 tap @Btn-Away\n");
    ASSERT_EQ(left.status, 0) << left.err;
    // Without this the log checks below could pass on a lab screen that was never left.
    EXPECT_EQ(left.dump["screen"], "AdsAway");
    // The response comes on a later frame than the start, so it is an answer that arrived
    // afterwards and not part of the start itself.
    EXPECT_GT(left.firstFrame("on response house-000001"), left.firstFrame("Ad service A: initialised first"));
    // The id is a shared value, so the answer is stored even though the placement's screen is
    // gone.
    EXPECT_EQ(left.statics("RewardedScene._responseId"), "house-000003");
    EXPECT_EQ(exactly(left, kInitOk), 1);
    // Both listeners were added by the lab screen. The other screen adds none, and leaving takes
    // none away.
    EXPECT_EQ(exactly(left, "placement: " + p1 + " error: no ad to fill" + kSwitched), 2);

    // A screen change while the card is up takes the card away, and the ad reports closed.
    const Outcome away = runAds(adsContent(), "AdsLeaveDuringAd", 80, "");
    // This run has no script: the screen shows its ad and leaves by itself.
    ASSERT_EQ(away.status, 0) << away.err;
    EXPECT_EQ(away.dump["screen"], "AdsAway");
    // The close line appears without a tap on the close control, so a handler waiting for the end
    // of the ad is still called.
    EXPECT_TRUE(inOrder(away, {kShowI, "onOpenAd " + iz, "onCloseAd " + iz}));
    EXPECT_FALSE(hasAdCard(away));
}

// The binary is run without a test bridge, so each link goes to the web. The addresses are built
// from the settings, and a changed host or developer id needs no change here.
TEST(AdsStoreLinks, WithoutAndroidTheWebPagesOpen) {
    const std::string bazaar = "https://" + setting(game::adsetting::bazaarHost);
    const std::string myket = "https://" + setting(game::adsetting::myketHost);
    // In the order of the taps. A page opened by the last button, whose store number fits neither
    // store, would make the list too long.
    const std::vector<std::string> pages = {
        bazaar + "/app/com.brixwel.tavernola",
        myket + "/app/com.brixwel.tavernola",
        bazaar + "/developer/" + setting(game::adsetting::bazaarDeveloperId),
        myket + "/developer/" + setting(game::adsetting::myketDeveloperId),
    };
    // Rate on Bazaar, on Myket, the maker on Bazaar, on Myket, then a store number of neither.
    const Outcome o = runAds(adsContent(), "AdsLab", 30,
                             "2 tap @Btn-RateBazaar\n4 tap @Btn-RateMyket\n6 tap @Btn-DevBazaar\n"
                             "8 tap @Btn-DevMyket\n10 tap @Btn-RateOther\n");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.dump["openedUrls"], Json(pages));
}

// An Android bridge that records each step and can fail at one of them, by saying so or by throwing
// (as a bridge into a framework that reports errors as exceptions may).
class RecordingBridge : public eng::AndroidBridge {
public:
    // failAt is the zero-based number of the step that fails, counted across bridge and intents.
    // Pass -1 for a bridge that accepts everything.
    explicit RecordingBridge(int failAt, bool throws = false) : failAt_(failAt), throws_(throws) {}
    // Hands each setter on to the bridge, which keeps the one list and the one count. Since it
    // holds a reference, it is valid only while the bridge lives.
    class RecordedIntent : public Intent {
    public:
        explicit RecordedIntent(RecordingBridge& b) : b_(b) {}
        bool setAction(const std::string& a) override { return b_.step("setAction " + a); }
        bool setData(const std::string& u) override { return b_.step("setData " + u); }
        bool setPackage(const std::string& p) override { return b_.step("setPackage " + p); }

    private:
        RecordingBridge& b_;
    };
    // Creating the intent is a step of its own, number 0. When it fails by report, the caller gets
    // null and has no intent to go on with.
    std::unique_ptr<Intent> newIntent() override {
        if (!step("new")) return nullptr;
        return std::make_unique<RecordedIntent>(*this);
    }
    bool startActivity(Intent&) override { return step("startActivity"); }
    // The single place where a step is recorded and its result decided. The failing step is listed
    // before it fails, so the list ends with it if the caller gives up there.
    bool step(const std::string& what) {
        steps.push_back(what);
        // The step was just added, so size less one is its own index: the first step gives 0 and
        // fails when failAt is 0.
        const bool fails = static_cast<int>(steps.size()) - 1 == failAt_;
        // Derived from std::exception, as a caller that catches standard exceptions expects. The
        // text names the step that failed.
        if (fails && throws_) throw std::runtime_error("no activity found to handle " + what);
        return !fails;
    }
    std::vector<std::string> steps;

private:
    int failAt_;
    bool throws_;
};

// Taps one button of the lab screen in this process with the bridge in place; returns the dump.
Json tapWithBridge(const std::string& content, const std::string& button, RecordingBridge*& bridge, int failAt,
                   bool throws = false) {
    // Uses a session in this process so that the bridge can be put into the engine, which the
    // separate binary would not allow.
    const std::string dir = testing_support::makeTempDir("ads-bridge");
    app::Options o;
    o.headless = true;
    o.content = content;
    o.screen = "AdsLab";
    o.inputFile = testing_support::writeFile(dir + "/input.txt", "2 tap @" + button + "\n");
    app::Session s(o, game::registerGame);
    auto owned = std::make_unique<RecordingBridge>(failAt, throws);
    // The raw pointer has to be read before ownership moves to the engine's services.
    bridge = owned.get();
    // Between building the session and running it: the services exist now, and the first tap has
    // not come yet.
    s.engine().services().android = std::move(owned);
    // Six frames take in the tap at frame 2 and what it sets off.
    s.run(6);
    fs::remove_all(dir);
    const Json d = Json::parse(s.dump());
    // The bridge dies with the session when this function returns. Null keeps the caller from
    // using it afterwards, so the returned dump is the result to check.
    bridge = nullptr;
    return d;
}

// Fixes the exact order of the calls for each button, then shows that any one of them going wrong
// still gets the player to the web page.
TEST(AdsStoreLinks, IntentStepsPerStoreAndComponent) {
    const std::string aid = setting(game::adsetting::bazaarDeveloperId);
    struct Case {
        std::string button;
        std::vector<std::string> steps;
    };
    // Both Bazaar links bind the intent to a package before the start, which the Myket links do
    // not. The developer id goes into the Bazaar maker link, while the Myket one carries an
    // application name instead.
    const std::vector<Case> cases = {
        {"Btn-RateBazaar", {"new", "setAction ACTION_EDIT", "setData bazaar://details?id=com.brixwel.tavernola",
                            "setPackage com.farsitel.bazaar", "startActivity"}},
        {"Btn-RateMyket", {"new", "setAction ACTION_VIEW", "setData myket://comment?id=com.brixwel.tavernola",
                           "startActivity"}},
        {"Btn-DevBazaar", {"new", "setAction ACTION_VIEW", "setData bazaar://collection?slug=by_author&aid=" + aid,
                           "setPackage com.farsitel.bazaar", "startActivity"}},
        {"Btn-DevMyket", {"new", "setAction ACTION_VIEW", "setData myket://developer/com.brixwel.plomvek",
                          "startActivity"}},
    };
    const std::string content = adsContent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The store app takes the link: no web page opens.
        std::vector<std::string> steps;
        {
            // Done by hand and not through tapWithBridge, whose pointer is already cleared when it
            // returns; here the steps must be read first.
            const std::string dir = testing_support::makeTempDir("ads-bridge");
            app::Options o;
            o.headless = true;
            o.content = content;
            o.screen = "AdsLab";
            o.inputFile = testing_support::writeFile(dir + "/input.txt", "2 tap @" + c.button + "\n");
            app::Session s(o, game::registerGame);
            auto bridge = std::make_unique<RecordingBridge>(-1);
            RecordingBridge* seen = bridge.get();
            s.engine().services().android = std::move(bridge);
            s.run(6);
            // A copy is taken because the bridge goes when this block ends, while the comparison
            // comes after it.
            steps = seen->steps;
            // An empty list shows that the web page is a fallback and not opened beside the store
            // app.
            EXPECT_EQ(Json::parse(s.dump())["openedUrls"], Json::array());
            fs::remove_all(dir);
        }
        EXPECT_EQ(steps, c.steps);
    }
    // A failure at any step, the first to the last, reported or thrown, falls back to the web page.
    const std::string page = "https://" + setting(game::adsetting::bazaarHost) + "/app/com.brixwel.tavernola";
    // Uses the Bazaar rating link because it has all five kinds of step. Index 0 is the creation
    // of the intent and 4 the start of the activity.
    for (bool throws : {false, true})
        for (int failAt = 0; failAt < 5; ++failAt) {
            SCOPED_TRACE(std::to_string(failAt) + (throws ? " thrown" : " reported"));
            RecordingBridge* bridge = nullptr;
            const Json d = tapWithBridge(content, "Btn-RateBazaar", bridge, failAt, throws);
            // One page exactly: the fallback runs once, whichever step failed and however it was
            // told.
            EXPECT_EQ(d["openedUrls"], Json::array({page}));
        }
}

// Puts one link component on a screen made for the case and has it called at once, to follow the
// field from the file to the opened page.
TEST(AdsStoreLinks, TheStoreFieldTakesAValueNameOrANumber) {
    const std::string bazaar = "https://" + setting(game::adsetting::bazaarHost);
    const std::string myket = "https://" + setting(game::adsetting::myketHost);
    struct Case {
        std::string type;
        Json value;
        // 0 for a screen that loads, 2 for a field value that refuses the start.
        int status;
        // What the field reads in the final dump. A number that stands for a store comes back as
        // the store's name; null is a filler for cases that end without a dump check.
        Json dumped;
        std::vector<std::string> pages;
    };
    const std::vector<Case> cases = {
        {"nazaratBazarMyket", "bazar", 0, "bazar", {bazaar + "/app/com.brixwel.tavernola"}},
        {"nazaratBazarMyket", "myket", 0, "myket", {myket + "/app/com.brixwel.tavernola"}},
        {"nazaratBazarMyket", 1, 0, "myket", {myket + "/app/com.brixwel.tavernola"}},
        {"OpenURLbazar", "bazar", 0, "bazar", {bazaar + "/developer/" + setting(game::adsetting::bazaarDeveloperId)}},
        {"OpenURLbazar", -3, 0, -3, {}},  // neither store: kept, and nothing opens
        {"nazaratBazarMyket", "amazon", 2, nullptr, {}},
        {"OpenURLbazar", 0.5, 2, nullptr, {}},
    };
    const std::string content = adsContent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + c.value.dump());
        // One link, called on the first frame.
        const Json link = {{"type", c.type}, {"fields", {{"whereRateing", c.value}}}};
        // Calls the operation named here on the object "Link" without any tap. The component name
        // follows the case, since the two link types are called the same way.
        const Json call = {{"type", "TimerBinding"},
                           {"fields", {{"target", "Link"}, {"component", c.type}, {"operation", "getRateToGame"}}}};
        const Json screen = {{"objects", {{{"name", "Link"}, {"components", {link, call}}}}}};
        // One content directory is enough: the file is replaced before each run, and the runs
        // follow one another.
        testing_support::writeFile(content + "/screens/AdsStoreField.json", screen.dump(1));
        const Outcome o = runAds(content, "AdsStoreField", 5, "");
        // Comes before any look at the dump, which is there to read only if the screen was
        // accepted.
        ASSERT_EQ(o.status, c.status) << o.err;
        if (c.status != 0) {
            EXPECT_NE(o.err.find("whereRateing"), std::string::npos) << o.err;
            continue;
        }
        EXPECT_EQ(o.fields("Link", c.type)["whereRateing"], c.dumped);
        // For -3 the expected list is empty: a number of neither store is kept in the field and
        // opens nothing, without an error.
        EXPECT_EQ(o.dump["openedUrls"], Json(c.pages));
    }
}

// Replaces one value at a time in settings known to pass, and expects either no message or one
// that names the key.
TEST(AdsSettings, EachSettingMustHaveItsForm) {
    using namespace game::adsetting;
    struct Case {
        const char* key;
        std::string value;
        bool ok;
    };
    // Base for the key cases. With one more "q" it has the accepted 70 letters; left as it is, it
    // is the case that is too short by one.
    const std::string letters69(69, 'q');
    // Refused values mostly break one rule each, at its edge. The Bazaar id, for one, passes with
    // 12 digits and fails with 11, with 13, with a leading zero and with a letter at the end.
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
    std::map<std::string, std::string> base;
    const Json all = gameSettings();
    for (const auto& [k, v] : all.items()) base[k] = v.get<std::string>();
    // Shows that the shipped settings are valid, and makes every refusal below the work of the
    // value put in.
    ASSERT_EQ(game::checkAdSettings(base), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        // Copied from the untouched base for each case, since values left over from earlier cases
        // would mask the result.
        auto s = base;
        s[c.key] = c.value;
        const std::string problem = game::checkAdSettings(s);
        if (c.ok) EXPECT_EQ(problem, "");
        else EXPECT_NE(problem.find(std::string("\"") + c.key + "\""), std::string::npos) << problem;
    }
    // Removing the key is not the same as emptying it: the message must say that it is missing.
    auto missing = base;
    missing.erase(myketDeveloperId);
    EXPECT_NE(game::checkAdSettings(missing).find("\"store.myketDeveloperId\" is missing"), std::string::npos);
}

// The checks above call the checker alone. This one shows that the binary obeys it and stops
// before it logs anything.
TEST(AdsSettings, AWrongSettingRefusesTheStartWithOneLine) {
    struct Case {
        std::string key, value;
        // Off for "short", an ordinary word that the message might use in its own right.
        bool secret = false;  // the line must not repeat the value
    };
    const std::vector<Case> cases = {
        {game::adsetting::bazaarHost, "cafebazaar.ir/evil"},
        {game::adsetting::appKeyA, "short"},
        {game::adsetting::appKeyA, std::string(69, 'k'), true},
        {"localAdServiceA.failures", "everything"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Outcome o = runAds(adsContent({{c.key, c.value}}), "AdsLab", 5, "");
        // The status for refused settings, distinct from the 0 of a normal run.
        EXPECT_EQ(o.status, 2);
        // One line end means one message, with nothing printed before or after it.
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        // The line names both the file and the key, so the reader knows where to look.
        EXPECT_NE(o.err.find("settings.json: \"" + c.key + "\""), std::string::npos) << o.err;
        if (c.secret) {
            EXPECT_EQ(o.err.find(c.value), std::string::npos) << o.err;
        }
        // The ad screen was asked for, yet no frame-stamped line exists, so the refusal came
        // before the services started.
        EXPECT_TRUE(o.log.empty());
    }
}

// Starts the binary without naming a screen, so the game's own first screen runs, and then uses
// the menu it leads to.
TEST(AdsStartup, TheStartScreenStartsServiceAAndMovesOnToTheMainMenu) {
    const std::string rz = setting(game::adsetting::rewardedZone);
    const std::string bazaar = "https://" + setting(game::adsetting::bazaarHost);
    // The start-up screen moves on after 2 seconds (frame 100); then the menu's own ad buttons.
    const Outcome o = runAds(adsContent(), "", 200,
                             "130 tap @Btn-Rate\n132 tap @Btn-MoreGames\n140 tap @Btn-WatchAd\n");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.dump["screen"], "Menu-qv");
    // The request line is wanted twice: once for the menu's own asking and once for the tap on the
    // video button, after which the ad opens. Both follow the initialisation.
    EXPECT_TRUE(inOrder(o, {"Ad service A: initialised first, before any ad is asked for", kInitOk, kRequestR,
                            kRequestR, "onOpenAd " + rz}));
    // The rating tap comes at frame 130 and the other at 132, so the game's page stands before the
    // maker's.
    EXPECT_EQ(o.dump["openedUrls"], Json::array({bazaar + "/app/com.brixwel.tavernola",
                                                 bazaar + "/developer/" + setting(game::adsetting::bazaarDeveloperId)}));
    // The video's button promises nothing, since watching grants nothing.
    EXPECT_EQ(o.object("Btn-WatchAd-Label")["text"], "Watch an ad (no reward)");
    // The service's key goes to the service only: never to the log or the dump.
    const std::string key = setting(game::adsetting::appKeyA);
    // Goes through the log line by line so that a failure shows the line concerned.
    for (const auto& line : texts(o)) EXPECT_EQ(line.find(key), std::string::npos) << line;
    // Searches the whole dump as text, so the key would be found at any depth, in a name as well
    // as in a value.
    EXPECT_EQ(o.dump.dump().find(key), std::string::npos);
}

// Plays four ways of leaving a shift and counts the ads. Two finished shifts bring one each; a
// restart and a shift broken off bring none.
TEST(AdsAfterShift, AtMostOneInterstitialWhenAFinishedShiftIsLeft) {
    const std::string iz = setting(game::adsetting::interstitialZone);
    // Very little time and a goal above zero, so the shift has ended as lost when the end screen's
    // button is tapped at frame 150.
    const std::vector<std::string> lost = {"--pref-text", "gameMode=CAREER", "--pref", "careerAvailableTime=1",
                                           "--pref", "careerGoalBallance=100"};
    // A goal of zero is met without any play, so the end screen offers its "next" button.
    const std::vector<std::string> won = {"--pref-text", "gameMode=CAREER", "--pref", "careerAvailableTime=60",
                                          "--pref", "careerGoalBallance=0", "--pref", "careerLevelID=1"};
    struct Case {
        std::string name;
        std::vector<std::string> prefs;
        std::string script, screen;
        // Used for the Show lines and for the opened ads alike, so an ad asked for but not opened
        // fails the case.
        int shows;
    };
    // Each case leaves the shift at frame 150, closes the ad if one came, then taps the menu's
    // career button: the career map must not bring a second ad.
    const std::string closeThenCareer = "330 tap @AdCardClose\n360 tap @Button-02\n";
    // In the pause menu case the shared script's close tap finds no card and must do no harm. The
    // won case needs no career tap, since "next" already leads to the career map.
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
        // The last tap comes at frame 360, which leaves 120 frames in which a second ad would show
        // up.
        const Outcome o = runAds(content, "Game-qv", 480, c.script, c.prefs);
        ASSERT_EQ(o.status, 0) << o.err;
        // Proves that the taps led where the case says; a missed button could also give a count of
        // zero.
        EXPECT_EQ(o.dump["screen"], c.screen);
        EXPECT_EQ(exactly(o, kShowI), c.shows);
        EXPECT_EQ(o.count("onOpenAd " + iz), c.shows);
        // A Show without a loaded ad would log an error, so this makes sure that the ad was ready
        // whenever one was asked for.
        EXPECT_EQ(o.count("onError "), 0);
        // Nothing full-screen while the shift ran: the ad opens after the shift was left.
        if (c.shows) {
            // The shift is left by the tap at frame 150, so an ad on that frame or earlier would
            // have covered the running shift or its end screen.
            EXPECT_GT(o.firstFrame("onOpenAd "), 150);
        }
    }
}

}  // namespace
