// `cmake --install` of this build: the program, its data, the menu entry and the icon in their
// usual places; the installed program, started from elsewhere, finds its data beside its own
// folder, draws with its pictures and keeps its save under $XDG_DATA_HOME/tavernola.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs a program with extra environment entries and its output in `log`; the exit status.
int run(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& log, const std::string& cwd) {
    std::vector<std::string> envCopy = env;
    for (char** e = environ; *e; ++e) envCopy.emplace_back(*e);
    std::vector<char*> envp, argv;
    for (auto& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argsCopy = args;
    for (auto& a : argsCopy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Install, InstalledGameFindsItsDataAndKeepsItsSaveInTheUsersFolder) {
    const std::string dir = testing_support::makeTempDir("install");
    const std::string prefix = dir + "/prefix", log = dir + "/log.txt";
    ASSERT_EQ(run({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", prefix}, {}, log, dir), 0) << testing_support::readFile(log);
    for (const char* f : {"bin/tavernola", "share/tavernola/content/settings.json", "share/tavernola/content/screens/Game-qv.json",
                          "share/tavernola/art/atlas.txt", "share/tavernola/sfx/shift-win.ogg",
                          "share/tavernola/fonts/Comfortaa-Bold.ttf", "share/applications/org.tavernola.Tavernola.desktop",
                          "share/icons/hicolor/256x256/apps/org.tavernola.Tavernola.png",
                          "share/icons/hicolor/scalable/apps/org.tavernola.Tavernola.svg", "share/tavernola/icon.png",
                          "share/metainfo/org.tavernola.Tavernola.metainfo.xml", "share/man/man6/tavernola.6",
                          "share/doc/tavernola/LICENSE", "share/tavernola/fonts/Comfortaa.copyright"})
        EXPECT_TRUE(fs::is_regular_file(prefix + "/" + f)) << f;
    const std::string desktop = testing_support::readFile(prefix + "/share/applications/org.tavernola.Tavernola.desktop");
    EXPECT_NE(desktop.find("Exec=tavernola"), std::string::npos);
    EXPECT_NE(desktop.find("Icon=org.tavernola.Tavernola"), std::string::npos);
    EXPECT_NE(desktop.find("StartupWMClass=tavernola"), std::string::npos);
    // Every hicolor size, each a square picture of that size.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string s = std::to_string(size);
        int w = 0, h = 0, n = 0;
        EXPECT_TRUE(stbi_info((prefix + "/share/icons/hicolor/" + s + "x" + s + "/apps/org.tavernola.Tavernola.png").c_str(), &w, &h, &n)) << s;
        EXPECT_EQ(w, size);
        EXPECT_EQ(h, size);
    }

    // Started from an unrelated folder, with the build tree out of reach of its search.
    const std::string elsewhere = dir + "/elsewhere", shot = dir + "/shot.png";
    fs::create_directories(elsewhere);
    const int status = run({prefix + "/bin/tavernola", "--screen", "Game-qv", "--frames", "5", "--pref", "PlayerMoney=7",
                            "--screenshot", shot},
                           {"XDG_DATA_HOME=" + dir + "/xdg"}, log, elsewhere);
    const std::string out = testing_support::readFile(log);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("Missing picture"), std::string::npos) << out;
    EXPECT_EQ(out.find("No window icon"), std::string::npos) << out;
    EXPECT_TRUE(fs::is_regular_file(shot));
    EXPECT_NE(testing_support::readFile(dir + "/xdg/tavernola/prefs.txt").find("PlayerMoney"), std::string::npos)
        << "the save is in $XDG_DATA_HOME/tavernola";
    fs::remove_all(dir);
}
