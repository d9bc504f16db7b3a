// The store links: the web pages without Android, the intent steps per store and component, and
// the store field's forms.
#include "tests/game/AdsTestSupport.h"

namespace {

using namespace ads_test;

// Runs the binary, where no test bridge is installed, and compares every opened page in the order
// of the taps. The fifth tap must add nothing, since the list has just four pages.
TEST(AdsStoreLinks, WithoutAndroidTheWebPagesOpen) {
    const std::string bazaar = "https://" + setting(game::adsetting::bazaarHost);
    const std::string myket = "https://" + setting(game::adsetting::myketHost);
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
    // failAt counts steps from 0 over the bridge and its intents together. With -1 no step fails,
    // because the index compared with it is never negative.
    explicit RecordingBridge(int failAt, bool throws = false) : failAt_(failAt), throws_(throws) {}
    // Sends its setters to the bridge's step, so one list holds the whole sequence. It keeps a
    // reference and must not outlive the bridge.
    class RecordedIntent : public Intent {
    public:
        explicit RecordedIntent(RecordingBridge& b) : b_(b) {}
        bool setAction(const std::string& a) override { return b_.step("setAction " + a); }
        bool setData(const std::string& u) override { return b_.step("setData " + u); }
        bool setPackage(const std::string& p) override { return b_.step("setPackage " + p); }

    private:
        RecordingBridge& b_;
    };
    // A null intent is how a reported failure at step 0 looks to the caller; in throwing mode step
    // leaves by exception before the return.
    std::unique_ptr<Intent> newIntent() override {
        if (!step("new")) return nullptr;
        return std::make_unique<RecordedIntent>(*this);
    }
    bool startActivity(Intent&) override { return step("startActivity"); }
    // Records first and fails afterwards, so the failing step is in the list too. With failAt 2,
    // "new" is 0, "setAction" is 1, and "setData" is recorded and then fails.
    bool step(const std::string& what) {
        steps.push_back(what);
        // The list already holds this step, so its index is the size less one. The cast keeps the
        // comparison with -1 signed.
        const bool fails = static_cast<int>(steps.size()) - 1 == failAt_;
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
    // Runs a session in this process, since a bridge object cannot be handed to the separate
    // binary that runAds starts.
    const std::string dir = testing_support::makeTempDir("ads-bridge");
    app::Options o;
    o.headless = true;
    o.content = content;
    o.screen = "AdsLab";
    o.inputFile = testing_support::writeFile(dir + "/input.txt", "2 tap @" + button + "\n");
    app::Session s(o, game::registerGame);
    auto owned = std::make_unique<RecordingBridge>(failAt, throws);
    // Taken before the move below, which leaves owned empty.
    bridge = owned.get();
    // Must be in place before run, because the tap comes at frame 2.
    s.engine().services().android = std::move(owned);
    s.run(6);
    // Removes the input script only. The content belongs to the caller, who uses it for further
    // runs.
    fs::remove_all(dir);
    const Json d = Json::parse(s.dump());
    // The session owns the bridge and ends with this function, so the caller's pointer is cleared
    // and not left dangling.
    bridge = nullptr;
    return d;
}

// First checks the exact steps with a bridge that accepts everything, then lets each step of the
// longest kind of sequence fail in turn.
TEST(AdsStoreLinks, IntentStepsPerStoreAndComponent) {
    const std::string aid = setting(game::adsetting::bazaarDeveloperId);
    struct Case {
        std::string button;
        std::vector<std::string> steps;
    };
    // The Bazaar links name a package and take five steps. The Myket links name none and take
    // four.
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
            // Repeats the set-up of tapWithBridge because the recorded steps are needed here, and
            // that helper clears its pointer before it returns.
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
            // Copied while the session still owns the bridge; after this block the pointer is
            // dead.
            steps = seen->steps;
            EXPECT_EQ(Json::parse(s.dump())["openedUrls"], Json::array());
            fs::remove_all(dir);
        }
        EXPECT_EQ(steps, c.steps);
    }
    // A failure at any step, the first to the last, reported or thrown, falls back to the web page.
    const std::string page = "https://" + setting(game::adsetting::bazaarHost) + "/app/com.brixwel.tavernola";
    // The sequence has five steps, indexes 0 to 4, so two ways of failing give ten runs. An index
    // of 5 would fail nowhere.
    for (bool throws : {false, true})
        for (int failAt = 0; failAt < 5; ++failAt) {
            SCOPED_TRACE(std::to_string(failAt) + (throws ? " thrown" : " reported"));
            RecordingBridge* bridge = nullptr;
            const Json d = tapWithBridge(content, "Btn-RateBazaar", bridge, failAt, throws);
            // Comparing the whole list also shows that the page opens once, not once for each
            // later step.
            EXPECT_EQ(d["openedUrls"], Json::array({page}));
        }
}

// Writes a small screen for each value and checks three things: whether the screen loads, how the
// field is dumped, and which page opens.
TEST(AdsStoreLinks, TheStoreFieldTakesAValueNameOrANumber) {
    const std::string bazaar = "https://" + setting(game::adsetting::bazaarHost);
    const std::string myket = "https://" + setting(game::adsetting::myketHost);
    struct Case {
        std::string type;
        // Held as JSON so that a name, a whole number and a fraction can share one table.
        Json value;
        int status;
        // May differ from the value given: 1 is dumped as "myket", while -3 has no name and stays
        // a number.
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
        // Calls the link's operation without a tap, so the screen needs no button.
        const Json call = {{"type", "TimerBinding"},
                           {"fields", {{"target", "Link"}, {"component", c.type}, {"operation", "getRateToGame"}}}};
        const Json screen = {{"objects", {{{"name", "Link"}, {"components", {link, call}}}}}};
        // Overwrites the same screen file for each case, which lets one copy of the content serve
        // them all.
        testing_support::writeFile(content + "/screens/AdsStoreField.json", screen.dump(1));
        const Outcome o = runAds(content, "AdsStoreField", 5, "");
        ASSERT_EQ(o.status, c.status) << o.err;
        if (c.status != 0) {
            // A refused value must be reported under its field name. There is no field or page to
            // check after that, so the case ends here.
            EXPECT_NE(o.err.find("whereRateing"), std::string::npos) << o.err;
            continue;
        }
        EXPECT_EQ(o.fields("Link", c.type)["whereRateing"], c.dumped);
        EXPECT_EQ(o.dump["openedUrls"], Json(c.pages));
    }
}

}  // namespace
