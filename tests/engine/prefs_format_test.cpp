// The preference file as written: the documented format, awkward keys and texts, the file limit,
// a full store, and files saved by earlier builds.
#include "tests/engine/PrefsTestSupport.h"

namespace {

using namespace prefs_test;

// A store filled to its limits with other keys used to drop every later write without a word,
// among them the coins of a coin pack.
TEST_F(PrefsTest, AFullStoreRefusesLoudlyAndStillTakesTheGamesOwnKeys) {
    // rfind with position 0 can match only at the start of the key, so this is a prefix test:
    // "shopItem-7" is an own key, "my shopItem-7" is not.
    const eng::PrefOwnKeys own = [](const std::string& k) { return k == "PlayerMoney" || k.rfind("shopItem-", 0) == 0; };
    struct Case {
        const char* name;
        std::function<bool(PrefStore&, int)> fill;  // false once the store refuses
        const char* why;
    };
    // The two cases reach different limits. Small integers run into the number of keys. Each text
    // of 4096 newlines doubles to 8192 bytes when escaped, so fewer than 128 of them fit in 1 MiB,
    // yet more than the 100 asserted below.
    const Case cases[] = {
        {"key count", [](PrefStore& s, int i) { return s.setInt("k" + std::to_string(i), i); }, "too many keys"},
        {"size", [](PrefStore& s, int i) { return s.setString("t" + std::to_string(i), std::string(4096, '\n')); }, "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearFolder();
        PrefStore store = PrefStore::open(path_, nullptr, own);
        int filled = 0;
        while (c.fill(store, filled)) ++filled;
        ASSERT_GT(filled, 100);
        // The loop stops at the first refused write, so exactly one refusal is waiting. Taking the
        // list also empties it, which lets the later checks count from zero.
        const std::vector<std::string> refused = store.takeRefusals();
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_NE(refused[0].find(" not stored: "s + c.why), std::string::npos) << refused[0];
        EXPECT_TRUE(store.takeRefusals().empty()) << "each refusal is reported once";
        const std::size_t kept = store.entries().size();
        // Tries the same index that was just refused. It must fail again, leave the entries as
        // they were and queue a new refusal.
        EXPECT_FALSE(c.fill(store, filled));
        EXPECT_EQ(store.entries().size(), kept);
        EXPECT_EQ(store.takeRefusals().size(), 1u);

        // The game's own keys have a room of their own, and the saved file opens again.
        EXPECT_TRUE(store.setInt("PlayerMoney", 250));
        for (int n = 1; n <= 200; ++n) EXPECT_TRUE(store.setInt("shopItem-" + std::to_string(n), 1));
        // INT_MIN has the longest text of any int, 11 characters, so an own key that is already
        // stored must also be able to grow in a full store.
        EXPECT_TRUE(store.setInt("PlayerMoney", INT_MIN));
        EXPECT_TRUE(store.takeRefusals().empty());
        ASSERT_TRUE(store.commit().ok);
        PrefStatus status;
        const PrefStore reopened = PrefStore::open(path_, &status, own);
        EXPECT_TRUE(status.ok) << status.message;
        EXPECT_EQ(status.message, "");
        EXPECT_EQ(reopened.getInt("PlayerMoney"), INT_MIN);
        EXPECT_EQ(reopened.entries(), store.entries());
    }

    // Many refusals in a row are counted, not kept one by one.
    PrefStore full(own);
    // These 4096 keys must all be accepted: the summary line below counts exactly the 1000 writes
    // that follow, so one refusal here would raise its number.
    for (int i = 0; i < 4096; ++i) full.setInt("k" + std::to_string(i), i);
    for (int i = 0; i < 1000; ++i) full.setInt("more" + std::to_string(i), i);
    const std::vector<std::string> refused = full.takeRefusals();
    ASSERT_EQ(refused.size(), PrefStore::kMaxRefusalsKept + 1);
    EXPECT_EQ(refused.back(), std::to_string(1000 - PrefStore::kMaxRefusalsKept) + " more writes not stored");
}

TEST_F(PrefsTest, WritesTheDocumentedFormat) {
    PrefStore store = PrefStore::open(path_, nullptr);
    store.setInt("coins", -42);
    // The value holds each character that the format escapes: tab, newline, backslash and carriage
    // return. The next key has a tab, as keys are escaped too.
    store.setString("b", "x\ty\nz\\w\r");
    store.setString("a\tb", "");
    store.setInt("\xff", 7);
    ASSERT_TRUE(store.commit().ok);

    // Keys in byte order, so 0xff comes last.
    const std::string body = "s\ta\\tb\t\n"
                             "s\tb\tx\\ty\\nz\\\\w\\r\n"
                             "i\tcoins\t-42\n"
                             "i\t\xff\t7\n";
    EXPECT_EQ(readBytes(path_), prefsFile(body));

    PrefStatus status;
    const PrefStore reopened = PrefStore::open(path_, &status);
    EXPECT_TRUE(status.ok);
    EXPECT_EQ(status.message, "");
    EXPECT_FALSE(reopened.dirty());
    EXPECT_EQ(reopened.entries(),
              (Entries{{"a\tb", ""s}, {"b", "x\ty\nz\\w\r"s}, {"coins", -42}, {"\xff", 7}}));
}

TEST_F(PrefsTest, AwkwardKeysAndTextsRoundTrip) {
    // Texts such as "\\n", a backslash and the letter n, must not come back as a real newline. The
    // last two are a 256-byte key and a 4096-byte text in which every byte is escaped.
    const std::string awkward[] = {
        "", "tab\there", "new\nline", "back\\slash", "\\n", "\\", "ends in \\", "cr\r\n", "\t\t\n\n\\\\\r",
        "\\t\\\t", "\x01\x7f\x80\xfe\xff", "spaces = and: signs", std::string(256, '\\'), std::string(4096, '\n'),
    };
    PrefStore store = PrefStore::open(path_, nullptr);
    std::size_t expected = 2;
    store.setInt("min", INT_MIN);
    store.setInt("max", INT_MAX);
    for (std::size_t i = 0; i < std::size(awkward); ++i) {
        store.setString("text " + std::to_string(i), awkward[i]);
        ++expected;
        // Only the 4096-byte text is too long to serve as a key. That makes 2 + 14 + 13 = 29
        // entries, and the count below would show a write that was refused or two keys that
        // collided.
        if (awkward[i].size() <= 256) {
            store.setInt(awkward[i], static_cast<int>(i));
            ++expected;
        }
    }
    ASSERT_EQ(store.entries().size(), expected);
    ASSERT_TRUE(store.commit().ok);

    PrefStatus status;
    const PrefStore reopened = PrefStore::open(path_, &status);
    EXPECT_TRUE(status.ok);
    EXPECT_EQ(status.message, "");
    EXPECT_EQ(reopened.entries(), store.entries());
}

TEST_F(PrefsTest, EveryAcceptedWriteStillFitsTheFileLimit) {
    struct Case {
        const char* name;
        // Adds up type letter and tab, key, tab, value and newline: 2 + 256 + 1 + 11 + 1 = 271
        // bytes for the integers, 8200 for the texts.
        std::size_t lineBytes;  // widest line of one entry
        std::function<std::string(int)> key;
        std::function<void(PrefStore&, const std::string&)> add, grow;
    };
    const Case cases[] = {
        {"ints written as 0 and grown to their widest", 2 + 256 + 1 + 11 + 1,
         [](int i) {
             // The number comes first and the padding has no digits, so every key is unique and
             // exactly 256 bytes long.
             std::string k = std::to_string(i);
             return k + std::string(256 - k.size(), 'k');
         },
         [](PrefStore& s, const std::string& k) { s.setInt(k, 0); },
         [](PrefStore& s, const std::string& k) { s.setInt(k, INT_MIN); }},
        {"texts that double when escaped", 2 + 4 + 1 + 2 * 4096 + 1,
         [](int i) {
             char k[8];
             std::snprintf(k, sizeof k, "t%03d", i);
             return std::string(k);
         },
         [](PrefStore& s, const std::string& k) { s.setString(k, std::string(4096, '\n')); },
         [](PrefStore& s, const std::string& k) { s.setString(k, std::string(4096, '\t')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearFolder();
        PrefStore store = PrefStore::open(path_, nullptr);
        std::vector<std::string> keys;
        for (int i = 0; i < 100000; ++i) {
            const std::string key = c.key(i);
            // The lambda drops the setter's result, so hasKey tells whether the write was
            // accepted.
            c.add(store, key);
            if (!store.hasKey(key)) break;
            keys.push_back(key);
        }
        ASSERT_LT(keys.size(), 100000u) << "nothing was refused";
        // Growing 0 to INT_MIN adds 10 bytes to each line. With some 3,800 keys that is far more
        // than the space left, so the store has to allow for the widest integer when a key is
        // first written.
        for (const std::string& key : keys) c.grow(store, key);
        ASSERT_EQ(store.entries().size(), keys.size());

        ASSERT_TRUE(store.commit().ok);
        const std::size_t size = fs::file_size(path_);
        EXPECT_LE(size, kMiB);
        // Also catches a grow that was silently refused, which the entry count cannot see: the
        // integers left as 0 would make the file many kilobytes shorter than this bound.
        EXPECT_GT(size, kMiB - 2 * c.lineBytes) << "the limit refuses more than it needs to";
        PrefStatus status;
        const PrefStore reopened = PrefStore::open(path_, &status);
        EXPECT_TRUE(status.ok);
        EXPECT_EQ(status.message, "");
        EXPECT_EQ(reopened.entries(), store.entries());
    }
}

TEST_F(PrefsTest, AFileSavedByAnEarlierBuildLoadsAndIsWrittenBackTheSame) {
    // Fixed bytes instead of output from the current writer, so a change of format fails here. The
    // 41 in the header matches the length of the three lines after it: 13 + 18 + 10.
    const std::string saved = "TAVPREFS 1 9a6c5881 41\ni\tcoins\t1250\ns\tgameMode\tCAREER\ni\tlevel\t3\n";
    writeBytes(path_, saved);
    PrefStatus status;
    PrefStore store = PrefStore::open(path_, &status);
    ASSERT_TRUE(status.ok) << status.message;
    EXPECT_EQ(store.entries(), (Entries{{"coins", 1250}, {"gameMode", "CAREER"s}, {"level", 3}}));
    // The value changes and returns to what it was, so the commit below must produce the same
    // bytes, and the .prev file, holding the generation before it, must match as well.
    store.setInt("level", 4);
    store.setInt("level", 3);
    ASSERT_TRUE(store.commit().ok);
    EXPECT_EQ(readBytes(path_), saved);
    EXPECT_EQ(readBytes(path_ + ".prev"), saved);
}

}  // namespace
