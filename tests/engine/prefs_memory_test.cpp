// The preference store in memory: typed values, the dirty flag, saturating adds, and the limits
// every setter keeps.
#include "tests/engine/PrefsTestSupport.h"

namespace {

using namespace prefs_test;

// The steps share one store and their order matters. The commit in the middle clears the flag, so
// the three calls after it can show that writing an equal value, a refused write and an add to a
// text leave it clear.
TEST(PrefsMemory, TypedValuesAndTheDirtyFlag) {
    PrefStore store;
    EXPECT_EQ(store.path(), "");
    EXPECT_FALSE(store.dirty());

    store.setInt("coins", 5);
    EXPECT_TRUE(store.dirty());
    EXPECT_TRUE(store.hasKey("coins"));
    EXPECT_FALSE(store.hasKey("gems"));
    EXPECT_EQ(store.getInt("coins"), 5);
    EXPECT_EQ(store.getInt("gems", -1), -1);
    EXPECT_EQ(store.getString("coins", "fallback"), "fallback");  // an int is not a text

    store.setString("coins", "many");  // a text replaces the int
    EXPECT_EQ(store.getInt("coins", -1), -1);
    EXPECT_EQ(store.getString("coins"), "many");

    EXPECT_TRUE(store.commit().ok);  // no file: succeeds and is clean
    EXPECT_FALSE(store.dirty());
    store.setString("coins", "many");  // same value
    EXPECT_FALSE(store.dirty());
    store.setInt(std::string(300, 'k'), 1);  // refused
    EXPECT_FALSE(store.dirty());
    store.addInt("coins", 1);  // a text is left alone
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(store.entries(), (Entries{{"coins", "many"s}}));
}

// Sums are clamped to the int range, even where start + delta does not fit a long long: INT_MIN +
// LLONG_MIN would overflow if it were added first and clamped afterwards.
TEST(PrefsMemory, AddIntSaturates) {
    struct Case {
        // Empty means the key was not set before the add, which then counts from 0: absent + 3
        // gives 3.
        std::optional<int> start;
        long long delta;
        int expected;
    };
    const Case cases[] = {
        {std::nullopt, 3, 3},
        {std::nullopt, LLONG_MIN, INT_MIN},
        {5, -7, -2},
        {INT_MAX - 1, 1, INT_MAX},
        {INT_MAX - 1, 5, INT_MAX},
        {INT_MAX, LLONG_MAX, INT_MAX},
        {INT_MIN + 1, -5, INT_MIN},
        {INT_MIN, LLONG_MIN, INT_MIN},
        {INT_MIN, LLONG_MAX, INT_MAX},
        {INT_MAX, LLONG_MIN, INT_MIN},
        {INT_MAX, -static_cast<long long>(INT_MAX), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.start ? std::to_string(*c.start) : "absent") << " + " << c.delta);
        PrefStore store;
        if (c.start) store.setInt("coins", *c.start);
        store.addInt("coins", c.delta);
        // The fallback 12345 is no row's expected value, so a key that addInt failed to create
        // cannot pass.
        EXPECT_EQ(store.getInt("coins", 12345), c.expected);
    }
}

TEST(PrefsMemory, SettersRefuseWritesBeyondTheLimits) {
    PrefStore store;
    store.setInt("coins", 1);
    // Clears the dirty flag set by the line above, so that a refused write which marks the store
    // dirty shows up below.
    store.commit();
    const Entries before = store.entries();

    // The s suffix keeps all three bytes; a plain literal turned into a string would end at the
    // NUL and be just "a".
    const std::string nul = "a\0b"s;
    const std::pair<const char*, std::function<void(PrefStore&)>> refused[] = {
        {"int key of 257 bytes", [](PrefStore& s) { s.setInt(std::string(257, 'k'), 1); }},
        {"text key of 257 bytes", [](PrefStore& s) { s.setString(std::string(257, 'k'), "x"); }},
        {"added key of 257 bytes", [](PrefStore& s) { s.addInt(std::string(257, 'k'), 1); }},
        {"text of 4097 bytes", [](PrefStore& s) { s.setString("t", std::string(4097, 'x')); }},
        {"replacing with a text of 4097 bytes", [](PrefStore& s) { s.setString("coins", std::string(4097, 'x')); }},
        {"NUL in a key", [nul](PrefStore& s) { s.setInt(nul, 1); }},
        {"NUL in a text", [nul](PrefStore& s) { s.setString("t", nul); }},
    };
    for (const auto& [name, write] : refused) {
        SCOPED_TRACE(name);
        write(store);
        EXPECT_EQ(store.entries(), before);
        EXPECT_FALSE(store.dirty());
    }

    // Exactly at the limits, 256 bytes for a key and 4096 for a text, both writes are accepted.
    store.setInt(std::string(256, 'k'), 1);
    store.setString("t", std::string(4096, 'x'));
    EXPECT_TRUE(store.hasKey(std::string(256, 'k')));
    EXPECT_EQ(store.getString("t").size(), 4096u);

    PrefStore full;
    char key[16];
    for (int i = 0; i < 4096; ++i) {
        std::snprintf(key, sizeof key, "k%04d", i);
        full.setInt(key, i);
    }
    ASSERT_EQ(full.entries().size(), 4096u);
    // This would be key number 4097, and it is refused whichever of the three setters brings it.
    full.setInt("extra", 1);
    full.setString("extra", "x");
    full.addInt("extra", 1);
    EXPECT_FALSE(full.hasKey("extra"));
    full.setString("k0000", "replaced");  // existing keys still change
    EXPECT_EQ(full.getString("k0000"), "replaced");
}

}  // namespace
