// Opening the preference store on what a disk may hold: the previous generation kept, damaged
// files set aside, every mix of generations, places the store did not write, leftovers of an
// interrupted commit.
#include "tests/engine/PrefsTestSupport.h"

namespace {

using namespace prefs_test;

TEST_F(PrefsTest, CommitKeepsThePreviousGeneration) {
    makeTwoGenerations(path_);
    EXPECT_EQ(readBytes(path_), kFileB);
    EXPECT_EQ(readBytes(path_ + ".prev"), kFileA);

    PrefStore store = PrefStore::open(path_, nullptr);
    // Were a clean commit to rotate, kFileB would land in .prev as well and the only copy of
    // kFileA would be lost.
    EXPECT_TRUE(store.commit().ok);  // clean: nothing is written, nothing rotates
    EXPECT_EQ(readBytes(path_ + ".prev"), kFileA);
    store.setInt("counter", 3);
    ASSERT_TRUE(store.commit().ok);
    EXPECT_EQ(readBytes(path_ + ".prev"), kFileB);
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
    EXPECT_FALSE(fs::exists(path_ + ".prev.tmp"));
}

// Each row puts one bad newest file beside a good previous one. Opening must return the previous
// entries, keep the bad bytes under another name and leave the store ready to write a healthy
// newest file.
TEST_F(PrefsTest, DamagedNewestFileFallsBackToThePreviousGeneration) {
    const std::size_t headerEnd = kFileB.find('\n');
    // Takes the text by value, so kFileB itself stays intact for the other rows; at() throws if an
    // offset falls outside the text.
    const auto edit = [](std::string s, std::size_t at, char c) {
        s.at(at) = c;
        return s;
    };
    // The checksum is the eight characters at offsets 11 to 18. Subtracting 32 turns 'a' (97) into
    // 'A' (65) and digits stay as they are, so the row differs from kFileB only if the checksum
    // contains a letter.
    const auto upperCaseChecksum = [](std::string s) {
        std::transform(s.begin() + 11, s.begin() + 19, s.begin() + 11, [](char c) { return c >= 'a' ? c - 32 : c; });
        return s;
    };
    // Adds lines until the body passes kMiB. Each text is 4000 bytes, below the limit of 4096, and
    // the keys are short and distinct, so the total size is what is wrong here.
    const auto oversized = [] {
        std::string body;
        for (int i = 0; body.size() <= kMiB; ++i) body += "s\tk" + std::to_string(i) + "\t" + std::string(4000, 'x') + "\n";
        return prefsFile(body);
    };
    // The loop includes 4096, so it writes keys k0000 to k4096: 4097 of them, one more than a
    // store holds. At 10 bytes a line the body is only 40970 bytes.
    const auto tooManyKeys = [] {
        std::string body;
        char line[32];
        for (int i = 0; i <= 4096; ++i) {
            std::snprintf(line, sizeof line, "i\tk%04d\t0\n", i);
            body += line;
        }
        return prefsFile(body);
    };
    // The fixed seed yields the same 300 bytes on every run, so a failure can be repeated.
    const auto garbage = [] {
        std::mt19937 rng(7);
        std::string s(300, '\0');
        for (char& c : s) c = static_cast<char>(rng());
        return s;
    };
    // The first rows cut, extend or edit a good file, so header and body no longer agree. Most
    // rows built with prefsFile carry a header made for their own body, so the body's content has
    // to be the reason for refusing them.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"truncated in the magic", kFileB.substr(0, 5)},
        {"truncated before the header ends", kFileB.substr(0, headerEnd)},
        {"header only", kFileB.substr(0, headerEnd + 1)},
        {"truncated in the body", kFileB.substr(0, headerEnd + 14)},
        {"last byte missing", kFileB.substr(0, kFileB.size() - 1)},
        {"extended", kFileB + "i\tx\t1\n"},
        {"flipped byte in the magic", edit(kFileB, 1, 'a')},
        {"flipped byte in the length", edit(kFileB, headerEnd - 1, kFileB[headerEnd - 1] == '7' ? '8' : '7')},
        {"flipped byte in the checksum", edit(kFileB, 11, kFileB[11] == '0' ? '1' : '0')},
        {"flipped byte in a value", edit(kFileB, kFileB.find("\t2\n") + 1, '3')},
        {"upper-case checksum", upperCaseChecksum(kFileB)},
        {"wrong version", prefsFile("i\tcounter\t2\n", "2")},
        {"oversized", oversized()},
        {"garbage", garbage()},
        {"key over the limit", prefsFile("i\t" + std::string(257, 'k') + "\t2\n")},
        {"text over the limit", prefsFile("s\tname\t" + std::string(4097, 'x') + "\n")},
        {"too many keys", tooManyKeys()},
        {"duplicate key", prefsFile("i\tcounter\t2\ni\tcounter\t3\n")},
        {"unknown escape", prefsFile("s\tname\tsec\\ond\n")},
        {"escape cut short", prefsFile("s\tname\tsecond\\\n")},
        {"unknown kind", prefsFile("x\tcounter\t2\n")},
        {"missing value", prefsFile("i\tcounter\n")},
        {"extra field", prefsFile("i\tcounter\t2\t3\n")},
        {"int out of range", prefsFile("i\tcounter\t2147483648\n")},
        {"int with junk", prefsFile("i\tcounter\t2x\n")},
        {"NUL byte", prefsFile("s\tname\tsec\0ond\n"s)},
        {"last line unterminated", prefsFile("i\tcounter\t2")},
    };
    for (const auto& [name, bad] : cases) {
        SCOPED_TRACE(name);
        clearFolder();
        makeTwoGenerations(path_);
        // An earlier incident already occupies a set-aside name. The new damaged file has to be
        // kept beside it, and the lists expected from setAside() hold just the new one.
        writeBytes(path_ + ".damaged-1", kEarlierIncident);
        writeBytes(path_, bad);

        PrefStatus status;
        PrefStore store = PrefStore::open(path_, &status);
        EXPECT_TRUE(status.ok);
        expectOneLine(status.message);
        EXPECT_EQ(store.entries(), kEntriesA);
        // Nothing was set, yet the store is dirty because its entries came from .prev. If it were
        // clean, the commit below would write nothing and the newest file would still be missing
        // at the next open.
        EXPECT_TRUE(store.dirty());
        EXPECT_EQ(setAside(), std::vector<std::string>{bad});

        ASSERT_TRUE(store.commit().ok);  // a healthy newest file again
        const PrefStore reopened = PrefStore::open(path_, &status);
        EXPECT_TRUE(status.ok);
        EXPECT_EQ(status.message, "");
        EXPECT_EQ(reopened.entries(), kEntriesA);
        EXPECT_EQ(setAside(), std::vector<std::string>{bad});
    }
}

TEST_F(PrefsTest, OpenRecoversFromEveryMixOfGenerations) {
    // The two damaged texts differ, so the set-aside contents show which generation was moved. The
    // second is the start of a valid file, cut after 20 bytes, before its header ends.
    const std::string bad1 = "damaged newest";
    const std::string bad2 = prefsFile("i\tcounter\t1\n").substr(0, 20);
    struct Case {
        const char* name;
        // Empty means the file does not exist, which is a different case from a file with no
        // bytes.
        std::optional<std::string> newest, prev;
        // False when something was there but no generation could be read. An empty folder is ok,
        // and so is falling back to the previous generation, though the fallback comes with a
        // message.
        bool ok;
        bool message;
        Entries entries;
        std::vector<std::string> aside;
    };
    const Case cases[] = {
        {"nothing yet", {}, {}, true, false, {}, {}},
        {"both good", kFileB, kFileA, true, false, kEntriesB, {}},
        {"newest only", kFileB, {}, true, false, kEntriesB, {}},
        {"newest missing", {}, kFileA, true, true, kEntriesA, {}},
        {"newest damaged", bad1, kFileA, true, true, kEntriesA, {bad1}},
        {"newest damaged, no previous", bad1, {}, false, true, {}, {bad1}},
        {"newest missing, previous damaged", {}, bad2, false, true, {}, {bad2}},
        {"both damaged", bad1, bad2, false, true, {}, {bad1, bad2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearFolder();
        writeBytes(path_ + ".damaged-1", kEarlierIncident);
        if (c.newest) writeBytes(path_, *c.newest);
        if (c.prev) writeBytes(path_ + ".prev", *c.prev);

        PrefStatus status;
        PrefStore store = PrefStore::open(path_, &status);
        EXPECT_EQ(status.ok, c.ok);
        if (c.message) {
            expectOneLine(status.message);
        } else {
            EXPECT_EQ(status.message, "");
        }
        // The same column serves for both: whenever opening had something to report, the disk
        // lacks a good newest file and the store must be dirty so that a commit writes one.
        EXPECT_EQ(store.dirty(), c.message);
        EXPECT_EQ(store.path(), path_);
        EXPECT_EQ(store.entries(), c.entries);
        std::vector<std::string> aside = c.aside;
        std::sort(aside.begin(), aside.end());
        EXPECT_EQ(setAside(), aside);

        // Even after an open that was not ok, the store accepts changes and commits. With both
        // generations damaged, the new file holds just this one entry.
        store.setInt("after", 1);
        ASSERT_TRUE(store.commit().ok);
        const PrefStore reopened = PrefStore::open(path_, &status);
        EXPECT_TRUE(status.ok);
        EXPECT_EQ(status.message, "");
        EXPECT_EQ(reopened.entries(), store.entries());
        // Neither the commit nor the second open may set anything further aside.
        EXPECT_EQ(setAside(), aside);
    }
}

TEST_F(PrefsTest, WhatTheStoreDidNotWriteIsRefusedAndLeftAlone) {
    // A folder, a FIFO or a link in the place of a generation: the store is not opened, nothing
    // there is read (a FIFO would block), moved aside or replaced, and every commit fails.
    const std::string elsewhere = dir_.file("elsewhere");
    struct Case {
        const char* name;
        std::string at;  // "" = the newest generation, ".prev" = the previous one
        std::function<void(const std::string&)> make;
        // The part of the message that follows the path, or in a failed commit the part before ",
        // not a preferences file".
        const char* what;
        bool afterOpen;  // put there once the store is open: the commit must notice
    } cases[] = {
        {"newest is a folder", "", [](const std::string& p) { fs::create_directory(p); }, "is a folder", false},
        {"newest is a FIFO", "", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is not a regular file", false},
        {"newest links to a good file", "", [&](const std::string& p) { fs::create_symlink(elsewhere, p); }, "is a symbolic link", false},
        {"newest links to a device", "", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, "is a symbolic link", false},
        {"previous links to a good file", ".prev", [&](const std::string& p) { fs::create_symlink(elsewhere, p); }, "is a symbolic link", false},
        {"previous is a folder", ".prev", [](const std::string& p) { fs::create_directory(p); }, "is a folder", false},
        {"newest becomes a link", "", [&](const std::string& p) { fs::create_symlink(elsewhere, p); }, "is a symbolic link", true},
        {"previous becomes a folder", ".prev", [](const std::string& p) { fs::create_directory(p); }, "is a folder", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearFolder();
        // A good file behind the links: if a link were followed, opening would succeed with
        // kEntriesA instead of being refused.
        writeBytes(elsewhere, kFileA);
        writeBytes(path_ + ".damaged-1", kEarlierIncident);
        // For the newest place a good previous generation is there to fall back on, and the open
        // must still be refused when the newest is not a regular file.
        if (c.at.empty()) writeBytes(path_ + ".prev", kFileA);
        else writeBytes(path_, c.afterOpen ? kFileB : "damaged newest");  // damaged: the previous one is read
        const std::string place = path_ + c.at;
        if (!c.afterOpen) c.make(place);
        // symlink_status looks at the entry itself, so a link is reported as a link and not as the
        // type of its target.
        const auto kind = fs::symlink_status(place).type();

        PrefStatus status;
        PrefStore store = PrefStore::open(path_, &status);
        if (c.afterOpen) {
            // In both of these rows nothing is at this place yet; fs::remove then returns false
            // without throwing.
            fs::remove(place);
            c.make(place);
        } else {
            EXPECT_FALSE(status.ok);
            EXPECT_TRUE(status.refused);
            expectOneLine(status.message);
            // For the row "previous is a folder" this looks for "prefs: ", the path ending in
            // .prev, then " is a folder, not a preferences file; left alone".
            EXPECT_NE(status.message.find("prefs: " + place + " " + c.what + ", not a preferences file; left alone"), std::string::npos)
                << status.message;
            EXPECT_TRUE(store.entries().empty());
        }
        // Gives the commit something to write; on a clean store it could return ok without looking
        // at the files.
        store.setInt("after", 1);
        const PrefStatus committed = store.commit();
        EXPECT_FALSE(committed.ok);
        EXPECT_NE(committed.message.find(std::string(c.what) + ", not a preferences file; left alone"), std::string::npos)
            << committed.message;
        // A failed commit keeps the change pending instead of counting it as saved.
        EXPECT_TRUE(store.dirty());
        EXPECT_EQ(fs::symlink_status(place).type(), c.afterOpen ? fs::symlink_status(place).type() : kind);
        EXPECT_EQ(readBytes(elsewhere), kFileA) << "a link's target is never written";
        // This covers the damaged newest file in the .prev rows too: as the open was refused, even
        // that file stays where it is.
        EXPECT_EQ(setAside(), std::vector<std::string>{}) << "nothing it did not write is moved";
    }
}

// The rows stop a commit at successive points: while writing .tmp, after it is complete, after the
// current file got its second name, and after that name replaced .prev. The current path still
// holds kFileB at each of them, so that is what must open.
TEST_F(PrefsTest, LeftoversOfAnInterruptedCommitAreHarmless) {
    // The exact bytes expected once the counter of kFileB is set to 3 and committed, so a leftover
    // .tmp with this content is a finished file that was never put in place.
    const std::string next = prefsFile("i\tcounter\t3\ns\tname\tsecond\n");
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"temp file half written", [&] { writeBytes(path_ + ".tmp", next.substr(0, 12)); }},
        {"temp file complete", [&] { writeBytes(path_ + ".tmp", next); }},
        {"current file linked, not yet renamed",
         [&] {
             writeBytes(path_ + ".tmp", next);
             // A hard link, so both names lead to one file. link fails with EEXIST if its new name
             // is taken, so a later commit cannot simply create this name again.
             ASSERT_EQ(::link(path_.c_str(), (path_ + ".prev.tmp").c_str()), 0);
         }},
        {"previous generation replaced, current not yet",
         [&] {
             writeBytes(path_ + ".tmp", next);
             ASSERT_EQ(::unlink((path_ + ".prev").c_str()), 0);
             // Now .prev and the current path are one file and kFileA is gone. POSIX rename does
             // nothing between two names of the same file and keeps both, so a .prev.tmp linked to
             // it could outlive a rename onto .prev.
             ASSERT_EQ(::link(path_.c_str(), (path_ + ".prev").c_str()), 0);
         }},
    };
    for (const auto& [name, interrupt] : cases) {
        SCOPED_TRACE(name);
        clearFolder();
        writeBytes(path_, kFileB);
        writeBytes(path_ + ".prev", kFileA);
        interrupt();

        PrefStatus status;
        PrefStore store = PrefStore::open(path_, &status);
        EXPECT_TRUE(status.ok);
        // Leftover temp files are no damage: the newest generation is intact, so there is nothing
        // to report.
        EXPECT_EQ(status.message, "");
        EXPECT_EQ(store.entries(), kEntriesB);
        store.setInt("counter", 3);
        ASSERT_TRUE(store.commit().ok);

        EXPECT_EQ(readBytes(path_), next);
        // Whatever the leftovers were, .prev ends up with the generation that was current before
        // this commit, including in the row where it already held kFileB.
        EXPECT_EQ(readBytes(path_ + ".prev"), kFileB);
        EXPECT_FALSE(fs::exists(path_ + ".tmp"));
        EXPECT_FALSE(fs::exists(path_ + ".prev.tmp"));
        EXPECT_EQ(setAside(), std::vector<std::string>{});
    }
}

}  // namespace
