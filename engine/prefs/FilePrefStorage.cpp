#include "engine/prefs/FilePrefStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace eng {

namespace {

std::string errText(int err) { return std::generic_category().message(err); }

PrefStorage::Read damagedRead(std::string why) {
    PrefStorage::Read r;
    r.kind = PrefStorage::Read::Damaged;
    r.why = std::move(why);
    return r;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    // Some filesystems cannot sync a folder at all; their renames are as durable as they get.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) err = errno;
    ::close(fd);
    return err;
}

PrefStatus failure(const std::string& what, int err) {
    return {false, printableText("prefs: " + what + ": " + errText(err))};
}

// Moves `file` to the first free `base + ".damaged-N"`; returns that name, or "" with `err` set.
// A hard link claims the name without ever replacing an existing file; what cannot be linked
// (a folder, say) is renamed after checking that the name is free.
std::string moveAside(const std::string& file, const std::string& base, int& err) {
    for (int n = 1; n < 100000; ++n) {
        const std::string aside = base + ".damaged-" + std::to_string(n);
        if (::link(file.c_str(), aside.c_str()) == 0) {
            if (::unlink(file.c_str()) == 0) return aside;
            err = errno;
            ::unlink(aside.c_str());
            return "";
        }
        if (errno == EEXIST) continue;
        struct stat st {};
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (errno == ENOENT && ::rename(file.c_str(), aside.c_str()) == 0) return aside;
        err = errno;
        return "";
    }
    err = EEXIST;
    return "";
}

}  // namespace

FilePrefStorage::FilePrefStorage(std::string path) : path_(std::move(path)) {}

std::string FilePrefStorage::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? xdg : home && *home ? std::string(home) + "/.local/share" : ".";
    const std::string path = base + "/tavernola/prefs.txt";
    // The store itself never creates folders; the player's own data folder is the exception.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return path;
}

std::string FilePrefStorage::name(Slot slot) const { return slot == Slot::Newest ? path_ : path_ + ".prev"; }

PrefStorage::Read FilePrefStorage::read(Slot slot, std::size_t maxBytes) {
    const std::string file = name(slot);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return damagedRead("unreadable: " + errText(errno));
    }
    std::string bytes;
    struct stat st {};
    int err = 0;
    if (::fstat(fd, &st) != 0) {
        err = errno;
    } else if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return damagedRead("not a regular file");
    } else if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return damagedRead("too large (" + std::to_string(st.st_size) + " bytes)");
    } else {
        // Read one byte past the expected end to catch a file that grew after fstat.
        bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t got = 0;
        while (got <= maxBytes) {
            if (got == bytes.size()) bytes.resize(std::min(maxBytes + 1, 2 * bytes.size()));
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                err = errno;
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    if (err != 0) return damagedRead("unreadable: " + errText(err));
    if (bytes.size() > maxBytes) return damagedRead("too large");
    Read r;
    r.kind = Read::Bytes;
    r.bytes = std::move(bytes);
    return r;
}

std::string FilePrefStorage::keepAside(Slot slot, std::string& error) {
    const std::string file = name(slot);
    int err = 0;
    const std::string aside = moveAside(file, path_, err);
    if (aside.empty()) {
        error = errText(err);
        pendingAside_.push_back(file);
    }
    return aside;
}

PrefStatus FilePrefStorage::write(std::string_view bytes) {
    // Damaged files that open() could not move aside go first, or the steps below would
    // overwrite or link them.
    while (!pendingAside_.empty()) {
        struct stat st {};
        const std::string& file = pendingAside_.back();
        if (::lstat(file.c_str(), &st) == 0) {
            int err = 0;
            if (moveAside(file, path_, err).empty()) return failure("cannot move the damaged " + file + " aside", err);
        } else if (errno != ENOENT) {
            return failure("cannot look at the damaged " + file, errno);
        }
        pendingAside_.pop_back();
    }

    const std::string tmp = path_ + ".tmp";
    const std::string prevTmp = path_ + ".prev.tmp";
    const std::string prev = path_ + ".prev";

    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) return failure("cannot clear the old " + tmp, errno);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return failure("cannot create " + tmp, errno);
    int err = writeAll(fd, bytes);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        return failure("cannot write " + tmp, err);
    }

    // Keep the current file as the previous generation.
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0) {
        if (::unlink(prevTmp.c_str()) != 0 && errno != ENOENT) {
            err = errno;
            ::unlink(tmp.c_str());
            return failure("cannot clear the old " + prevTmp, err);
        }
        if (::link(path_.c_str(), prevTmp.c_str()) != 0 || ::rename(prevTmp.c_str(), prev.c_str()) != 0) {
            err = errno;
            ::unlink(prevTmp.c_str());
            ::unlink(tmp.c_str());
            return failure("cannot keep " + path_ + " as " + prev, err);
        }
        // rename() leaves both names when they already were the same file.
        ::unlink(prevTmp.c_str());
    } else if (errno != ENOENT) {
        err = errno;
        ::unlink(tmp.c_str());
        return failure("cannot look at " + path_, err);
    }

    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        return failure("cannot rename " + tmp + " to " + path_, err);
    }
    err = syncFolder(folderOf(path_));
    if (err != 0) return failure("cannot sync the folder of " + path_, err);
    return {};
}


}  // namespace eng
