// The local services' building blocks: answers queued for later frames, the failure switches, and
// the system URL opener's guard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/LocalServices.h"
#include "engine/services/UrlOpener.h"

namespace {

TEST(AnswerQueue, AnswersComeOnLaterFramesInOrderAndNeverInsideTheCall) {
    eng::AnswerQueue q;
    std::vector<std::string> seen;
    q.post(10, 0, [&] { seen.push_back("a"); });  // asks for "now": still the next frame
    q.post(10, 2, [&] { seen.push_back("b"); });
    q.post(10, 1, [&] {
        seen.push_back("c");
        // An answer that asks for more: that one waits for a later delivery, even if due.
        q.post(11, 0, [&] { seen.push_back("d"); });
    });
    q.deliver(10);
    EXPECT_TRUE(seen.empty());
    q.deliver(11);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c"}));
    q.deliver(12);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "b", "d"}));
    EXPECT_TRUE(q.empty());
}

TEST(LocalFailures, SettingWordsParse) {
    struct Case {
        std::string text;
        bool ok, init, nofill, show;
    };
    const std::vector<Case> cases = {
        {"", true, false, false, false},
        {"init", true, true, false, false},
        {"nofill,show", true, false, true, true},
        {"show,init,nofill", true, true, true, true},
        {"crash", false, false, false, false},
        {"init, show", false, false, false, false},
        {",init", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto f = eng::parseLocalFailures(c.text);
        ASSERT_EQ(f.has_value(), c.ok);
        if (!f) continue;
        EXPECT_EQ(f->init, c.init);
        EXPECT_EQ(f->nofill, c.nofill);
        EXPECT_EQ(f->show, c.show);
    }
}

TEST(UrlOpener, OnlyPlainHttpsAddresses) {
    struct Case {
        std::string url;
        bool plain;
    };
    const std::vector<Case> cases = {
        {"https://cafebazaar.ir/app/com.brixwel.tavernola", true},
        {"https://myket.ir/developer/brix_wel-1.0", true},
        {"https://example.com", true},
        {"http://cafebazaar.ir/app/x", false},
        {"file:///etc/passwd", false},
        {"https://cafebazaar.ir:8080/app", false},
        {"https://user@cafebazaar.ir/app", false},
        {"https://cafebazaar.ir/app x", false},
        {"https://cafebazaar.ir/app;rm -rf", false},
        {"https://cafebazaar.ir/$(id)", false},
        {"https:///app", false},
        {"https://.ir/app", false},
        {"https://CAFEBAZAAR.ir/app", false},
        {"--help", false},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::UrlOpener::plainHttps(c.url), c.plain) << c.url;
}

TEST(UrlOpener, StartsTheOpenerOnlyForTheAddressesGivenUpFront) {
    const std::string page = "https://cafebazaar.ir/app/com.brixwel.tavernola";
    // The opener's exit status is the answer: "true" stands for an opener that managed.
    const eng::UrlOpener ok({page, "https://evil.example/x y"}, "true");
    EXPECT_TRUE(ok.open(page));
    EXPECT_FALSE(ok.open("https://cafebazaar.ir/app/other"));
    EXPECT_FALSE(ok.open("https://evil.example/x y"));  // not plain: dropped from the list

    EXPECT_FALSE(eng::UrlOpener({page}, "false").open(page));
    EXPECT_FALSE(eng::UrlOpener({page}, "no-such-opener-anywhere").open(page));
}

}  // namespace
