// The command line, run as a user runs it: the binary with its arguments, on the suite's own
// test screen (tests/content).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "engine/core/Format.h"
#include "engine/prefs/PrefStore.h"
#include "nlohmann/json.hpp"
#include "tests/support/TestSupport.h"

using testing_support::readFile;
using testing_support::runTavernola;
using testing_support::writeFile;

namespace {
// Each test builds an argument list, usually from base(), runs the binary on it and then checks
// the exit status, the two output streams and the files written. SetUp gives every test its own
// temporary folder, so scripts, logs, dumps and stores of one test cannot reach another.
struct Run : ::testing::Test {
    std::string dir;
    void SetUp() override { dir = testing_support::makeTempDir("tav-runner"); }
    void TearDown() override {
        // The error_code overload reports failure without throwing, so a folder that cannot be
        // removed does not fail a test that is already over.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Returns a fresh vector that tests extend at the end. An option given again after these, such
    // as a second --screen, is expected to be the one that counts.
    std::vector<std::string> base() const {
        return {"--headless", "--content", TEST_CONTENT_DIR, "--screen", "Test", "--frames", "60"};
    }
};
}  // namespace

TEST_F(Run, ScriptedTapOnAColliderShowsInTheLogAndTheDumpListsTheScene) {
    writeFile(dir + "/in.txt",
              "# tap the button twice, once by world point and once by name, then a tap that misses\n"
              "10 tap w 2 1\n"
              "20 tap @Button\n"
              "30 tap 5 5\n"
              "40 touch 1 began @Button\n"
              "41 touch 1 ended @Button\n");
    auto args = base();
    // The two preference options differ in type: coins must come back from the dump as the number
    // 5, mode as the string "FREE".
    args.insert(args.end(), {"--input", dir + "/in.txt", "--log", dir + "/log.txt", "--dump", dir + "/dump.json",
                          "--pref", "coins=5", "--pref-text", "mode=FREE"});
    auto r = runTavernola(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole log is compared, so the tap at 5 5 must leave no line. A tap scripted for frame 10
    // is logged at 11, and the touch that spans 40 and 41 at 41. The last line comes at frame 50
    // because 50 frames of 0.02 s make one second.
    EXPECT_EQ(readFile(dir + "/log.txt"), "11\tButton tapped\n21\tButton tapped\n41\tButton tapped\n50\tone second\n");

    const auto d = nlohmann::ordered_json::parse(readFile(dir + "/dump.json"));
    EXPECT_EQ(d["frame"], 60);
    EXPECT_EQ(d["screen"], "Test");
    // Comparing the dumped text also pins how the number is written: 60 frames of 0.02 s must read
    // 1.2, with no rounding tail such as 1.2000000000000002. In the same way, the vectors below
    // must hold 2 and not 2.0.
    EXPECT_EQ(d["time"].dump(), "1.2");
    EXPECT_EQ(d["prefs"]["coins"], 5);
    EXPECT_EQ(d["prefs"]["mode"], "FREE");
    EXPECT_TRUE(d["statics"].contains("MainGameController.totalMoneyMade"));  // shared statics, by class
    // Objects are picked by position, so these checks depend on the order of the objects in the
    // Test screen. Adding or moving one there shifts the indices used from here on.
    const auto& button = d["objects"][1];
    EXPECT_EQ(button["name"], "Button");
    EXPECT_EQ(button["tag"], "button");
    EXPECT_EQ(button["localScale"].dump(), "[2,1,1]");
    EXPECT_EQ(button["renderer"]["material"], "red");
    EXPECT_EQ(button["collider"]["enabled"], true);
    EXPECT_EQ(button["audio"]["clip"], "beep");
    EXPECT_EQ(button["components"][0]["type"], "TapBinding");
    // A reference to another object is dumped as that object's id, so it is compared with the id
    // of the entry it should point to instead of a fixed number.
    EXPECT_EQ(button["components"][0]["fields"]["target"], d["objects"][2]["id"]);
    EXPECT_EQ(button["components"][0]["fields"]["textArg"], "Button tapped");
    const auto& status = d["objects"][4];
    EXPECT_EQ(status["name"], "Status");
    EXPECT_EQ(status["parent"], d["objects"][3]["id"]);
    EXPECT_EQ(status["position"].dump(), "[-3,1,0]");
    EXPECT_EQ(status["text"], "ready");
    EXPECT_EQ(d["objects"][5]["activeInHierarchy"], false);
}

TEST_F(Run, SameArgumentsGiveByteIdenticalLogAndDump) {
    // The drag runs in 5 moves from world point -3 1, where the Status object stands, to 2 1, the
    // point that hits the button in the test above.
    writeFile(dir + "/in.txt", "3 drag w -3 1 w 2 1 5\n12 tap @Button\n");
    std::string logs[2], dumps[2];
    for (int i = 0; i < 2; ++i) {
        auto args = base();
        // Both runs get the same script and seed; only the output paths differ, so that the second
        // run does not overwrite what the first one wrote.
        args.insert(args.end(), {"--input", dir + "/in.txt", "--seed", "7", "--log", dir + "/l" + std::to_string(i),
                              "--dump", dir + "/d" + std::to_string(i)});
        ASSERT_EQ(runTavernola(args).status, 0);
        logs[i] = readFile(dir + "/l" + std::to_string(i));
        dumps[i] = readFile(dir + "/d" + std::to_string(i));
    }
    // Two empty logs would compare equal and prove nothing, so the script has to have produced
    // some output.
    EXPECT_FALSE(logs[0].empty());
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST_F(Run, BadArgumentsAndFilesGiveOneLineAndStatusTwo) {
    // The first line is valid and the second is not, so the expected ":2:" shows that the message
    // names the line at fault and not just the file.
    writeFile(dir + "/bad-input.txt", "5 tap 1 2\n6 wiggle 3 4\n");
    writeFile(dir + "/bad-point.txt", "5 drag 1 2 3\n");
    writeFile(dir + "/long-drag.txt", "5 drag 1 2 3 4 100000\n");
    // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would hang
    // the run, and the test with it.
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    {
        // A store as full of keys as it may be: a value given on the command line is refused, not lost.
        eng::PrefStore full = eng::PrefStore::open(dir + "/full.txt", nullptr);
        // Keys k0 to k4095 fill the store, so the extra and more keys in the cases below would
        // each be number 4097.
        for (int i = 0; i < 4096; ++i) full.setInt("k" + std::to_string(i), i);
        ASSERT_TRUE(full.commit().ok);
    }
    // The message is only a part of the expected error line, which lets a case leave out text
    // around it such as the temporary folder's path. Several cases sit just past a limit: 8193
    // pixels against 8192, or a text of 4097 bytes against 4096.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--bogus"}, "unknown argument \"--bogus\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "--frames expects a count"},
        {{"--dt", "0"}, "--dt expects seconds above 0"},
        {{"--dt", "nan"}, "--dt expects seconds above 0"},
        {{"--size", "1280"}, "--size expects WxH"},
        {{"--size", "8193x720"}, "--size expects WxH in pixels (16 to 8192)"},
        {{"--prefs", dir + "/full.txt", "--pref", "extra=1"}, "--pref: extra not stored: too many keys"},
        {{"--prefs", dir + "/full.txt", "--pref-text", "more=x"}, "--pref-text: more not stored: too many keys"},
        {{"--seed", "x1"}, "--seed expects a whole number"},
        {{"--pref", "coins"}, "--pref expects KEY=VALUE"},
        {{"--pref", "coins=99999999999"}, "--pref expects KEY=INT (32-bit)"},
        {{"--screen", "Nowhere"}, "screen \"Nowhere\": no file screens/Nowhere.json"},
        {{"--screen", "../../etc/passwd"}, "not a valid screen name"},
        {{"--content", "/nonexistent-folder"}, "/nonexistent-folder: no such content folder"},
        {{"--input", "/nonexistent-file"}, "/nonexistent-file: cannot be read"},
        {{"--input", dir + "/bad-input.txt"}, "bad-input.txt:2: unknown command \"wiggle\""},
        {{"--input", dir + "/bad-point.txt"}, "bad-point.txt:1: expected a point"},
        {{"--log", dir + "/no/such/dir/log"}, "cannot be written"},
        // Input scripts: a drag's moves are limited; only regular files are read, and a FIFO or
        // a device never blocks the game or fills its memory.
        {{"--input", dir + "/long-drag.txt"}, "long-drag.txt:1: expected drag P1 P2 N with N from 1 to 3000"},
        {{"--input", "/dev/zero"}, "/dev/zero: not a regular file"},
        {{"--input", dir + "/fifo"}, "fifo: not a regular file"},
        {{"--input", dir}, ": is a folder, not a file"},
        // Every option refuses an empty value alike.
        {{"--content", ""}, "--content needs a value"},
        {{"--input", ""}, "--input needs a value"},
        {{"--log", ""}, "--log needs a value"},
        {{"--dump", ""}, "--dump needs a value"},
        {{"--prefs", ""}, "--prefs needs a value"},
        {{"--screen", ""}, "--screen needs a value"},
        // What the store would not keep is refused with a line, not dropped.
        {{"--pref-text", "note=" + std::string(4097, 'x')}, "--pref-text: the text of \"note\" is longer than 4096 bytes"},
        {{"--pref", std::string(257, 'k') + "=1"}, "--pref: key \"kkkk"},
        {{"--pref-text", "note=caf\xe9"}, "--pref-text: the text of \"note\" is not valid UTF-8"},
        // Writes that fail end the run with a line, never a silent success.
        {{"--log", "/dev/full"}, "/dev/full: cannot be written"},
        {{"--dump", "/dev/full"}, "/dev/full: cannot be written"},
        {{"--prefs", dir + "/missing/prefs.txt", "--pref", "coins=1"}, "prefs: cannot create " + dir + "/missing/prefs.txt.tmp"},
        // The store refuses what it did not write, and a FIFO never blocks it.
        {{"--prefs", dir + "/fifo"}, "prefs: " + dir + "/fifo is not a regular file, not a preferences file; left alone"},
        {{"--prefs", dir}, "is a folder, not a preferences file; left alone"},
        // Outside text in messages stays on one line and is cut short.
        {{"--screen", "Bad\nName"}, "screen \"Bad\\nName\": no file screens/Bad\\nName.json"},
        {{"--screen", std::string(100000, 'x')}, "screen \"" + std::string(64, 'x') + "\"...: not a valid screen name"},
        // --name=value checks its value as --name value does.
        {{"--frames=-1"}, "--frames expects a count"},
        {{"--screen="}, "--screen needs a value"},
        {{"--pref=coins"}, "--pref expects KEY=VALUE"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--bogus=1"}, "unknown argument \"--bogus\""},
    };
    for (const auto& c : cases) {
        auto args = base();
        // The case's arguments must come last: a bare --frames lacks a value only because nothing
        // follows it.
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = runTavernola(args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Exactly one newline means one complete line. This is what catches the screen name with a
        // line break in it, which has to be printed as a backslash and an n.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The bound holds even for the screen name of 100000 characters, which is cut to 64.
        // Messages that quote a path include the temporary folder, so its length counts too. The
        // failure text is trimmed so that a broken case does not flood the report.
        EXPECT_LT(r.err.size(), 400u) << r.err.substr(0, 400);
    }
    auto help = runTavernola({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    // The keys a player meets in the window.
    for (const char* key : {"P or Escape", "R restarts", "M mutes", "F11"}) EXPECT_NE(help.out.find(key), std::string::npos) << key;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that leaves the version text open.
    EXPECT_EQ(runTavernola({"--version"}).out.rfind("tavernola ", 0), 0u);
}

TEST_F(Run, OptionsTakeTheirValueAfterAnEqualsSignToo) {
    writeFile(dir + "/in.txt", "10 tap @Button\n");
    const std::vector<std::string> spaced = {"--headless", "--content", TEST_CONTENT_DIR, "--screen", "Test", "--frames", "60",
                                             "--seed", "5", "--input", dir + "/in.txt", "--pref", "coins=5", "--dump", dir + "/a.json"};
    // The content option is joined by the compiler, which works only while TEST_CONTENT_DIR is a
    // string literal. In --pref=coins=5 the first equals sign ends the option's name, and the
    // rest, coins=5, is the value.
    const std::vector<std::string> joined = {"--headless", "--content=" TEST_CONTENT_DIR, "--screen=Test", "--frames=60",
                                             "--seed=5", "--input=" + dir + "/in.txt", "--pref=coins=5", "--dump=" + dir + "/b.json"};
    const auto a = runTavernola(spaced), b = runTavernola(joined);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    // No --log is given, so standard output carries the log, and this compares what happened in
    // the two runs.
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(readFile(dir + "/a.json"), readFile(dir + "/b.json"));
    // Equal dumps would also result if both spellings lost the preference, so its value is checked
    // once by itself.
    EXPECT_EQ(nlohmann::json::parse(readFile(dir + "/b.json"))["prefs"]["coins"], 5);
}

TEST_F(Run, HeadlessPrintsTheLogOnStdoutUnlessALogFileIsGiven) {
    writeFile(dir + "/in.txt", "10 tap @Button\n");
    auto args = base();
    args.insert(args.end(), {"--input", dir + "/in.txt"});
    const auto printed = runTavernola(args);
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out, "11\tButton tapped\n50\tone second\n");
    // The same list is extended, so the second run differs from the first only by the log file.
    args.insert(args.end(), {"--log", dir + "/log.txt"});
    const auto logged = runTavernola(args);
    ASSERT_EQ(logged.status, 0) << logged.err;
    EXPECT_EQ(logged.out, "");
    // The log must have the same bytes wherever it goes, and the line above makes sure it is not
    // written to both places.
    EXPECT_EQ(readFile(dir + "/log.txt"), printed.out);
}

TEST_F(Run, AContentFolderWithoutSettingsSaysTheFileIsMissing) {
    // A copy of the test content without its settings (the start screen is named there).
    std::filesystem::copy(TEST_CONTENT_DIR, dir + "/content", std::filesystem::copy_options::recursive);
    // Everything else in the copy stays in place, so the settings file is the only thing the run
    // can find missing.
    std::filesystem::remove(dir + "/content/settings.json");
    // The arguments are written out because base() would name the intact content folder and a
    // screen.
    const auto r = runTavernola({"--headless", "--content", dir + "/content", "--frames", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(dir + "/content/settings.json is missing"), std::string::npos) << r.err;
    // Naming the screen does not help: the game's settings (the ad services' keys) are required.
    const auto named = runTavernola({"--headless", "--content", dir + "/content", "--screen", "Test", "--frames", "1"});
    EXPECT_EQ(named.status, 2);
    EXPECT_NE(named.err.find(dir + "/content/settings.json is missing"), std::string::npos) << named.err;
}

TEST_F(Run, TextsOfASavedStoreThatAreNotUtf8AreDumpedNotFatal) {
    // The store keeps any bytes but NUL; the dump, which is JSON, shows them as U+FFFD.
    const std::string prefs = dir + "/prefs.txt";
    eng::PrefStore store = eng::PrefStore::open(prefs, nullptr);
    // The byte E9 opens a three-byte UTF-8 sequence that never continues. The command line refuses
    // such a text, as the cases above show, so it is put in through the store itself.
    store.setString("note", "caf\xe9");
    // The commit has to succeed before the run, since the binary is a separate process and sees
    // only what is in the file.
    ASSERT_TRUE(store.commit().ok);
    auto args = base();
    args.insert(args.end(), {"--prefs", prefs, "--dump", dir + "/d.json"});
    const auto r = runTavernola(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // The one bad byte becomes one replacement character, EF BF BD, and the letters before it are
    // kept.
    EXPECT_EQ(nlohmann::json::parse(readFile(dir + "/d.json"))["prefs"]["note"], "caf\xef\xbf\xbd");
}

TEST_F(Run, PreferencesFilePersistsBetweenRuns) {
    const std::string prefs = dir + "/prefs.txt";
    auto args = base();
    args.insert(args.end(), {"--prefs", prefs, "--pref", "PlayerMoney=250"});
    ASSERT_EQ(runTavernola(args).status, 0);
    auto again = base();
    // This run gets no --pref, so the 250 in its dump can come only from the file the first run
    // saved.
    again.insert(again.end(), {"--prefs", prefs, "--dump", dir + "/d.json"});
    ASSERT_EQ(runTavernola(again).status, 0);
    EXPECT_EQ(nlohmann::json::parse(readFile(dir + "/d.json"))["prefs"]["PlayerMoney"], 250);
}
