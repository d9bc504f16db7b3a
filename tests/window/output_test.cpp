// What a window run writes when the disk will not take it: a screenshot that cannot be written
// whole is an error with one line, and no cut picture is left behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> files(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(WindowOutput, AScreenshotThatCannotBeWrittenIsAnErrorAndLeavesNoCutPicture) {
    const std::string dir = testing_support::makeTempDir("window-output");
    const std::string store = testing_support::makeTempDir("window-output-prefs");
    const auto run = [&](const std::string& shot) {
        return testing_support::runTavernola({"--prefs", store + "/prefs.txt", "--frames", "3", "--screen", "Menu-qv", "--screenshot", shot});
    };
    // A device that is always full.
    testing_support::ProcessResult r = run("/dev/full");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("/dev/full: cannot be written"), std::string::npos) << r.err;

    // A disk that fills up half-way through the picture (a file size limit, which the game
    // inherits): the old picture stays as it was.
    const std::string shot = dir + "/shot.png";
    testing_support::writeFile(shot, "the previous picture");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    rlimit small = saved;
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    r = run(shot);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(shot + ": cannot be written"), std::string::npos) << r.err;
    EXPECT_EQ(files(dir), std::vector<std::string>{"shot.png"});
    EXPECT_EQ(testing_support::readFile(shot), "the previous picture");

    // With room, the picture replaces the old one.
    r = run(shot);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testing_support::readFile(shot).substr(1, 3), "PNG");
    EXPECT_EQ(files(dir), std::vector<std::string>{"shot.png"});
    fs::remove_all(dir);
    fs::remove_all(store);
}

TEST(WindowOutput, ClosingWithAChangeThatCouldNotBeSavedSaysSoAndFails) {
    // The save's folder does not exist, so no commit can succeed: the run used to end with 0.
    const std::string dir = testing_support::makeTempDir("window-unsaved");
    const testing_support::ProcessResult r = testing_support::runTavernola(
        {"--prefs", dir + "/gone/prefs.txt", "--pref", "PlayerMoney=250", "--frames", "20", "--screen", "Menu-qv"});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("not saved: "), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Saving preferences failed"), std::string::npos) << r.out;
    fs::remove_all(dir);
}

}  // namespace
