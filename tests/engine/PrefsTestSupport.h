// What the preference store tests share: a temp folder, reading and writing raw files, files with
// a correct header, snapshots of what is on disk, work in a child process, and the fixture with
// two committed generations.
#pragma once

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

namespace prefs_test {

using namespace std::string_literals;
namespace fs = std::filesystem;
using eng::PrefStatus;
using eng::PrefStore;
using Entries = std::vector<std::pair<std::string, std::variant<int, std::string>>>;

inline constexpr std::size_t kMiB = 1u << 20;

// A fresh folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string name = (fs::temp_directory_path() / "prefs_test.XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
        path_ = name;
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::optional<std::string> readBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << file;
}

// Plain bitwise CRC-32 (the zlib one), kept apart from the store's own table-driven code.
inline std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A file with a correct header around `body`.
inline std::string prefsFile(const std::string& body, const std::string& version = "1") {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(crc32(body)));
    return "TAVPREFS " + version + " " + crc + " " + std::to_string(body.size()) + "\n" + body;
}

inline void expectOneLine(const std::string& message) {
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

inline const Entries kEntriesA = {{"counter", 1}, {"name", "first"s}};
inline const Entries kEntriesB = {{"counter", 2}, {"name", "second"s}};
inline const std::string kFileA = prefsFile("i\tcounter\t1\ns\tname\tfirst\n");
inline const std::string kFileB = prefsFile("i\tcounter\t2\ns\tname\tsecond\n");
inline const std::string kEarlierIncident = "kept from an earlier incident";

// What must still be on disk after a failed commit.
struct Snapshot {
    std::string path;
    std::optional<std::string> newest, prev;
    Entries entries;
};

inline Snapshot snapshot(const std::string& path, const Entries& entries) {
    return {path, readBytes(path), readBytes(path + ".prev"), entries};
}

// "" when the files are as they were and read back as the snapshot's entries.
inline std::string changesSince(const Snapshot& s) {
    if (readBytes(s.path) != s.newest) return "the newest file changed";
    if (readBytes(s.path + ".prev") != s.prev) return "the previous generation changed";
    PrefStatus status;
    const PrefStore reopened = PrefStore::open(s.path, &status);
    if (!status.ok || !status.message.empty()) return "reopening says: " + status.message;
    if (reopened.entries() != s.entries) return "reopening shows other values";
    return "";
}

// Fields written through a pipe, each as "<length>:<bytes>".
inline std::string pack(const std::vector<std::string>& fields) {
    std::string out;
    for (const std::string& f : fields) out += std::to_string(f.size()) + ":" + f;
    return out;
}

inline std::vector<std::string> unpack(std::string_view in) {
    std::vector<std::string> fields;
    while (!in.empty()) {
        const std::size_t colon = in.find(':');
        if (colon == std::string_view::npos) break;
        const std::size_t n = std::stoul(std::string(in.substr(0, colon)));
        fields.emplace_back(in.substr(colon + 1, n));
        in.remove_prefix(std::min(in.size(), colon + 1 + n));
    }
    return fields;
}

inline std::string readToEnd(int fd) {
    std::string out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return out;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

// Runs `body` in a forked child (for process-wide settings such as limits and user ids) and
// returns what it produced. The child leaves with _exit and never runs test-framework code.
inline std::string runInChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return "";
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string out = body();
        std::string_view rest = out;
        while (!rest.empty()) {
            const ssize_t n = ::write(fds[1], rest.data(), rest.size());
            if (n <= 0) ::_exit(1);
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    const std::string out = pid > 0 ? readToEnd(fds[0]) : "";
    ::close(fds[0]);
    int wstatus = 0;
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
        for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove_all(entry.path());
    }

    // Contents of the files set aside (a folder shows as "<folder>"), sorted; checks that the
    // file kept from an earlier incident was left alone.
    std::vector<std::string> setAside() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("prefs.damaged-", 0) != 0) continue;
            if (name == "prefs.damaged-1") {
                EXPECT_EQ(readBytes(entry.path().string()), kEarlierIncident);
                continue;
            }
            found.push_back(entry.is_directory() ? "<folder>" : readBytes(entry.path().string()).value_or("?"));
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    TempDir dir_;
    const std::string path_ = dir_.file("prefs");
};

}  // namespace prefs_test
