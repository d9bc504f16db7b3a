// The preference store on a storage other than files: the same format, recovery and messages.
#include "tests/engine/PrefsTestSupport.h"

namespace {

using namespace prefs_test;

// A storage kept in memory, as a browser's local storage would keep it: two slots, aside copies
// under numbered names, and a log of what the store asked for.
class MemoryStorage : public eng::PrefStorage {
public:
    std::optional<std::string> slots[2];
    std::map<std::string, std::string> aside;
    int asideFailures = 0;  // how many keepAside calls fail before they work
    std::vector<std::string> calls;

    std::string name(Slot s) const override { return s == Slot::Newest ? "local:prefs" : "local:prefs.prev"; }
    Read read(Slot s, std::size_t maxBytes) override {
        Read r;
        const auto& slot = slots[static_cast<int>(s)];
        // An empty slot is reported by the default Read, with none of its fields set.
        if (!slot) return r;
        r.kind = slot->size() > maxBytes ? Read::Damaged : Read::Bytes;
        r.bytes = *slot;
        r.why = "too large";
        return r;
    }
    std::string keepAside(Slot s, std::string& error) override {
        calls.push_back("aside " + name(s));
        if (asideFailures > 0) {
            --asideFailures;
            error = "quota exceeded";
            // The slot keeps its damaged bytes and is remembered here, so that write() can retry
            // the move before it rotates anything.
            pending_.push_back(s);
            return "";
        }
        return moveAside(s);
    }
    eng::PrefStatus write(std::string_view bytes) override {
        // The retry has to come before the rotation below. Otherwise slots[1] = slots[0] would
        // copy the damaged bytes over the previous generation. Moving the newest slot aside
        // empties it, so slots[1] then ends up empty too.
        while (!pending_.empty()) {
            calls.push_back("retry aside");
            moveAside(pending_.back());
            pending_.pop_back();
        }
        calls.push_back("write");
        slots[1] = slots[0];
        slots[0] = std::string(bytes);
        return {};
    }

private:
    std::string moveAside(Slot s) {
        // The number counts the copies of both slots together, so names stay distinct as long as
        // nothing is erased from aside. The slot must hold a value when this is called.
        const std::string to = name(s) + ".damaged-" + std::to_string(aside.size() + 1);
        aside[to] = *slots[static_cast<int>(s)];
        slots[static_cast<int>(s)].reset();
        return to;
    }
    std::vector<Slot> pending_;
};

TEST(PrefsStorage, AnyStorageGetsTheSameFormatRecoveryAndMessages) {
    auto storage = std::make_shared<MemoryStorage>();
    {
        PrefStore first = PrefStore::open(storage, nullptr);
        first.setInt("coins", 5);
        ASSERT_TRUE(first.commit().ok);
    }
    const std::string good = *storage->slots[0];
    EXPECT_EQ(good, prefsFile("i\tcoins\t5\n")) << "the same bytes as a file";
    storage->slots[1] = good;
    // The length 3 matches the body, so only the checksum is wrong and the message must name that
    // cause.
    storage->slots[0] = "TAVPREFS 1 00000000 3\nbad";
    storage->asideFailures = 1;

    PrefStatus status;
    PrefStore store = PrefStore::open(storage, &status);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message,
              "prefs: local:prefs is damaged (checksum mismatch), could not be moved aside (quota exceeded); "
              "loaded the previous generation local:prefs.prev");
    EXPECT_EQ(store.getInt("coins"), 5);
    EXPECT_EQ(store.path(), "local:prefs");
    EXPECT_TRUE(store.dirty()) << "a recovery writes a healthy newest generation next";
    ASSERT_TRUE(store.commit().ok);
    // The first write comes from the initial commit and the failed aside from open(). The second
    // commit then retries the move before it writes.
    EXPECT_EQ(storage->calls, (std::vector<std::string>{"write", "aside local:prefs", "retry aside", "write"}));
    EXPECT_EQ(storage->aside.begin()->second, "TAVPREFS 1 00000000 3\nbad") << "the damaged one is kept";
    EXPECT_EQ(*storage->slots[0], good);
}


}  // namespace
