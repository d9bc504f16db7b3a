/*
 * Filters the address list once, at construction; open() then runs the program only for an exact
 * match with a kept entry, and blocks its caller until that process ends.
 */
#include "engine/services/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace eng {

namespace {

bool hostChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool pathChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
           c == '_' || c == '-' || c == '=' || c == '?' || c == '&';
}

}  // namespace

bool UrlOpener::plainHttps(const std::string& url) {
    const std::string scheme = "https://";
    if (url.size() > 2048 || url.compare(0, scheme.size(), scheme) != 0) return false;
    const size_t hostEnd = url.find('/', scheme.size());
    const std::string host = url.substr(scheme.size(), hostEnd == std::string::npos ? std::string::npos : hostEnd - scheme.size());
    if (host.empty() || host.front() == '.' || host.back() == '.' || host.front() == '-') return false;
    for (char c : host)
        if (!hostChar(c)) return false;
    if (hostEnd != std::string::npos)
        for (size_t i = hostEnd; i < url.size(); ++i)
            if (!pathChar(url[i])) return false;
    return true;
}

UrlOpener::UrlOpener(const std::vector<std::string>& allowed, std::string program) : program_(std::move(program)) {
    for (const auto& a : allowed)
        if (plainHttps(a)) allowed_.insert(a);
}

bool UrlOpener::open(const std::string& url) const {
    if (!allowed_.count(url) || program_.empty()) return false;
    // argv needs non-const char pointers, hence the copies.
    std::string prog = program_, arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    // A signal may interrupt the wait; without the retry the child would stay unreaped.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    // An opener killed by a signal counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace eng
