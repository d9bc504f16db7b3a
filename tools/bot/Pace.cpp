/*
 * Measures how slow the play bot may be and still win a level, by playing each combination of
 * level, delay and seed as a separate run. measurePace lists the runs as tasks and inChildren
 * forks a process for each, which plays through winsLevel and playLevel and sends one int back
 * through a pipe. The parent stores results by task index, so the order in which children finish
 * does not matter, and then adds up wins per level and delay.
 */
#include "tools/bot/Pace.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <vector>

#include "tools/bot/PlayBot.h"

namespace bot {

// Sets the saved progress to level - 1 so that the map offers the level. The limit is 30000
// frames, 600 s at 0.02 s a frame; if it runs out before the shift is decided there is no report
// and a default one is returned.
LevelReport playLevel(int level, unsigned long long seed, double delay, const std::string& content) {
    std::vector<std::string> args = {"--seed", std::to_string(seed), "--screen", "LevelSelection-qv", "--pref",
                                     "userLevelAdvance=" + std::to_string(level - 1)};
    if (!content.empty()) args.insert(args.end(), {"--content", content});
    Settings s;
    s.delay = delay;
    Player p(args, s);
    const auto reports = p.playCareer(level, level, 50LL * 600);
    return reports.empty() ? LevelReport{} : reports.front();
}

bool winsLevel(int level, unsigned long long seed, double delay, const std::string& content) {
    return playLevel(level, seed, delay, content).won;
}

int winsOf(int level, int seeds, double delay, const std::string& content) {
    int wins = 0;
    for (int s = 1; s <= seeds; ++s) wins += winsLevel(level, static_cast<unsigned long long>(s), delay, content);
    return wins;
}

// Results come back in index order; jobs must be at least 1, or no child would ever start.
std::vector<int> inChildren(size_t count, int jobs, const std::function<int(size_t)>& fn) {
    std::vector<int> out(count, 0);
    struct Child {
        pid_t pid;
        size_t index;
        int fd;
    };
    std::vector<Child> running;
    size_t next = 0;
    // Empties the buffer before forking, so a child does not inherit pending text and print it
    // again.
    std::fflush(stdout);
    while (next < count || !running.empty()) {
        while (next < count && static_cast<int>(running.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
            const pid_t pid = fork();
            if (pid < 0) throw std::runtime_error("fork failed");
            if (pid == 0) {
                close(fds[0]);
                const int r = fn(next);
                if (write(fds[1], &r, sizeof r) != sizeof r) _exit(1);
                // Leaves without running the exit handlers and static destructors copied from the
                // parent.
                _exit(0);
            }
            // With the parent's write end closed, read meets end of file instead of blocking when
            // a child dies without answering.
            close(fds[1]);
            running.push_back({pid, next, fds[0]});
            ++next;
        }
        int status = 0;
        const pid_t done = wait(&status);
        for (size_t i = 0; i < running.size(); ++i) {
            if (running[i].pid != done) continue;
            int r = 0;
            // A child that sent no whole int yields -1, which measurePace does not count as a win.
            if (read(running[i].fd, &r, sizeof r) != sizeof r) r = -1;
            close(running[i].fd);
            out[running[i].index] = r;
            running.erase(running.begin() + static_cast<long>(i));
            break;
        }
    }
    return out;
}

namespace {

struct Task {
    int level;
    int seed;
    int step;  // delay = step / 10
};

}  // namespace

std::map<int, Pace> measurePace(const PaceOptions& o, const std::function<void(const std::string&)>& progress) {
    // Adding 0.5 rounds to the nearest step, so 3.0 gives 30 whatever the floating-point error.
    const int top = static_cast<int>(o.maxDelay * 10 + 0.5);
    std::vector<Task> tasks;
    for (int l = o.from; l <= o.to; ++l)
        for (int step = 1; step <= top; ++step)
            for (int s = 1; s <= o.seeds; ++s) tasks.push_back({l, s, step});
    const auto won = inChildren(tasks.size(), o.jobs, [&](size_t i) {
        const Task& t = tasks[i];
        return winsLevel(t.level, static_cast<unsigned long long>(t.seed), t.step / 10.0, o.content) ? 1 : 0;
    });
    std::map<int, std::map<int, int>> wins;  // level -> step -> seeds won
    for (size_t i = 0; i < tasks.size(); ++i) wins[tasks[i].level][tasks[i].step] += won[i] == 1;
    std::map<int, Pace> out;
    for (auto& [level, byStep] : wins) {
        Pace p;
        bool failedYet = false;
        std::string line = "level " + std::to_string(level) + " wins by delay:";
        for (auto& [step, w] : byStep) {
            // A strict majority: 3 of 5 seeds, and also 3 of 4.
            const bool ok = 2 * w > o.seeds;
            // The map runs from the quickest delay up, so pace stops growing at the first failed
            // step. Wins of 5, 4, 2, 3 give a pace of 0.2 and a best of 0.4.
            if (ok && !failedYet) p.pace = step / 10.0;
            if (ok) p.best = step / 10.0;
            if (!ok) failedYet = true;
            line += " " + std::to_string(w);
        }
        if (progress) progress(line);
        out[level] = p;
    }
    return out;
}

}  // namespace bot
