// The preference store: file format, recovery from damaged files, limits, failed commits and
// being killed at any moment.
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/PrefStorage.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;
using eng::PrefStatus;
using eng::PrefStore;
using Entries = std::vector<std::pair<std::string, std::variant<int, std::string>>>;

// The file size limit the tests hold the store to: a commit must not write more than these 1048576
// bytes, and a newest file whose body is longer counts as damaged.
constexpr std::size_t kMiB = 1u << 20;

// A fresh folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the XXXXXX in place, so the name has to live in a writable string. A
        // failure throws, because a constructor cannot use the ASSERT macros.
        std::string name = (fs::temp_directory_path() / "prefs_test.XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
        path_ = name;
    }
    ~TempDir() {
        std::error_code ec;
        // Without write permission on the folder its files could not be removed, so the owner's
        // rights are put back first. Both calls report through ec, since an exception leaving a
        // destructor would end the test program.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    // A copy would make two destructors remove the same folder, the first of them while the other
    // object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::optional<std::string> readBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives nullopt and an empty one gives "", so comparisons can
    // tell a missing generation from an empty one.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    // A failed ASSERT leaves only this helper. The calling test records the failure but carries on
    // with its next statement.
    ASSERT_TRUE(out.good()) << file;
}

// Plain bitwise CRC-32 (the zlib one), kept apart from the store's own table-driven code.
std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A file with a correct header around `body`.
std::string prefsFile(const std::string& body, const std::string& version = "1") {
    // Eight hex digits and the terminating NUL. The %08x below keeps leading zeros, so the
    // checksum has a fixed width and the tests can find it at bytes 11 to 18 of a version 1 file.
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(crc32(body)));
    // Checksum and length cover the body only. The body "i\tcoins\t5\n" has 10 bytes, so its
    // header reads "TAVPREFS 1 ", eight hex digits, " 10" and a newline.
    return "TAVPREFS " + version + " " + crc + " " + std::to_string(body.size()) + "\n" + body;
}

void expectOneLine(const std::string& message) {
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

// Keys are listed in byte order, because entries() is compared with these lists element by element
// and the order counts.
const Entries kEntriesA = {{"counter", 1}, {"name", "first"s}};
const Entries kEntriesB = {{"counter", 2}, {"name", "second"s}};
// These must be byte for byte what a commit of kEntriesA and kEntriesB writes. The bodies are 25
// and 26 bytes long, so an edit of one has to go through prefsFile again to get a matching header.
const std::string kFileA = prefsFile("i\tcounter\t1\ns\tname\tfirst\n");
const std::string kFileB = prefsFile("i\tcounter\t2\ns\tname\tsecond\n");
const std::string kEarlierIncident = "kept from an earlier incident";

// What must still be on disk after a failed commit.
struct Snapshot {
    std::string path;
    // nullopt records that the generation did not exist, so a file that appears after the snapshot
    // also counts as a change.
    std::optional<std::string> newest, prev;
    Entries entries;
};

Snapshot snapshot(const std::string& path, const Entries& entries) {
    return {path, readBytes(path), readBytes(path + ".prev"), entries};
}

// "" when the files are as they were and read back as the snapshot's entries.
std::string changesSince(const Snapshot& s) {
    // The raw bytes are compared before the store is opened, because opening may move a damaged
    // file aside and so alter what is being checked.
    if (readBytes(s.path) != s.newest) return "the newest file changed";
    if (readBytes(s.path + ".prev") != s.prev) return "the previous generation changed";
    PrefStatus status;
    const PrefStore reopened = PrefStore::open(s.path, &status);
    // A status can be ok and still carry a message, as after a fallback to the previous
    // generation. Here even that counts as a change.
    if (!status.ok || !status.message.empty()) return "reopening says: " + status.message;
    if (reopened.entries() != s.entries) return "reopening shows other values";
    return "";
}

// Fields written through a pipe, each as "<length>:<bytes>".
std::string pack(const std::vector<std::string>& fields) {
    std::string out;
    // The length in front lets a field hold colons, newlines or nothing at all. The fields "" and
    // "a:b" become "0:3:a:b".
    for (const std::string& f : fields) out += std::to_string(f.size()) + ":" + f;
    return out;
}

std::vector<std::string> unpack(std::string_view in) {
    std::vector<std::string> fields;
    while (!in.empty()) {
        const std::size_t colon = in.find(':');
        if (colon == std::string_view::npos) break;
        const std::size_t n = std::stoul(std::string(in.substr(0, colon)));
        fields.emplace_back(in.substr(colon + 1, n));
        // The min keeps a cut-off last field within range. For "3:ab" the field is "ab", and 4
        // bytes are removed instead of the 5 the length asks for.
        in.remove_prefix(std::min(in.size(), colon + 1 + n));
    }
    return fields;
}

std::string readToEnd(int fd) {
    std::string out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal may interrupt the read without ending the stream, so EINTR tries again. Any
        // other error ends the loop like an end of file and returns what has arrived.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return out;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

// Runs `body` in a forked child (for process-wide settings such as limits and user ids) and
// returns what it produced. The child leaves with _exit and never runs test-framework code.
std::string runInChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return "";
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The body works on the child's copy of memory, so variables it changes stay unchanged in
        // the parent. Only the returned string and changes to files outlive the child.
        const std::string out = body();
        std::string_view rest = out;
        while (!rest.empty()) {
            // A pipe may take only part of the bytes at once, so the rest is sent in further
            // rounds. A failed write leaves with status 1, which the parent reports.
            const ssize_t n = ::write(fds[1], rest.data(), rest.size());
            if (n <= 0) ::_exit(1);
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent has to close its own write end first, or the read would never see an end of file.
    // It also has to read before it waits: a child with more output than the pipe holds blocks
    // until somebody reads.
    const std::string out = pid > 0 ? readToEnd(fds[0]) : "";
    ::close(fds[0]);
    int wstatus = 0;
    // A child killed by a signal, a non-zero exit status and a failed fork are all recorded as
    // test failures. The output gathered so far is still returned, so callers must cope with an
    // empty or partial one.
    if (pid < 0 || ::waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) {
        ADD_FAILURE() << "the child process failed";
    }
    return out;
}

class PrefsTest : public ::testing::Test {
protected:
    // Commits generation A, then B, through the store.
    void makeTwoGenerations(const std::string& path) {
        PrefStatus status;
        PrefStore store = PrefStore::open(path, &status);
        ASSERT_TRUE(status.ok) << status.message;
        // Both generations set the same two keys, so B replaces A's values completely. The first
        // commit writes A as the newest file, and the second moves A to .prev and puts B in its
        // place. The folder should hold no generations beforehand.
        for (const Entries* gen : {&kEntriesA, &kEntriesB}) {
            for (const auto& [key, value] : *gen) {
                if (const int* i = std::get_if<int>(&value)) {
                    store.setInt(key, *i);
                } else {
                    store.setString(key, std::get<std::string>(value));
                }
            }
            status = store.commit();
            ASSERT_TRUE(status.ok) << status.message;
        }
    }

    // Removes every file of the folder.
    void clearFolder() {
        // The folder itself stays. The file from the earlier incident goes too, so a test that
        // relies on it has to write it again for each case.
        for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove_all(entry.path());
    }

    // Contents of the files set aside (a folder shows as "<folder>"), sorted; checks that the
    // file kept from an earlier incident was left alone.
    std::vector<std::string> setAside() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_.path())) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 only matches at the start of the name, so this is a prefix
            // test. Copies of both generations are expected under this prefix, and other files in
            // the folder are passed over.
            if (name.rfind("prefs.damaged-", 0) != 0) continue;
            // Number 1 belongs to the earlier incident and is checked rather than listed. In a
            // test that never wrote it, a copy the store made under that number fails the
            // comparison instead of going unnoticed.
            if (name == "prefs.damaged-1") {
                EXPECT_EQ(readBytes(entry.path().string()), kEarlierIncident);
                continue;
            }
            found.push_back(entry.is_directory() ? "<folder>" : readBytes(entry.path().string()).value_or("?"));
        }
        // Directory order is unspecified, so the list is sorted and callers with several expected
        // copies must sort theirs as well.
        std::sort(found.begin(), found.end());
        return found;
    }

    TempDir dir_;
    // Members are initialized in declaration order, so dir_ has to stay above path_.
    const std::string path_ = dir_.file("prefs");
};

TEST(PrefsMemory, TypedValuesAndTheDirtyFlag) {
    PrefStore store;
    // A store made without a path has an empty one and still accepts commits, as checked further
    // down.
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
    // The flag follows changes of content, not calls. Setting an equal value, a refused write and
    // an addInt on a text each leave the store clean.
    store.setString("coins", "many");  // same value
    EXPECT_FALSE(store.dirty());
    store.setInt(std::string(300, 'k'), 1);  // refused
    EXPECT_FALSE(store.dirty());
    store.addInt("coins", 1);  // a text is left alone
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(store.entries(), (Entries{{"coins", "many"s}}));
}

TEST(PrefsMemory, AddIntSaturates) {
    struct Case {
        // No value means the key is absent, which addInt treats as 0.
        std::optional<int> start;
        long long delta;
        int expected;
    };
    // The extreme pairs do not fit even in long long: INT_MIN + LLONG_MIN overflows it. So the sum
    // cannot simply be formed and then clamped. INT_MAX - 1 is tried with both 1 and 5 to cover
    // landing exactly on the limit and going past it.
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
        // The fallback 12345 is not an expected result of any case, so a key that was not stored
        // cannot pass by accident.
        EXPECT_EQ(store.getInt("coins", 12345), c.expected);
    }
}

TEST(PrefsMemory, SettersRefuseWritesBeyondTheLimits) {
    PrefStore store;
    store.setInt("coins", 1);
    // The commit clears the dirty flag, so a dirty store in the loop below can only come from a
    // write that should have been refused.
    store.commit();
    const Entries before = store.entries();

    // The s suffix keeps all three bytes. Converted from a plain literal, the string would end at
    // the NUL and the case would test an ordinary "a".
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

    // Exactly at the limits a write is accepted: 256 bytes for a key and 4096 for a text. Together
    // with the refused cases of 257 and 4097 this pins both boundaries from either side.
    store.setInt(std::string(256, 'k'), 1);
    store.setString("t", std::string(4096, 'x'));
    EXPECT_TRUE(store.hasKey(std::string(256, 'k')));
    EXPECT_EQ(store.getString("t").size(), 4096u);

    PrefStore full;
    char key[16];
    // The 4096 distinct keys fill the store completely, so the next new key must be refused
    // whichever setter brings it.
    for (int i = 0; i < 4096; ++i) {
        std::snprintf(key, sizeof key, "k%04d", i);
        full.setInt(key, i);
    }
    ASSERT_EQ(full.entries().size(), 4096u);
    full.setInt("extra", 1);
    full.setString("extra", "x");
    full.addInt("extra", 1);
    EXPECT_FALSE(full.hasKey("extra"));
    full.setString("k0000", "replaced");  // existing keys still change
    EXPECT_EQ(full.getString("k0000"), "replaced");
}

// A store filled to its limits with other keys used to drop every later write without a word,
// among them the coins of a coin pack.
TEST_F(PrefsTest, AFullStoreRefusesLoudlyAndStillTakesTheGamesOwnKeys) {
    // Names the keys that may still be stored when the room for other keys is used up.
    const eng::PrefOwnKeys own = [](const std::string& k) { return k == "PlayerMoney" || k.rfind("shopItem-", 0) == 0; };
    struct Case {
        const char* name;
        std::function<bool(PrefStore&, int)> fill;  // false once the store refuses
        const char* why;
    };
    // Each case runs into a different limit. Short int entries reach the key count first. A text
    // of 4096 newlines doubles to 8192 bytes when escaped, so at most 127 of those lines fit into
    // 1 MiB, far below the key limit.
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
        // The loop ends on the first refused write, so filled is both the number of accepted
        // entries and the index of the refused one. That single refusal is what takeRefusals()
        // must return next.
        ASSERT_GT(filled, 100);
        const std::vector<std::string> refused = store.takeRefusals();
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_NE(refused[0].find(" not stored: "s + c.why), std::string::npos) << refused[0];
        EXPECT_TRUE(store.takeRefusals().empty()) << "each refusal is reported once";
        const std::size_t kept = store.entries().size();
        // The same entry is tried again. It must be refused again, add nothing and be reported
        // anew, although the earlier report has already been taken.
        EXPECT_FALSE(c.fill(store, filled));
        EXPECT_EQ(store.entries().size(), kept);
        EXPECT_EQ(store.takeRefusals().size(), 1u);

        // The game's own keys have a room of their own, and the saved file opens again.
        EXPECT_TRUE(store.setInt("PlayerMoney", 250));
        for (int n = 1; n <= 200; ++n) EXPECT_TRUE(store.setInt("shopItem-" + std::to_string(n), 1));
        // INT_MIN is the widest int in the file with 11 characters, so replacing 250 makes the
        // line longer. The full store must still have room for that growth.
        EXPECT_TRUE(store.setInt("PlayerMoney", INT_MIN));
        EXPECT_TRUE(store.takeRefusals().empty());
        ASSERT_TRUE(store.commit().ok);
        PrefStatus status;
        // The file now holds the other keys up to their limit plus 201 own ones. An ok status with
        // an empty message shows that it is not mistaken for an overfull, damaged file.
        const PrefStore reopened = PrefStore::open(path_, &status, own);
        EXPECT_TRUE(status.ok) << status.message;
        EXPECT_EQ(status.message, "");
        EXPECT_EQ(reopened.getInt("PlayerMoney"), INT_MIN);
        EXPECT_EQ(reopened.entries(), store.entries());
    }

    // Many refusals in a row are counted, not kept one by one.
    PrefStore full(own);
    for (int i = 0; i < 4096; ++i) full.setInt("k" + std::to_string(i), i);
    for (int i = 0; i < 1000; ++i) full.setInt("more" + std::to_string(i), i);
    const std::vector<std::string> refused = full.takeRefusals();
    // The first kMaxRefusalsKept refusals stay as separate lines and one last line counts the
    // others, so 1000 refused writes give kMaxRefusalsKept + 1 lines.
    ASSERT_EQ(refused.size(), PrefStore::kMaxRefusalsKept + 1);
    EXPECT_EQ(refused.back(), std::to_string(1000 - PrefStore::kMaxRefusalsKept) + " more writes not stored");
}

TEST_F(PrefsTest, WritesTheDocumentedFormat) {
    PrefStore store = PrefStore::open(path_, nullptr);
    store.setInt("coins", -42);
    store.setString("b", "x\ty\nz\\w\r");
    store.setString("a\tb", "");
    // A key above 0x7f checks that bytes are compared as unsigned. Compared as signed chars, 0xff
    // would be -1 and sort before "a".
    store.setInt("\xff", 7);
    ASSERT_TRUE(store.commit().ok);

    // Keys in byte order, so 0xff comes last.
    const std::string body = "s\ta\\tb\t\n"
                             "s\tb\tx\\ty\\nz\\\\w\\r\n"
                             "i\tcoins\t-42\n"
                             "i\t\xff\t7\n";
    // The expected bytes come from the test's own checksum and literal escapes, so a mistake
    // shared by the store's writer and reader still shows up here.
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
    // The entries mix real control characters with backslash sequences that look like their
    // escapes. "\\n" is a backslash and an n, and must not come back as a newline.
    const std::string awkward[] = {
        "", "tab\there", "new\nline", "back\\slash", "\\n", "\\", "ends in \\", "cr\r\n", "\t\t\n\n\\\\\r",
        "\\t\\\t", "\x01\x7f\x80\xfe\xff", "spaces = and: signs", std::string(256, '\\'), std::string(4096, '\n'),
    };
    PrefStore store = PrefStore::open(path_, nullptr);
    // Starts at 2 for min and max. The 14 texts add 14 entries and the 13 of them short enough to
    // be keys add one each, so 29 are expected.
    std::size_t expected = 2;
    store.setInt("min", INT_MIN);
    store.setInt("max", INT_MAX);
    for (std::size_t i = 0; i < std::size(awkward); ++i) {
        store.setString("text " + std::to_string(i), awkward[i]);
        ++expected;
        // The text of 4096 newlines is too long for a key, so it is used only as a value. The
        // length limit applies before escaping: the 256 backslashes pass as a key although they
        // take 512 bytes in the file.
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
        // Kind and tab, key, tab, value, newline. An int line comes to 271 bytes with the 11
        // characters of INT_MIN, and a text line to 8200 with each of its 4096 characters escaped.
        std::size_t lineBytes;  // widest line of one entry
        std::function<std::string(int)> key;
        std::function<void(PrefStore&, const std::string&)> add, grow;
    };
    // The first case shows why room for the widest int is needed from the start. With 0 as its
    // value a line takes 261 bytes, so 4017 would fit into 1 MiB, but grown to INT_MIN they would
    // need 1088607 bytes. In the second case the replacement has the same width, so an entry being
    // replaced must not count twice.
    const Case cases[] = {
        {"ints written as 0 and grown to their widest", 2 + 256 + 1 + 11 + 1,
         [](int i) {
             std::string k = std::to_string(i);
             // Pads the key to exactly 256 bytes. The digits in front of the padding keep the keys
             // distinct.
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
            c.add(store, key);
            // The first key missing after its write marks the limit. The loop bound only matters
            // if nothing is ever refused, which the ASSERT below then reports.
            if (!store.hasKey(key)) break;
            keys.push_back(key);
        }
        ASSERT_LT(keys.size(), 100000u) << "nothing was refused";
        // Growth can no longer be refused for lack of space, because the values are changed in
        // place and the file has to stay within its limit.
        for (const std::string& key : keys) c.grow(store, key);
        ASSERT_EQ(store.entries().size(), keys.size());

        ASSERT_TRUE(store.commit().ok);
        const std::size_t size = fs::file_size(path_);
        EXPECT_LE(size, kMiB);
        // Guards against a limit that is too cautious: no more than two widest lines may be left
        // unused, which is 542 bytes for the ints and 16400 for the texts.
        EXPECT_GT(size, kMiB - 2 * c.lineBytes) << "the limit refuses more than it needs to";
        PrefStatus status;
        const PrefStore reopened = PrefStore::open(path_, &status);
        EXPECT_TRUE(status.ok);
        EXPECT_EQ(status.message, "");
        EXPECT_EQ(reopened.entries(), store.entries());
    }
}

TEST_F(PrefsTest, CommitKeepsThePreviousGeneration) {
    makeTwoGenerations(path_);
    EXPECT_EQ(readBytes(path_), kFileB);
    EXPECT_EQ(readBytes(path_ + ".prev"), kFileA);

    PrefStore store = PrefStore::open(path_, nullptr);
    // If a clean commit rotated the files, .prev would now hold B instead of A.
    EXPECT_TRUE(store.commit().ok);  // clean: nothing is written, nothing rotates
    EXPECT_EQ(readBytes(path_ + ".prev"), kFileA);
    store.setInt("counter", 3);
    ASSERT_TRUE(store.commit().ok);
    EXPECT_EQ(readBytes(path_ + ".prev"), kFileB);
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
    EXPECT_FALSE(fs::exists(path_ + ".prev.tmp"));
}

TEST_F(PrefsTest, DamagedNewestFileFallsBackToThePreviousGeneration) {
    // Position of the newline that ends the header. The body starts one byte later, and the byte
    // before it is the last digit of the length.
    const std::size_t headerEnd = kFileB.find('\n');
    const auto edit = [](std::string s, std::size_t at, char c) {
        s.at(at) = c;
        return s;
    };
    const auto upperCaseChecksum = [](std::string s) {
        // Bytes 11 to 18 hold the checksum. Letters lie at or above 'a' and move by 32 to upper
        // case, while digits lie below it and stay as they are.
        std::transform(s.begin() + 11, s.begin() + 19, s.begin() + 11, [](char c) { return c >= 'a' ? c - 32 : c; });
        return s;
    };
    const auto oversized = [] {
        std::string body;
        // Each line keeps within the limits for keys and texts, and about 262 lines are enough, so
        // only the total size is at fault.
        for (int i = 0; body.size() <= kMiB; ++i) body += "s\tk" + std::to_string(i) + "\t" + std::string(4000, 'x') + "\n";
        return prefsFile(body);
    };
    const auto tooManyKeys = [] {
        std::string body;
        char line[32];
        // The loop runs to 4096 inclusive, which makes 4097 keys, one more than the limit.
        for (int i = 0; i <= 4096; ++i) {
            std::snprintf(line, sizeof line, "i\tk%04d\t0\n", i);
            body += line;
        }
        return prefsFile(body);
    };
    const auto garbage = [] {
        // The fixed seed gives the same 300 bytes on each run, so a failure can be repeated.
        std::mt19937 rng(7);
        std::string s(300, '\0');
        for (char& c : s) c = static_cast<char>(rng());
        return s;
    };
    // Cases cut or edited from kFileB mostly contradict their own header. Those built with
    // prefsFile have a matching checksum and length, so the store must refuse them for their
    // version, size or body. The edits of a digit look at the present one first, so the byte
    // really changes.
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
        // Number 1 is already taken, so the store has to choose another name for its copy and must
        // not overwrite this file.
        writeBytes(path_ + ".damaged-1", kEarlierIncident);
        writeBytes(path_, bad);

        PrefStatus status;
        PrefStore store = PrefStore::open(path_, &status);
        // Falling back to a good previous generation still counts as ok, and only the message
        // tells that something was recovered.
        EXPECT_TRUE(status.ok);
        expectOneLine(status.message);
        EXPECT_EQ(store.entries(), kEntriesA);
        EXPECT_TRUE(store.dirty());
        // The copy must hold the damaged bytes unchanged, and there must be exactly one.
        EXPECT_EQ(setAside(), std::vector<std::string>{bad});

        // No value was changed here. The commit writes only because the recovery left the store
        // dirty.
        ASSERT_TRUE(store.commit().ok);  // a healthy newest file again
        const PrefStore reopened = PrefStore::open(path_, &status);
        EXPECT_TRUE(status.ok);
        EXPECT_EQ(status.message, "");
        EXPECT_EQ(reopened.entries(), kEntriesA);
        EXPECT_EQ(setAside(), std::vector<std::string>{bad});
    }
}

TEST_F(PrefsTest, OpenRecoversFromEveryMixOfGenerations) {
    const std::string bad1 = "damaged newest";
    // The header up to the checksum and its space is 20 bytes long, so this cut leaves no length,
    // no newline and no body.
    const std::string bad2 = prefsFile("i\tcounter\t1\n").substr(0, 20);
    struct Case {
        const char* name;
        std::optional<std::string> newest, prev;
        // False only when a generation was there but none could be loaded. An empty folder is a
        // normal first start, ok and without a message.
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
        // A message and a dirty store go together in these cases. The dirty flag makes the next
        // commit write a newest file again, even when both generations were lost and the store
        // starts empty.
        EXPECT_EQ(store.dirty(), c.message);
        EXPECT_EQ(store.path(), path_);
        EXPECT_EQ(store.entries(), c.entries);
        std::vector<std::string> aside = c.aside;
        std::sort(aside.begin(), aside.end());
        EXPECT_EQ(setAside(), aside);

        store.setInt("after", 1);
        ASSERT_TRUE(store.commit().ok);
        const PrefStore reopened = PrefStore::open(path_, &status);
        EXPECT_TRUE(status.ok);
        EXPECT_EQ(status.message, "");
        EXPECT_EQ(reopened.entries(), store.entries());
        // Committing and reopening must not set anything more aside, so the copies stay as open()
        // left them.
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
        // Creates the obstacle at the path it is given. The link cases capture elsewhere by
        // reference, so that string has to outlive the table.
        std::function<void(const std::string&)> make;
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
        // clearFolder() has removed the target of the links, so it is written anew. Its content is
        // a valid file, so a store that followed the link would load it without complaint.
        writeBytes(elsewhere, kFileA);
        writeBytes(path_ + ".damaged-1", kEarlierIncident);
        // When the newest place is blocked, a good previous generation lies beside it. The store
        // must still come up empty rather than fall back to it.
        if (c.at.empty()) writeBytes(path_ + ".prev", kFileA);
        else writeBytes(path_, c.afterOpen ? kFileB : "damaged newest");  // damaged: the previous one is read
        const std::string place = path_ + c.at;
        if (!c.afterOpen) c.make(place);
        // symlink_status looks at the link itself, where status would report the type of its
        // target.
        const auto kind = fs::symlink_status(place).type();

        PrefStatus status;
        PrefStore store = PrefStore::open(path_, &status);
        if (c.afterOpen) {
            // Clears the place if something is there, since the folder or link could not be
            // created over it. A missing file is no error for remove.
            fs::remove(place);
            c.make(place);
        } else {
            EXPECT_FALSE(status.ok);
            EXPECT_TRUE(status.refused);
            expectOneLine(status.message);
            EXPECT_NE(status.message.find("prefs: " + place + " " + c.what + ", not a preferences file; left alone"), std::string::npos)
                << status.message;
            // The store holds nothing, although a valid file was within reach through the link or
            // in the other generation.
            EXPECT_TRUE(store.entries().empty());
        }
        // Makes the store dirty, since a commit of a clean one writes nothing and could not fail.
        store.setInt("after", 1);
        const PrefStatus committed = store.commit();
        EXPECT_FALSE(committed.ok);
        EXPECT_NE(committed.message.find(std::string(c.what) + ", not a preferences file; left alone"), std::string::npos)
            << committed.message;
        EXPECT_TRUE(store.dirty());
        EXPECT_EQ(fs::symlink_status(place).type(), c.afterOpen ? fs::symlink_status(place).type() : kind);
        EXPECT_EQ(readBytes(elsewhere), kFileA) << "a link's target is never written";
        // This includes the ordinary damaged newest file of the cases where the previous place is
        // blocked: it is not set aside either.
        EXPECT_EQ(setAside(), std::vector<std::string>{}) << "nothing it did not write is moved";
    }
}

TEST_F(PrefsTest, LeftoversOfAnInterruptedCommitAreHarmless) {
    // What the commit further down has to write: B with its counter raised to 3. Using the same
    // bytes for the leftover temp file makes it a plausible complete one.
    const std::string next = prefsFile("i\tcounter\t3\ns\tname\tsecond\n");
    // The cases stop after successive steps: the temp file is written, the current file is linked
    // to .prev.tmp, and that link takes the place of .prev. In each of them the newest file is
    // still the old one.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"temp file half written", [&] { writeBytes(path_ + ".tmp", next.substr(0, 12)); }},
        {"temp file complete", [&] { writeBytes(path_ + ".tmp", next); }},
        {"current file linked, not yet renamed",
         [&] {
             writeBytes(path_ + ".tmp", next);
             ASSERT_EQ(::link(path_.c_str(), (path_ + ".prev.tmp").c_str()), 0);
         }},
        {"previous generation replaced, current not yet",
         [&] {
             writeBytes(path_ + ".tmp", next);
             // link() fails if its target exists, so the old .prev has to go first. Afterwards
             // both names refer to the same file, as they would between the two renames.
             ASSERT_EQ(::unlink((path_ + ".prev").c_str()), 0);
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
        EXPECT_EQ(status.message, "");
        // The temp file is ignored even when complete, since a commit only counts once the newest
        // file has been replaced. That is no recovery, so there is no message either.
        EXPECT_EQ(store.entries(), kEntriesB);
        store.setInt("counter", 3);
        ASSERT_TRUE(store.commit().ok);

        // The leftovers must not get in the way of the next commit, which has to rotate as usual
        // and leave no temp files behind.
        EXPECT_EQ(readBytes(path_), next);
        EXPECT_EQ(readBytes(path_ + ".prev"), kFileB);
        EXPECT_FALSE(fs::exists(path_ + ".tmp"));
        EXPECT_FALSE(fs::exists(path_ + ".prev.tmp"));
        EXPECT_EQ(setAside(), std::vector<std::string>{});
    }
}

// A commit that fails in a child process, then a retry once the cause is gone. `breakIt` returns
// "" or why the case cannot run here; `fixIt` undoes it.
struct FailedCommit {
    // The defaults are the wrong outcome for each check, so a child that sent nothing back cannot
    // pass as a clean failure with a good retry.
    bool ok = true, dirty = false;
    std::string message, changes;
    bool retryOk = false, retryDirty = true;
    std::string skip;
};

FailedCommit failInChild(const Snapshot& before, const std::function<std::string()>& breakIt,
                         const std::function<void()>& fixIt) {
    const std::vector<std::string> f = unpack(runInChild([&]() -> std::string {
        // The store is opened and changed before breakIt runs, so the trouble hits the commit
        // alone.
        PrefStore store = PrefStore::open(before.path, nullptr);
        // Makes the new file about 4 KiB, well past the 1024 bytes the full-disk test allows. The
        // counter goes from 2 to 3, which the final check looks for.
        store.setString("big", std::string(4000, 'x'));
        store.addInt("counter", 1);
        const std::string skip = breakIt();
        // A single field means the case was skipped, and a full result has seven with an empty
        // first one. The parent tells them apart by that count.
        if (!skip.empty()) return pack({skip});
        const PrefStatus failed = store.commit();
        const bool dirty = store.dirty();
        // The cause has to be gone before the files are examined, because changesSince() opens the
        // store and compares what it finds. The retry comes after that check, as it replaces the
        // files, and uses the same store object to show that its values were kept.
        fixIt();
        const std::string changes = changesSince(before);
        const PrefStatus retried = store.commit();
        return pack({"", failed.ok ? "1" : "0", dirty ? "1" : "0", failed.message, changes, retried.ok ? "1" : "0",
                     store.dirty() ? "1" : "0"});
    }));
    FailedCommit r;
    if (f.empty()) return r;
    r.skip = f[0];
    // An incomplete answer leaves the failing defaults in place.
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
    // Opened in the parent, so the values can only come from the files the child's retry wrote.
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
            // Only the soft limit is lowered. A process may raise it again up to the hard limit
            // without privileges, which is what the undo step relies on.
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
    // mkdtemp makes the folder accessible to its owner only. Mode 0755 lets another user read the
    // files but not create or rename any, so it is writing that fails and not opening.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const bool root = ::geteuid() == 0;
    // Root ignores folder modes, so it acts as "nobody" for the commit; others lose write access.
    const FailedCommit r = failInChild(
        before,
        [&]() -> std::string {
            // The group has to change first, since a process that has given up user id 0 may no
            // longer switch its group. Only effective ids change, so the way back stays open.
            if (root) return ::setegid(65534) == 0 && ::seteuid(65534) == 0 ? "" : "cannot act as another user";
            return ::chmod(folder.c_str(), 0555) == 0 ? "" : "chmod failed";
        },
        [&] {
            if (root) {
                // The reverse order: user id 0 is regained first, because restoring the group
                // needs it. If that fails the child leaves with status 3, and runInChild() reports
                // the failure.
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
    // A renamed folder affects no process-wide setting, so this test needs no child.
    store.setInt("counter", 3);
    // The folder is moved rather than deleted, so its files can come back untouched and the retry
    // can be checked against the snapshot.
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
    // A missing folder looks like a first start when opening: ok, without a message. Only the
    // commit finds out that there is nowhere to write.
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

// prefs_writer commits counter = n, n+1, ... and prints each value once its commit returned.
struct Writer {
    pid_t pid = -1;
    int out = -1;
    // Output collected so far. Lines are never taken out of it, so once waitForLine() has
    // succeeded, another call returns at once.
    std::string printed;

    // Reads until a whole line arrived; false at end of output.
    bool waitForLine() {
        char buf[256];
        while (printed.find('\n') == std::string::npos) {
            const ssize_t n = ::read(out, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            printed.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    }
    // The last value confirmed on a whole line, if any.
    std::optional<int> lastConfirmed() const {
        // Only text up to the last newline counts, since the kill may cut a line short. For
        // "4\n5\n6" the last newline is at 3 and the one before at 1, so the result is 5 and the
        // unfinished 6 is ignored.
        const std::size_t end = printed.rfind('\n');
        if (end == std::string::npos) return std::nullopt;
        const std::size_t begin = printed.rfind('\n', end - 1);
        const std::size_t from = begin == std::string::npos || end == 0 ? 0 : begin + 1;
        return std::stoi(printed.substr(from, end - from));
    }
};

Writer startWriter(const std::string& store) {
    Writer w;
    int fds[2];
    // O_CLOEXEC closes both original descriptors when the writer program starts. The copy that
    // dup2 puts on standard output does not inherit the flag, so it stays open. On failure pid is
    // still -1, which the caller checks.
    if (::pipe2(fds, O_CLOEXEC) != 0) return w;
    const char* argv[] = {PREFS_WRITER_PATH, store.c_str(), nullptr};
    w.pid = ::fork();
    if (w.pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::execv(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(fds[1]);
    // The caller owns this descriptor and closes it after reading the rest of the output.
    w.out = fds[0];
    return w;
}

TEST_F(PrefsTest, SurvivesBeingKilledAtAnyMoment) {
    ASSERT_EQ(::access(PREFS_WRITER_PATH, X_OK), 0) << PREFS_WRITER_PATH;
    constexpr int kRounds = 240;
    std::mt19937 rng(20240611);
    // The delay varies from none to 3 ms, so the kills are spread over start-up and different
    // points of a commit.
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int least = 0;  // the store may never hold less than this
    int confirmedRounds = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Even rounds kill anywhere from start-up on; odd rounds wait until the writer is
        // committing, so most of their kills land inside a commit.
        const bool duringCommits = round % 2 == 1;
        const int delay = delayUs(rng);
        SCOPED_TRACE(testing::Message() << "round " << round << ", delay " << delay << " us");
        Writer w = startWriter(path_);
        ASSERT_GT(w.pid, 0);
        // The result is asserted only after the child has been killed and reaped, so a failure
        // here does not leave a running writer behind.
        const bool started = !duringCommits || w.waitForLine();
        if (delay > 0) ::usleep(static_cast<useconds_t>(delay));
        ::kill(w.pid, SIGKILL);
        int wstatus = 0;
        ASSERT_EQ(::waitpid(w.pid, &wstatus, 0), w.pid);
        // Whatever the writer printed before it died is still in the pipe. Its death closed the
        // write end, so this read comes to an end.
        w.printed += readToEnd(w.out);
        ::close(w.out);
        ASSERT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL)
            << "the writer stopped by itself with status " << wstatus;
        ASSERT_TRUE(started);

        if (const std::optional<int> confirmed = w.lastConfirmed()) {
            // Each writer carries on from the stored counter, so a value it confirms must be above
            // what the previous round left.
            ASSERT_GT(*confirmed, least);
            least = *confirmed;
            ++confirmedRounds;
        }
        PrefStatus status;
        const PrefStore store = PrefStore::open(path_, &status);
        ASSERT_TRUE(status.ok) << status.message;
        ASSERT_EQ(status.message, "");
        const int stored = store.getInt("counter");
        ASSERT_GE(stored, least) << "a confirmed commit was lost";
        // The kill may fall after a commit took effect but before its value was printed, so one
        // more than the last confirmed value is allowed. After a confirmed 41 the file may hold 41
        // or 42, but not 43.
        ASSERT_LE(stored, least + 1);
        // The next writer starts from what is really stored, so this becomes the new lower bound
        // even if it was never confirmed.
        least = stored;
    }
    // The 120 odd rounds each waited for a whole line and so must have confirmed a value. Even
    // rounds may be killed before the first one.
    EXPECT_GE(confirmedRounds, kRounds / 2);
    EXPECT_EQ(setAside(), std::vector<std::string>{});
}


TEST_F(PrefsTest, AFileSavedByAnEarlierBuildLoadsAndIsWrittenBackTheSame) {
    // Written out in full instead of built with prefsFile, so a format change made in both the
    // store and the helper would still be caught. The three lines have 13, 18 and 10 bytes, which
    // gives the length 41.
    const std::string saved = "TAVPREFS 1 9a6c5881 41\ni\tcoins\t1250\ns\tgameMode\tCAREER\ni\tlevel\t3\n";
    writeBytes(path_, saved);
    PrefStatus status;
    PrefStore store = PrefStore::open(path_, &status);
    ASSERT_TRUE(status.ok) << status.message;
    EXPECT_EQ(store.entries(), (Entries{{"coins", 1250}, {"gameMode", "CAREER"s}, {"level", 3}}));
    // Setting 3 at once would change nothing and leave the store clean, and the commit would write
    // no file. Going through 4 makes it dirty while the values end up as they were loaded.
    store.setInt("level", 4);
    store.setInt("level", 3);
    ASSERT_TRUE(store.commit().ok);
    EXPECT_EQ(readBytes(path_), saved);
    // The loaded file has moved to .prev, which shows that the commit really wrote a new one.
    EXPECT_EQ(readBytes(path_ + ".prev"), saved);
}

// A storage kept in memory, as a browser's local storage would keep it: two slots, aside copies
// under numbered names, and a log of what the store asked for.
class MemoryStorage : public eng::PrefStorage {
public:
    // Index 0 is the newest generation and index 1 the previous one. The enum values of Slot are
    // used as indexes and have to match this order.
    std::optional<std::string> slots[2];
    std::map<std::string, std::string> aside;
    int asideFailures = 0;  // how many keepAside calls fail before they work
    std::vector<std::string> calls;

    std::string name(Slot s) const override { return s == Slot::Newest ? "local:prefs" : "local:prefs.prev"; }
    Read read(Slot s, std::size_t maxBytes) override {
        Read r;
        const auto& slot = slots[static_cast<int>(s)];
        if (!slot) return r;
        // A slot over the limit is reported as damaged by the storage itself. The reason is filled
        // in either way, but it only describes the damaged case.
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
            // Remembers the slot whose copy failed. Its bytes stay where they are until the next
            // write tries again.
            pending_.push_back(s);
            return "";
        }
        return moveAside(s);
    }
    eng::PrefStatus write(std::string_view bytes) override {
        // Pending slots are emptied before the rotation, because afterwards the damaged newest
        // bytes would sit in the previous slot and a retry would move the new generation aside
        // instead.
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
        const std::string to = name(s) + ".damaged-" + std::to_string(aside.size() + 1);
        // Copies first and empties the slot afterwards. A slot passed in must hold a value.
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
    // The single commit left the previous slot empty, so it is filled by hand to give the recovery
    // something to fall back to.
    storage->slots[1] = good;
    storage->slots[0] = "TAVPREFS 1 00000000 3\nbad";
    // One failure is enough: open() runs into it, and the retry during the next commit succeeds.
    storage->asideFailures = 1;

    PrefStatus status;
    PrefStore store = PrefStore::open(storage, &status);
    // Unlike a fallback whose damaged file could be set aside, this one is not ok, although the
    // values were recovered.
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message,
              "prefs: local:prefs is damaged (checksum mismatch), could not be moved aside (quota exceeded); "
              "loaded the previous generation local:prefs.prev");
    EXPECT_EQ(store.getInt("coins"), 5);
    EXPECT_EQ(store.path(), "local:prefs");
    EXPECT_TRUE(store.dirty()) << "a recovery writes a healthy newest generation next";
    ASSERT_TRUE(store.commit().ok);
    EXPECT_EQ(storage->calls, (std::vector<std::string>{"write", "aside local:prefs", "retry aside", "write"}));
    EXPECT_EQ(storage->aside.begin()->second, "TAVPREFS 1 00000000 3\nbad") << "the damaged one is kept";
    // The recovered values are unchanged, so the new generation has the same bytes as the first
    // commit.
    EXPECT_EQ(*storage->slots[0], good);
}

}  // namespace
