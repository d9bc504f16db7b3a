/*
 * Sends the bytes through one write loop, either straight into an existing non-regular target or
 * into a temporary neighbour that is then renamed. Errors travel as errno values until fail turns
 * one into the caller's message.
 */
#include "engine/core/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace eng {

namespace {

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // Zero progress sets no errno and would loop forever, so it is reported as an I/O error.
        if (n == 0) return EIO;
        // write may take only part of the bytes; the rest goes round again.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

bool fail(const std::string& path, int err, std::string& error) {
    error = path + ": cannot be written (" + std::generic_category().message(err) + ")";
    return false;
}

}  // namespace

bool writeOutputFile(const std::string& path, std::string_view bytes, std::string& error) {
    struct stat st {};
    // lstat does not follow links, so a symlink is seen as itself and not replaced by the rename.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return fail(path, EISDIR, error);
        // Not ours to replace: a device, a pipe or a link is written through.
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) return fail(path, errno, error);
        int err = writeAll(fd, bytes);
        if (::close(fd) != 0 && err == 0) err = errno;
        return err == 0 || fail(path, err, error);
    }
    const std::string tmp = path + ".part-" + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(path, errno, error);
    int err = writeAll(fd, bytes);
    // close can report a delayed write error, so it must come before the rename; an earlier error
    // wins.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        return fail(path, err, error);
    }
    return true;
}

}  // namespace eng
