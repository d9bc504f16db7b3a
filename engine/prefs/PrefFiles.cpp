/*
 * Forwards the file calls straight to the operating system, leaving results and errno as the
 * system set them; one shared object serves the whole program.
 */
#include "engine/prefs/PrefFiles.h"

#include <fcntl.h>
#include <unistd.h>

namespace eng {

namespace {

class SystemFiles : public PrefFiles {
public:
    // The leading :: picks the global function; without it the method would call itself. The mode
    // counts only when the flags create a file.
    int open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
    ssize_t read(int fd, void* buffer, std::size_t size) override { return ::read(fd, buffer, size); }
    ssize_t write(int fd, const void* bytes, std::size_t size) override { return ::write(fd, bytes, size); }
    int fsync(int fd) override { return ::fsync(fd); }
    int close(int fd) override { return ::close(fd); }
    int fstat(int fd, struct stat* st) override { return ::fstat(fd, st); }
    int lstat(const char* path, struct stat* st) override { return ::lstat(path, st); }
    int link(const char* from, const char* to) override { return ::link(from, to); }
    int rename(const char* from, const char* to) override { return ::rename(from, to); }
    int unlink(const char* path) override { return ::unlink(path); }
};

}  // namespace

PrefFiles& PrefFiles::system() {
    // Built on the first call and kept until the program exits, so the reference can be stored.
    static SystemFiles files;
    return files;
}

}  // namespace eng
