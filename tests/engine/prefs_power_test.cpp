// Power cuts in the middle of a commit, on a simulated disk: the file storage runs its real write
// sequence on a disk that loses power before any one of its calls. What had not been synced yet is
// dropped, torn (a cut or a garbled tail) or put down in another order, as disks and filesystems
// do; then the store is opened on what the disk holds. It must hold the last confirmed generation
// (the last commit that returned ok) or the one being committed, never a mix, and open cleanly.
//
// The short form runs in the test suite; TAVERNOLA_LONG=1 runs the long form (20,000 power cuts):
//   TAVERNOLA_LONG=1 ./build/release/engine_tests --gtest_filter='PowerLoss.*'
#include <fcntl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs/FilePrefStorage.h"
#include "engine/prefs/PrefFiles.h"
#include "engine/prefs/PrefStore.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::variant<int, std::string>>>;

const std::string kFolder = "/sim";
const std::string kPath = kFolder + "/prefs.txt";

// Thrown by the simulated disk when the power goes: the commit never returns.
struct PowerCut {};

// One folder on a disk with a write cache. Bytes written to a file are durable once the file is
// synced; names created, linked, renamed or removed are durable once the folder is synced.
class SimDisk : public eng::PrefFiles {
public:
    // The power goes before mutating call number `step` from now (-1: it stays on).
    void cutBefore(long long step) { cutAt_ = step < 0 ? -1 : steps_ + step; }
    long long steps() const { return steps_; }

    // What the disk holds after the cut: a random one of the states the cache may have left.
    void loseCache(std::mt19937& rng) {
        std::map<std::string, int> names = durableNames_;
        // Any of the folder's unsynced changes may have reached the disk, in any order.
        std::vector<DirOp> ops;
        for (const DirOp& op : pending_)
            if (rng() % 2) ops.push_back(op);
        if (rng() % 2) std::shuffle(ops.begin(), ops.end(), rng);
        for (const DirOp& op : ops) {
            if (op.kind == DirOp::Erase) {
                names.erase(op.name);
            } else {
                names[op.name] = op.inode;
                if (op.kind == DirOp::Rename && names.count(op.from) && names[op.from] == op.inode) names.erase(op.from);
            }
        }
        // A file's unsynced bytes are dropped, written, cut short or garbled.
        for (auto& [id, f] : inodes_) {
            if (f.data == f.durable) continue;
            std::string kept = f.durable;
            switch (rng() % 4) {
                case 0: break;
                case 1: kept = f.data; break;
                case 2: kept = f.data.substr(0, rng() % (f.data.size() + 1)); break;
                default:
                    kept = f.data;
                    for (std::size_t i = rng() % (kept.size() + 1); i < kept.size(); ++i) kept[i] = char(rng() % 3 == 0 ? 0 : kept[i] ^ 0x20);
            }
            f.data = f.durable = kept;
        }
        names_ = durableNames_ = names;
        // A file no name leads to is gone for good.
        for (auto it = inodes_.begin(); it != inodes_.end();) {
            const bool named = std::any_of(names.begin(), names.end(), [&](const auto& n) { return n.second == it->first; });
            it = named ? std::next(it) : inodes_.erase(it);
        }
        pending_.clear();
        fds_.clear();
        cutAt_ = -1;
    }

    int open(const char* path, int flags, mode_t) override {
        const std::string p = path;
        if (p == kFolder) {
            if (!(flags & O_DIRECTORY)) return fail(EISDIR);
            fds_[nextFd_] = {-1, false};
            return nextFd_++;
        }
        if (flags & O_DIRECTORY) return fail(ENOTDIR);
        if (!inFolder(p)) return fail(ENOENT);
        const auto it = names_.find(p);
        if (flags & O_CREAT) {
            step();
            if (it != names_.end() && (flags & O_EXCL)) return fail(EEXIST);
            if (it == names_.end()) {
                const int id = nextInode_++;
                inodes_[id] = {};
                names_[p] = id;
                pending_.push_back({DirOp::Set, p, "", id});
            }
        } else if (it == names_.end()) {
            return fail(ENOENT);
        }
        fds_[nextFd_] = {names_[p], (flags & O_ACCMODE) != O_RDONLY};
        if (flags & O_TRUNC) inodes_[names_[p]].data.clear();
        return nextFd_++;
    }
    ssize_t read(int fd, void* buffer, std::size_t size) override {
        Fd* f = file(fd);
        if (!f) return fail(EBADF);
        const std::string& d = inodes_[f->inode].data;
        const std::size_t n = f->pos >= d.size() ? 0 : std::min(size, d.size() - f->pos);
        std::copy_n(d.data() + f->pos, n, static_cast<char*>(buffer));
        f->pos += n;
        return ssize_t(n);
    }
    ssize_t write(int fd, const void* bytes, std::size_t size) override {
        Fd* f = file(fd);
        if (!f || !f->writable) return fail(EBADF);
        // The cut may come in the middle of the write: part of it is in the cache.
        std::string& d = inodes_[f->inode].data;
        const char* b = static_cast<const char*>(bytes);
        if (steps_ == cutAt_) {
            d.append(b, size / 2);
            throw PowerCut();
        }
        step();
        d.append(b, size);
        f->pos += size;
        return ssize_t(size);
    }
    int fsync(int fd) override {
        step();
        const auto it = fds_.find(fd);
        if (it == fds_.end()) return fail(EBADF);
        if (it->second.inode < 0) {
            durableNames_ = names_;
            pending_.clear();
        } else {
            inodes_[it->second.inode].durable = inodes_[it->second.inode].data;
        }
        return 0;
    }
    int close(int fd) override { return fds_.erase(fd) ? 0 : fail(EBADF); }
    int fstat(int fd, struct stat* st) override {
        const auto it = fds_.find(fd);
        if (it == fds_.end()) return fail(EBADF);
        fill(it->second.inode, st);
        return 0;
    }
    int lstat(const char* path, struct stat* st) override {
        const auto it = names_.find(path);
        if (path == kFolder) {
            fill(-1, st);
            return 0;
        }
        if (it == names_.end()) return fail(ENOENT);
        fill(it->second, st);
        return 0;
    }
    int link(const char* from, const char* to) override {
        step();
        const auto it = names_.find(from);
        if (it == names_.end()) return fail(ENOENT);
        if (names_.count(to)) return fail(EEXIST);
        if (!inFolder(to)) return fail(EXDEV);
        names_[to] = it->second;
        pending_.push_back({DirOp::Set, to, "", it->second});
        return 0;
    }
    int rename(const char* from, const char* to) override {
        step();
        const auto it = names_.find(from);
        if (it == names_.end()) return fail(ENOENT);
        if (!inFolder(to)) return fail(EXDEV);
        const int inode = it->second;
        // Two names of one file: nothing happens.
        if (names_.count(to) && names_[to] == inode) return 0;
        names_.erase(it);
        names_[to] = inode;
        pending_.push_back({DirOp::Rename, to, from, inode});
        return 0;
    }
    int unlink(const char* path) override {
        step();
        if (!names_.erase(path)) return fail(ENOENT);
        pending_.push_back({DirOp::Erase, path, "", -1});
        return 0;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [n, i] : names_) out.push_back(n);
        return out;
    }

private:
    struct Inode {
        std::string data, durable;
    };
    struct DirOp {
        enum Kind { Set, Erase, Rename } kind;
        std::string name, from;
        int inode;
    };
    struct Fd {
        int inode;  // -1: the folder
        bool writable;
        std::size_t pos = 0;
    };

    static bool inFolder(const std::string& p) {
        return p.size() > kFolder.size() + 1 && p.compare(0, kFolder.size() + 1, kFolder + "/") == 0 &&
               p.find('/', kFolder.size() + 1) == std::string::npos;
    }
    static int fail(int err) {
        errno = err;
        return -1;
    }
    void step() {
        if (steps_ == cutAt_) throw PowerCut();
        ++steps_;
    }
    Fd* file(int fd) {
        const auto it = fds_.find(fd);
        return it == fds_.end() || it->second.inode < 0 ? nullptr : &it->second;
    }
    void fill(int inode, struct stat* st) const {
        *st = {};
        st->st_mode = inode < 0 ? S_IFDIR | 0755 : S_IFREG | 0644;
        st->st_ino = ino_t(inode + 2);
        if (inode >= 0) st->st_size = off_t(inodes_.at(inode).data.size());
        st->st_nlink = 1;
    }

    std::map<int, Inode> inodes_;
    int nextInode_ = 0;
    std::map<std::string, int> names_, durableNames_;
    std::vector<DirOp> pending_;
    std::map<int, Fd> fds_;
    int nextFd_ = 3;
    long long steps_ = 0, cutAt_ = -1;
};

// Changes a few entries of the store: the generation counter, some ints, texts of many lengths.
void change(eng::PrefStore& store, int generation, std::mt19937& rng) {
    store.setInt("generation", generation);
    for (int k = 0, n = 1 + int(rng() % 4); k < n; ++k) {
        const std::string key = "key" + std::to_string(rng() % 12);
        if (rng() % 2) store.setInt(key, int(rng()));
        else store.setString(key, std::string(rng() % 3000, char('a' + rng() % 26)) + "\n\t\\");
    }
}

TEST(PowerLoss, ACutAtAnyStepOfACommitOpensTheLastConfirmedOrTheNewGenerationNeverAMix) {
    const bool longForm = std::getenv("TAVERNOLA_LONG") != nullptr;
    const int cuts = longForm ? 20000 : 1500;
    std::mt19937 rng(20261225);
    SimDisk disk;
    Entries confirmed;  // what the last commit that returned ok saved (nothing yet)
    int generation = 0, made = 0, cleanCommits = 0;
    std::map<long long, int> cutSteps;  // how often the power went before each step of a commit
    long long longestCommit = 0;
    {
        // One commit with the power on, to count the steps of the sequence.
        eng::PrefStore first = eng::PrefStore::open(std::make_shared<eng::FilePrefStorage>(kPath, disk), nullptr);
        for (int k = 0; k < 2; ++k) {
            change(first, ++generation, rng);
            const long long before = disk.steps();
            ASSERT_TRUE(first.commit().ok);
            longestCommit = std::max(longestCommit, disk.steps() - before);
        }
        confirmed = first.entries();
    }
    while (made < cuts) {
        eng::PrefStatus status;
        eng::PrefStore store = eng::PrefStore::open(std::make_shared<eng::FilePrefStorage>(kPath, disk), &status);
        ASSERT_TRUE(status.ok) << "after cut " << made << ": " << status.message;
        ASSERT_EQ(status.message, "") << "after cut " << made;
        ASSERT_EQ(store.entries(), confirmed) << "after cut " << made << " the store holds neither generation";
        // Each session makes a few commits; the power goes during one of them, before a step
        // that walks through every step of the sequence in turn.
        for (int commit = 0, n = 1 + int(rng() % 3); commit < n; ++commit) {
            change(store, ++generation, rng);
            const Entries pending = store.entries();
            const bool cut = commit == n - 1;
            const long long at = cut ? made % (longestCommit + 1) : -1;
            disk.cutBefore(at);
            const long long before = disk.steps();
            try {
                const eng::PrefStatus st = store.commit();
                ASSERT_TRUE(st.ok) << st.message;
                confirmed = pending;
                longestCommit = std::max(longestCommit, disk.steps() - before);
                ++cleanCommits;
                disk.cutBefore(-1);
                if (cut) {
                    // The cut came after the last step: the commit is confirmed.
                    disk.loseCache(rng);
                    ++cutSteps[at];
                    ++made;
                }
            } catch (const PowerCut&) {
                disk.loseCache(rng);
                ++cutSteps[at];
                ++made;
                // What the disk holds: the confirmed generation or this one, nothing else.
                eng::PrefStatus after;
                const eng::PrefStore reopened =
                    eng::PrefStore::open(std::make_shared<eng::FilePrefStorage>(kPath, disk), &after);
                ASSERT_TRUE(after.ok) << after.message;
                const Entries got = reopened.entries();
                ASSERT_TRUE(got == confirmed || got == pending) << "cut " << made << " before step " << at << " left a mix";
                // A newer generation on disk is as good as confirmed from now on.
                confirmed = got;
            }
        }
    }
    // Every step of the sequence had its cut, many times over.
    ASSERT_GE(longestCommit, 8);
    for (long long s = 0; s <= longestCommit; ++s) EXPECT_GE(cutSteps[s], cuts / int(longestCommit + 1) / 2) << "step " << s;
    // Leftovers of cut commits never pile up: the temp names at most, beside the two generations.
    for (const std::string& name : disk.names())
        EXPECT_TRUE(name == kPath || name == kPath + ".prev" || name == kPath + ".tmp" || name == kPath + ".prev.tmp") << name;
    std::printf("%d power cuts over %d commits of %lld steps each; %d commits completed\n", made, generation, longestCommit,
                cleanCommits);
}

}  // namespace
