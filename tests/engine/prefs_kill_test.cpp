// The preference store survives its writer being killed at any moment: every confirmed commit
// is kept.
#include "tests/engine/PrefsTestSupport.h"

namespace {

using namespace prefs_test;

// prefs_writer commits counter = n, n+1, ... and prints each value once its commit returned.
struct Writer {
    pid_t pid = -1;
    int out = -1;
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
    if (::pipe2(fds, O_CLOEXEC) != 0) return w;
    const char* argv[] = {PREFS_WRITER_PATH, store.c_str(), nullptr};
    w.pid = ::fork();
    if (w.pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::execv(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(fds[1]);
    w.out = fds[0];
    return w;
}

TEST_F(PrefsTest, SurvivesBeingKilledAtAnyMoment) {
    ASSERT_EQ(::access(PREFS_WRITER_PATH, X_OK), 0) << PREFS_WRITER_PATH;
    constexpr int kRounds = 240;
    std::mt19937 rng(20240611);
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
        const bool started = !duringCommits || w.waitForLine();
        if (delay > 0) ::usleep(static_cast<useconds_t>(delay));
        ::kill(w.pid, SIGKILL);
        int wstatus = 0;
        ASSERT_EQ(::waitpid(w.pid, &wstatus, 0), w.pid);
        w.printed += readToEnd(w.out);
        ::close(w.out);
        ASSERT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL)
            << "the writer stopped by itself with status " << wstatus;
        ASSERT_TRUE(started);

        if (const std::optional<int> confirmed = w.lastConfirmed()) {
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
        ASSERT_LE(stored, least + 1);
        least = stored;
    }
    EXPECT_GE(confirmedRounds, kRounds / 2);
    EXPECT_EQ(setAside(), std::vector<std::string>{});
}


}  // namespace
