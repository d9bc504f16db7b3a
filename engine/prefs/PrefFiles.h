// The file calls the file storage (FilePrefStorage.h) makes, behind a small interface: the
// system's calls in the game, a simulated disk in the tests that cut the power at every step of a
// commit. Each call behaves as its POSIX namesake: -1 with errno set on failure.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace eng {

class PrefFiles {
public:
    virtual ~PrefFiles() = default;
    virtual int open(const char* path, int flags, mode_t mode = 0) = 0;
    virtual ssize_t read(int fd, void* buffer, std::size_t size) = 0;
    virtual ssize_t write(int fd, const void* bytes, std::size_t size) = 0;
    // Makes a file's bytes, or a folder's names (a folder opened with O_DIRECTORY), durable.
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int fstat(int fd, struct stat* st) = 0;
    virtual int lstat(const char* path, struct stat* st) = 0;
    virtual int link(const char* from, const char* to) = 0;
    virtual int rename(const char* from, const char* to) = 0;
    virtual int unlink(const char* path) = 0;

    // The system's own calls.
    static PrefFiles& system();
};

}  // namespace eng
