// What the ad tests share. Scenarios run the game binary on the ads test screens (tests/content-ads,
// copied over the game's content) with scripted taps, and read back its log and final dump.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "app/Session.h"
#include "engine/services/Services.h"
#include "game/Game.h"
#include "game/ads/AdSettings.h"
#include "tests/game/GameTestSupport.h"

namespace ads_test {

using game_test::Json;
using game_test::Outcome;
namespace fs = std::filesystem;

inline const std::string kAdsScreens = std::string(TEST_CONTENT_DIR) + "/../content-ads/screens";

inline Json gameSettings() { return Json::parse(testing_support::readFile(game_test::contentDir() + "/settings.json")); }
inline std::string setting(const char* key) { return gameSettings()[key].get<std::string>(); }

// The game's content with the ads test screens added (a screen the game has already is kept) and
// some settings replaced.
inline std::string adsContent(const std::map<std::string, std::string>& settings = {}) {
    const std::string dir = testing_support::makeTempDir("ads-content");
    fs::copy(game_test::contentDir(), dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy(kAdsScreens, dir + "/screens", fs::copy_options::recursive | fs::copy_options::skip_existing);
    Json s = gameSettings();
    for (const auto& [k, v] : settings) s[k] = v;
    testing_support::writeFile(dir + "/settings.json", s.dump(1));
    return dir;
}

// Runs the binary on `screen` ("" = the start screen of the settings) with `script` as input.
inline Outcome runAds(const std::string& content, const std::string& screen, long long frames, const std::string& script,
                      const std::vector<std::string>& extra = {}) {
    const std::string dir = testing_support::makeTempDir("ads-run");
    std::vector<std::string> args = {"--headless", "--content", content, "--frames", std::to_string(frames),
                                     "--log", dir + "/log.txt", "--dump", dir + "/dump.json",
                                     "--input", testing_support::writeFile(dir + "/input.txt", script)};
    if (!screen.empty()) args.insert(args.end(), {"--screen", screen});
    args.insert(args.end(), extra.begin(), extra.end());
    const auto p = testing_support::runTavernola(args);
    Outcome o;
    o.status = p.status;
    o.err = p.err;
    std::istringstream log(testing_support::readFile(dir + "/log.txt"));
    for (std::string line; std::getline(log, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) o.log.push_back({std::stoll(line.substr(0, tab)), line.substr(tab + 1)});
    }
    const std::string dump = testing_support::readFile(dir + "/dump.json");
    if (!dump.empty()) o.dump = Json::parse(dump);
    fs::remove_all(dir);
    return o;
}

inline std::vector<std::string> texts(const Outcome& o) {
    std::vector<std::string> out;
    for (const auto& l : o.log) out.push_back(l.text);
    return out;
}

// True when `want` appear in the log in this order (other lines may come between).
inline ::testing::AssertionResult inOrder(const Outcome& o, const std::vector<std::string>& want) {
    size_t at = 0;
    for (const auto& l : o.log)
        if (at < want.size() && l.text == want[at]) ++at;
    if (at == want.size()) return ::testing::AssertionSuccess();
    std::string log;
    for (const auto& t : texts(o)) log += "\n  " + t;
    return ::testing::AssertionFailure() << "missing \"" << want[at] << "\" (in order) in the log:" << log;
}

inline int exactly(const Outcome& o, const std::string& text) {
    const auto t = texts(o);
    return static_cast<int>(std::count(t.begin(), t.end(), text));
}

inline bool hasAdCard(const Outcome& o) { return !o.named("AdCard").empty(); }

inline const std::string kRequestI = "Ad service A: requesting an ad for the InterstitialScene placement";
inline const std::string kSuccessI = "Ad service A: the InterstitialScene request succeeded";
inline const std::string kShowI = "Ad service A: showing the InterstitialScene placement";
inline const std::string kRequestR = "Ad service A: requesting an ad for the RewardedScene placement";
inline const std::string kInitOk = "Tavernola house ads Initialized Successfully.";
inline const std::string kSwitched = " (switched on for tests)";

}  // namespace ads_test
