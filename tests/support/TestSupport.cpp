/*
 * Runs child programs for the tests and hands out the files and folders they work on. A child is
 * started with fork and execv, its two output streams are drained through pipes until both close,
 * and then it is reaped and its status reduced to one number. Temp folders are recorded in one
 * process-wide list as they are made, which is swept when the owning process exits.
 */
#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

ProcessResult runTavernola(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {TAVERNOLA_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv);
}

ProcessResult runProgram(const std::vector<std::string>& args) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        close(out[1]);
        close(err[1]);
        std::vector<char*> argv;
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(copy[0].c_str(), argv.data());
        // Reached when execv fails. _exit leaves the parent's copied stdio buffers and static
        // destructors alone, and the caller sees status 127.
        _exit(127);
    }
    // While the parent holds a write end open, read can't report end of file and the loop below
    // would not finish.
    close(out[1]);
    close(err[1]);
    ProcessResult r;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    char buf[65536];
    while (open > 0) {
        // Both pipes are watched at once, because a child blocked on one full pipe would hang if
        // the parent waited on the other.
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                // poll skips negative descriptors, so the finished stream is ignored from here on.
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

namespace {
// Every temp folder this program made, removed at its end by the process that made them.
struct MadeFolders {
    pid_t owner = getpid();
    std::vector<std::string> dirs;
    ~MadeFolders() {
        if (getpid() != owner) return;
        std::error_code ec;
        for (const std::string& d : dirs) std::filesystem::remove_all(d, ec);
    }
};
MadeFolders& madeFolders() {
    static MadeFolders m;
    return m;
}
}  // namespace

std::string makeTempDir(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp overwrites the X's in place, so templ then holds
    // the real path.
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    madeFolders().dirs.push_back(templ);
    return templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

std::string writeFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    if (!f) throw std::runtime_error("cannot write " + path);
    return path;
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return "";
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace testing_support
