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

PrefStorage::Read refusedRead(std::string why) {
    PrefStorage::Read r;
    r.kind = PrefStorage::Read::Refused;
    r.why = std::move(why);
    return r;
}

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

int writeAll(PrefFiles& files, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = files.write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int syncFolder(PrefFiles& files, const std::string& folder) {
    const int fd = files.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    // Some filesystems cannot sync a folder at all; their renames are as durable as they get.
    if (files.fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) err = errno;
    files.close(fd);
    return err;
}

PrefStatus failure(const std::string& what, int err) {
    return {false, printableText("prefs: " + what + ": " + errText(err))};
}

// What is at `file` when it is there but not a regular file ("a symbolic link", ...); "" else.
std::string notOurs(PrefFiles& files, const std::string& file) {
    struct stat st {};
    if (files.lstat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
    if (S_ISLNK(st.st_mode)) return "a symbolic link";
    if (S_ISDIR(st.st_mode)) return "a folder";
    return "not a regular file";
}

// Moves the regular file `file` to the first free `base + ".damaged-N"` from `next` on; returns
// that name, or "" with `err` set. A hard link claims the name without ever replacing an
// existing file; anything but a regular file is never moved.
std::string moveAside(PrefFiles& files, const std::string& file, const std::string& base, int& next, int& err) {
    if (!notOurs(files, file).empty()) {
        err = EPERM;
        return "";
    }
    for (int n = std::max(next, 1); n < 1000000; ++n) {
        const std::string aside = base + ".damaged-" + std::to_string(n);
        if (files.link(file.c_str(), aside.c_str()) == 0) {
            next = n + 1;
            if (files.unlink(file.c_str()) == 0) return aside;
            err = errno;
            files.unlink(aside.c_str());
            return "";
        }
        if (errno == EEXIST) continue;
        err = errno;
        return "";
    }
    err = EEXIST;
    return "";
}

}  // namespace

FilePrefStorage::FilePrefStorage(std::string path, PrefFiles& files) : path_(std::move(path)), files_(files) {}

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
    // No link is followed and a FIFO does not block the open; the descriptor tells what it is.
    const int fd = files_.open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        if (std::string what = notOurs(files_, file); !what.empty()) return refusedRead(what);
        return damagedRead("unreadable: " + errText(errno));
    }
    std::string bytes;
    struct stat st {};
    int err = 0;
    if (files_.fstat(fd, &st) != 0) {
        err = errno;
    } else if (!S_ISREG(st.st_mode)) {
        files_.close(fd);
        return refusedRead(S_ISDIR(st.st_mode) ? "a folder" : "not a regular file");
    } else if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        files_.close(fd);
        return damagedRead("too large (" + std::to_string(st.st_size) + " bytes)");
    } else {
        // Read one byte past the expected end to catch a file that grew after fstat.
        bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t got = 0;
        while (got <= maxBytes) {
            if (got == bytes.size()) bytes.resize(std::min(maxBytes + 1, 2 * bytes.size()));
            const ssize_t n = files_.read(fd, bytes.data() + got, bytes.size() - got);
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
    files_.close(fd);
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
    const std::string aside = moveAside(files_, file, path_, nextAside_, err);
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
        if (files_.lstat(file.c_str(), &st) == 0) {
            int err = 0;
            if (moveAside(files_, file, path_, nextAside_, err).empty()) return failure("cannot move the damaged " + file + " aside", err);
        } else if (errno != ENOENT) {
            return failure("cannot look at the damaged " + file, errno);
        }
        pendingAside_.pop_back();
    }

    const std::string tmp = path_ + ".tmp";
    const std::string prevTmp = path_ + ".prev.tmp";
    const std::string prev = path_ + ".prev";
    // What the store did not write is never replaced: a link, a folder or a device in the place
    // of either generation stops the write before anything changes.
    for (const std::string& file : {path_, prev})
        if (std::string what = notOurs(files_, file); !what.empty())
            return {false, printableText("prefs: " + file + " is " + what + ", not a preferences file; left alone")};

    if (files_.unlink(tmp.c_str()) != 0 && errno != ENOENT) return failure("cannot clear the old " + tmp, errno);
    const int fd = files_.open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return failure("cannot create " + tmp, errno);
    int err = writeAll(files_, fd, bytes);
    if (err == 0 && files_.fsync(fd) != 0) err = errno;
    if (files_.close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        files_.unlink(tmp.c_str());
        return failure("cannot write " + tmp, err);
    }

    // Keep the current file as the previous generation.
    struct stat st {};
    if (files_.lstat(path_.c_str(), &st) == 0) {
        if (files_.unlink(prevTmp.c_str()) != 0 && errno != ENOENT) {
            err = errno;
            files_.unlink(tmp.c_str());
            return failure("cannot clear the old " + prevTmp, err);
        }
        if (files_.link(path_.c_str(), prevTmp.c_str()) != 0 || files_.rename(prevTmp.c_str(), prev.c_str()) != 0) {
            err = errno;
            files_.unlink(prevTmp.c_str());
            files_.unlink(tmp.c_str());
            return failure("cannot keep " + path_ + " as " + prev, err);
        }
        // rename() leaves both names when they already were the same file.
        files_.unlink(prevTmp.c_str());
    } else if (errno != ENOENT) {
        err = errno;
        files_.unlink(tmp.c_str());
        return failure("cannot look at " + path_, err);
    }

    if (files_.rename(tmp.c_str(), path_.c_str()) != 0) {
        err = errno;
        files_.unlink(tmp.c_str());
        return failure("cannot rename " + tmp + " to " + path_, err);
    }
    err = syncFolder(files_, folderOf(path_));
    if (err != 0) return failure("cannot sync the folder of " + path_, err);
    return {};
}


}  // namespace eng
