// play_bot: the play bot on the command line.
//
//   play_bot [--delay S] [--seed N] [--levels A-B] [--record FILE] [--content DIR]
//       plays career levels A to B (default 1-24) in order from an empty store, one headless run,
//       and prints each level's money, goal, time, customers served and lost, then the total time.
//       --record writes the run as an input script: `tavernola --headless --seed N --input FILE
//       --frames F` (the command is printed) replays it to the same end.
//   play_bot --pace A-B [--seeds K] [--jobs J] [--content DIR]
//       each level's pace: the largest reaction delay, in steps of 0.1 s up to 3.0 s, up to which
//       the bot wins at least 3 of K (5) seeds of the level, started from the career map.
//   play_bot --soak SECONDS [--delay S] [--seed N]
//       freeplay for SECONDS of game time; prints scene objects, log lines and memory as it goes.
//   play_bot --monkey A-B [--frames N] [--jobs J] [--record FILE]
//       the monkey (tools/bot/Monkey.h) with seeds A to B, N frames each (5000): random input on
//       every screen, the game's invariants checked after every frame. A failing seed is printed
//       with the command that replays it; --record (one seed) writes its input script.
// Errors in the arguments: one line on stderr, exit status 2.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/bot/Monkey.h"
#include "tools/bot/Pace.h"
#include "tools/bot/PlayBot.h"

namespace {

[[noreturn]] void usage(const std::string& problem) {
    std::cerr << "play_bot: " << problem << " (see the top of tools/bot/play_bot.cpp)\n";
    std::exit(2);
}

double number(const std::string& flag, const std::string& v, double lo, double hi) {
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    if (v.empty() || *end || !std::isfinite(d) || d < lo || d > hi)
        usage(flag + " wants a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not \"" + v + "\"");
    return d;
}

std::pair<int, int> range(const std::string& flag, const std::string& v) {
    int a = 0, b = 0;
    char extra = 0;
    if (std::sscanf(v.c_str(), "%d-%d%c", &a, &b, &extra) == 2 && a >= 1 && b <= 24 && a <= b) return {a, b};
    if (std::sscanf(v.c_str(), "%d%c", &a, &extra) == 1 && a >= 1 && a <= 24) return {a, a};
    usage(flag + " wants levels A-B between 1 and 24, not \"" + v + "\"");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bot::Settings settings;
    unsigned long long seed = 1;
    std::pair<int, int> levels{1, 24};
    std::string record, content;
    std::optional<std::pair<int, int>> pace;
    int seeds = 5, jobs = 4;
    double soak = 0;
    int earnings = 0;
    std::optional<std::pair<unsigned long long, unsigned long long>> monkey;
    long long monkeyFrames = 5000;
    std::vector<double> delays;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) usage(a + " needs a value");
            return args[++i];
        };
        if (a == "--delay") settings.delay = number(a, value(), 0, 10);
        else if (a == "--seed") seed = static_cast<unsigned long long>(number(a, value(), 0, 1e15));
        else if (a == "--levels") levels = range(a, value());
        else if (a == "--record") record = value();
        else if (a == "--content") content = value();
        else if (a == "--pace") pace = range(a, value());
        else if (a == "--seeds") seeds = static_cast<int>(number(a, value(), 1, 100));
        else if (a == "--jobs") jobs = static_cast<int>(number(a, value(), 1, 64));
        else if (a == "--monkey") {
            const std::string v = value();
            unsigned long long x = 0, y = 0;
            char extra = 0;
            if (std::sscanf(v.c_str(), "%llu-%llu%c", &x, &y, &extra) == 2 && x <= y) monkey = {{x, y}};
            else if (std::sscanf(v.c_str(), "%llu%c", &x, &extra) == 1) monkey = {{x, x}};
            else usage("--monkey wants seeds A-B, not \"" + v + "\"");
        } else if (a == "--frames") monkeyFrames = static_cast<long long>(number(a, value(), 1, 1e9));
        else if (a == "--earnings") earnings = range(a, value()).first;
        else if (a == "--delays") {
            std::string list = value();
            for (size_t at = 0; at <= list.size();) {
                size_t comma = list.find(',', at);
                if (comma == std::string::npos) comma = list.size();
                delays.push_back(number(a, list.substr(at, comma - at), 0, 10));
                at = comma + 1;
            }
        } else if (a == "--soak") soak = number(a, value(), 1, 1e6);
        else if (a == "--help") {
            std::cout << "play_bot [--delay S] [--seed N] [--levels A-B] [--record FILE] [--content DIR]\n"
                         "play_bot --pace A-B [--seeds K] [--jobs J] [--content DIR]\n"
                         "play_bot --soak SECONDS [--delay S] [--seed N]\n";
            return 0;
        } else usage("unknown argument \"" + a + "\"");
    }

    const auto wallStart = std::chrono::steady_clock::now();
    auto wall = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(); };

    if (monkey) {
        const auto [first, last] = *monkey;
        static const char* names[] = {"Start-qv", "Menu-qv", "LevelSelection-qv", "Game-qv", "Shop-qv", "BuyCoinPack-qv"};
        const size_t n = static_cast<size_t>(last - first + 1);
        // Each child answers with the screens it saw (one bit each) and a failure bit.
        const auto answers = bot::inChildren(n, jobs, [&](size_t i) {
            const auto r = bot::runMonkey(first + i, monkeyFrames);
            int bits = r.failure.empty() ? 0 : 1 << 10;
            for (int k = 0; k < 6; ++k) bits |= r.screens.count(names[k]) ? 1 << k : 0;
            return bits;
        });
        int seen = 0, failed = 0;
        for (size_t i = 0; i < n; ++i) {
            if (answers[i] < 0 || (answers[i] & (1 << 10))) {
                ++failed;
                // Again in this process, to say what broke (the run is the same).
                const auto r = bot::runMonkey(first + i, monkeyFrames);
                std::printf("monkey seed %llu FAILED at %s\n  replay: play_bot --monkey %llu --frames %lld --record FILE\n",
                            first + i, r.failure.empty() ? "(the child process died)" : r.failure.c_str(), first + i, r.frames);
            }
            if (answers[i] > 0) seen |= answers[i];
        }
        std::printf("monkey: %zu seeds of %lld frames (a run that quits ends early), %d failed; screens seen:", n, monkeyFrames, failed);
        for (int k = 0; k < 6; ++k)
            if (seen & (1 << k)) std::printf(" %s", names[k]);
        std::printf("\n");
        if (!record.empty() && n == 1) {
            const auto r = bot::runMonkey(first, monkeyFrames);
            std::ofstream(record, std::ios::binary) << r.script;
            std::printf("replay: tavernola --headless --seed %llu --input %s --frames %lld\n", first, record.c_str(), r.frames);
        }
        std::printf("play_bot monkey total time: %.1f s\n", wall());
        return failed ? 1 : 0;
    }
    if (earnings) {
        // The most money the bot holds with a second left, per delay and seed (tuning the goals).
        const int n = static_cast<int>(delays.size()) * seeds;
        const auto peak = bot::inChildren(static_cast<size_t>(n), jobs, [&](size_t i) {
            return bot::playLevel(earnings, i % seeds + 1, delays[i / seeds], content).peakMoney;
        });
        for (size_t d = 0; d < delays.size(); ++d) {
            std::printf("earnings level %d delay %.2f:", earnings, delays[d]);
            for (int s = 0; s < seeds; ++s) std::printf(" %d", peak[d * seeds + s]);
            std::printf("\n");
        }
        return 0;
    }
    if (pace) {
        bot::PaceOptions po;
        po.from = pace->first;
        po.to = pace->second;
        po.seeds = seeds;
        po.jobs = jobs;
        po.content = content;
        const auto table = bot::measurePace(po, [](const std::string& line) { std::cout << line << std::endl; });
        std::cout << "level  pace (s)  largest delay with 3 of " << seeds << " won\n";
        for (const auto& [level, p] : table) std::printf("%5d  %8.1f  %.1f\n", level, p.pace, p.best);
        std::printf("play_bot pace total time: %.1f s\n", wall());
        return 0;
    }

    std::vector<std::string> gameArgs = {"--seed", std::to_string(seed)};
    if (!content.empty()) gameArgs.insert(gameArgs.end(), {"--content", content});
    try {
        bot::Player player(gameArgs, settings);
        if (soak > 0) {
            long firstRss = 0;
            size_t firstObjects = 0;
            player.playFreeplay(soak, std::max(60.0, soak / 20), [&](const bot::Sample& s) {
                if (!firstRss) firstRss = s.rssKb, firstObjects = s.objects;
                std::printf("soak %8.0f s game time: %4zu objects, %8zu log lines, %7ld KiB resident, served %d, lost %d\n",
                            s.gameSeconds, s.objects, s.logLines, s.rssKb, s.served, s.lost);
                std::fflush(stdout);
            });
            std::printf("play_bot soak total time: %.1f s\n", wall());
            return 0;
        }
        const auto reports = player.playCareer(levels.first, levels.second);
        int won = 0;
        double gameTime = 0;
        for (const auto& r : reports) {
            std::printf("level %2d: %s, money $%d of goal $%d, %.1f s used, %d served, %d lost\n", r.level,
                        r.won ? "won " : "LOST", r.money, r.goal, r.timeUsed, r.served, r.lost);
            won += r.won;
            gameTime += r.timeUsed;
        }
        const int wanted = levels.second - levels.first + 1;
        std::printf("career: %d of %d levels won at a reaction delay of %.2f s, seed %llu, %lld frames\n", won, wanted,
                    settings.delay, seed, player.frame());
        if (!record.empty()) {
            std::ofstream out(record, std::ios::binary);
            out << player.script();
            if (!out) {
                std::cerr << "play_bot: cannot write " << record << "\n";
                return 2;
            }
            std::string cmd = "tavernola --headless";
            for (const auto& a : player.gameArgs()) cmd += " " + a;
            std::printf("replay: %s --input %s --frames %lld\n", cmd.c_str(), record.c_str(), player.frame());
        }
        std::printf("play_bot career total time: %.2f s\n", wall());
        return won == wanted ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "play_bot: " << e.what() << "\n";
        return 2;
    }
}
