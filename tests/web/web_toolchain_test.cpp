// The whole game on the browser's toolchain: the headless runner built as WebAssembly and run
// under node must leave the same log and dump, byte for byte, as the native runner given the
// same arguments and input. ctest builds the WebAssembly runner first (the web_headless_runner
// test); skipped, saying why, where the build has the web check off or the toolchain is missing.
#include <filesystem>
#include <set>

#include "tests/game/kitchen_scenario.h"

namespace kitchen_test {
namespace {

struct Files {
    int status = -1;
    std::string err, log, dump, prefs;
};

// Runs `runner` (the native binary, or node with the wasm build) in an emptied folder `dir` and
// reads what it left behind. "{dir}" in an argument stands for that folder.
[[maybe_unused]] Files runWith(const std::vector<std::string>& runner, const std::vector<std::string>& args, const std::string& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::vector<std::string> argv = runner;
    for (std::string a : args) {
        if (auto at = a.find("{dir}"); at != std::string::npos) a.replace(at, 5, dir);
        argv.push_back(a);
    }
    argv.insert(argv.end(), {"--log", dir + "/log.txt", "--dump", dir + "/dump.json"});
    const auto p = testing_support::runProgram(argv);
    return {p.status, p.err, testing_support::readFile(dir + "/log.txt"), testing_support::readFile(dir + "/dump.json"),
            testing_support::readFile(dir + "/prefs.txt")};
}

// Both runners on the same arguments; returns the native run after comparing the two.
Files expectSameOnBoth(const std::vector<std::string>& args, const std::string& what) {
    const std::string dir = testing_support::makeTempDir("web-toolchain");
#ifdef TAVERNOLA_WASM_JS
    const Files native = runWith({TAVERNOLA_BINARY}, args, dir);
    const Files wasm = runWith({NODE_BINARY, "--no-experimental-fetch", TAVERNOLA_WASM_JS}, args, dir);
    EXPECT_EQ(native.status, wasm.status) << what << ": " << wasm.err;
    EXPECT_EQ(native.err, wasm.err) << what;
    // Whole texts compared: a difference anywhere (a number text, a random draw, an order of
    // calls) shows as the first differing line.
    EXPECT_EQ(native.log, wasm.log) << what;
    EXPECT_EQ(native.dump, wasm.dump) << what;
    EXPECT_EQ(native.prefs, wasm.prefs) << what;
#else
    const Files native{};
    (void)args;
    (void)what;
#endif
    std::filesystem::remove_all(dir);
    return native;
}

class WebToolchain : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef TAVERNOLA_WEB_SKIP
        GTEST_SKIP() << TAVERNOLA_WEB_SKIP;
#elif defined(TAVERNOLA_WASM_JS)
        if (!std::filesystem::is_regular_file(TAVERNOLA_WASM_JS))
            GTEST_SKIP() << TAVERNOLA_WASM_JS << " is not built (ctest builds it in its web_headless_runner test)";
#endif
    }
};

// A served shift: every order the planner can fit in 3000 frames, with payments, side requests,
// the grill and the coffee machine; the log must show the money made.
TEST_F(WebToolchain, ServedShiftGivesTheSameLogAndDump) {
    const long long frames = 3000;
    const Kitchen k = planServedShift(frames);
    const std::string dir = testing_support::makeTempDir("web-toolchain-input");
    const std::string input = testing_support::writeFile(dir + "/input.txt", k.script.text);
    const Files native = expectSameOnBoth({"--headless", "--screen", "Game-qv", "--content", contentDir(), "--seed", "3",
                                           "--frames", std::to_string(frames), "--input", input},
                                          "served shift");
    std::filesystem::remove_all(dir);
    EXPECT_EQ(native.status, 0);
    EXPECT_NE(native.log.find("FinalMoney: "), std::string::npos);
    EXPECT_NE(native.log.find("Order is correct."), std::string::npos);
}

// Other seeds, frame times, sizes and saved preferences, and a run that stops on an error.
TEST_F(WebToolchain, RunsAndErrorsGiveTheSameOutput) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {"3000 idle frames, seed 1", {"--headless", "--content", contentDir(), "--frames", "3000"}, 0},
        {"seed 11, long frames, phone size",
         {"--headless", "--content", contentDir(), "--seed", "11", "--dt", "0.05", "--frames", "2000", "--size", "2532x1170"},
         0},
        {"preferences set and saved",
         {"--headless", "--content", contentDir(), "--frames", "500", "--prefs", "{dir}/prefs.txt", "--pref", "coins=120",
          "--pref-text", "name=Zoë"},
         0},
        {"an unknown screen", {"--headless", "--content", contentDir(), "--screen", "Nowhere"}, 2},
        {"a bad argument", {"--headless", "--frames", "many"}, 2},
    };
    for (const auto& c : cases) {
        const Files native = expectSameOnBoth(c.args, c.what);
        EXPECT_EQ(native.status, c.status) << c.what << ": " << native.err;
    }
}

}  // namespace
}  // namespace kitchen_test
