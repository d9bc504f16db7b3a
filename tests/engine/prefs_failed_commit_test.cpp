// Commits that fail (a full disk, no write permission, the folder gone) leave the files as they
// were, and the next commit once the cause is gone succeeds.
#include "tests/engine/PrefsTestSupport.h"

namespace {

using namespace prefs_test;

// A commit that fails in a child process, then a retry once the cause is gone. `breakIt` returns
// "" or why the case cannot run here; `fixIt` undoes it.
struct FailedCommit {
    bool ok = true, dirty = false;
    std::string message, changes;
    bool retryOk = false, retryDirty = true;
    std::string skip;
};

FailedCommit failInChild(const Snapshot& before, const std::function<std::string()>& breakIt,
                         const std::function<void()>& fixIt) {
    const std::vector<std::string> f = unpack(runInChild([&]() -> std::string {
        PrefStore store = PrefStore::open(before.path, nullptr);
        store.setString("big", std::string(4000, 'x'));
        store.addInt("counter", 1);
        const std::string skip = breakIt();
        if (!skip.empty()) return pack({skip});
        const PrefStatus failed = store.commit();
        const bool dirty = store.dirty();
        fixIt();
        const std::string changes = changesSince(before);
        const PrefStatus retried = store.commit();
        return pack({"", failed.ok ? "1" : "0", dirty ? "1" : "0", failed.message, changes, retried.ok ? "1" : "0",
                     store.dirty() ? "1" : "0"});
    }));
    FailedCommit r;
    if (f.empty()) return r;
    r.skip = f[0];
    if (f.size() != 7) return r;
    r.ok = f[1] == "1";
    r.dirty = f[2] == "1";
    r.message = f[3];
    r.changes = f[4];
    r.retryOk = f[5] == "1";
    r.retryDirty = f[6] == "1";
    return r;
}

void expectCleanFailureThenRetry(const FailedCommit& r, const std::string& path) {
    EXPECT_FALSE(r.ok);
    expectOneLine(r.message);
    EXPECT_TRUE(r.dirty);
    EXPECT_EQ(r.changes, "") << "after the failed commit";
    EXPECT_TRUE(r.retryOk);
    EXPECT_FALSE(r.retryDirty);
    const PrefStore reopened = PrefStore::open(path, nullptr);
    EXPECT_EQ(reopened.getInt("counter"), 3);
    EXPECT_EQ(reopened.getString("big").size(), 4000u);
}

TEST_F(PrefsTest, CommitFailsCleanlyWhenTheDiskIsFull) {
    makeTwoGenerations(path_);
    const Snapshot before = snapshot(path_, kEntriesB);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const FailedCommit r = failInChild(
        before,
        [&]() -> std::string {
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
            rlimit small = saved;
            small.rlim_cur = 1024;  // the new file needs about 4 KiB
            return ::setrlimit(RLIMIT_FSIZE, &small) == 0 ? "" : "setrlimit failed";
        },
        [&] { ::setrlimit(RLIMIT_FSIZE, &saved); });
    ASSERT_EQ(r.skip, "");
    expectCleanFailureThenRetry(r, path_);
}

TEST_F(PrefsTest, CommitFailsCleanlyWithoutWritePermission) {
    makeTwoGenerations(path_);
    const Snapshot before = snapshot(path_, kEntriesB);
    const std::string folder = dir_.path();
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const bool root = ::geteuid() == 0;
    // Root ignores folder modes, so it acts as "nobody" for the commit; others lose write access.
    const FailedCommit r = failInChild(
        before,
        [&]() -> std::string {
            if (root) return ::setegid(65534) == 0 && ::seteuid(65534) == 0 ? "" : "cannot act as another user";
            return ::chmod(folder.c_str(), 0555) == 0 ? "" : "chmod failed";
        },
        [&] {
            if (root) {
                if (::seteuid(0) != 0 || ::setegid(0) != 0) ::_exit(3);
            } else {
                ::chmod(folder.c_str(), 0755);
            }
        });
    if (r.skip == "cannot act as another user") GTEST_SKIP() << r.skip;
    ASSERT_EQ(r.skip, "");
    expectCleanFailureThenRetry(r, path_);
}

TEST_F(PrefsTest, CommitFailsCleanlyWhenTheFolderIsGone) {
    const std::string folder = dir_.file("save");
    const std::string path = folder + "/prefs";
    ASSERT_TRUE(fs::create_directory(folder));
    makeTwoGenerations(path);
    const Snapshot before = snapshot(path, kEntriesB);

    PrefStore store = PrefStore::open(path, nullptr);
    store.setInt("counter", 3);
    fs::rename(folder, folder + ".moved");
    PrefStatus status = store.commit();
    EXPECT_FALSE(status.ok);
    expectOneLine(status.message);
    EXPECT_TRUE(store.dirty());
    EXPECT_FALSE(fs::exists(folder)) << "the store must not create folders";

    fs::rename(folder + ".moved", folder);
    EXPECT_EQ(changesSince(before), "");
    status = store.commit();
    EXPECT_TRUE(status.ok) << status.message;
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(PrefStore::open(path, nullptr).getInt("counter"), 3);

    // A folder that never existed is not created either.
    const std::string nowhere = dir_.file("never") + "/prefs";
    PrefStore fresh = PrefStore::open(nowhere, &status);
    EXPECT_TRUE(status.ok);
    EXPECT_EQ(status.message, "");
    fresh.setInt("coins", 1);
    status = fresh.commit();
    EXPECT_FALSE(status.ok);
    expectOneLine(status.message);
    EXPECT_TRUE(fresh.dirty());
    EXPECT_FALSE(fs::exists(dir_.file("never")));
}

}  // namespace
