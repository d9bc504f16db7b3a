/*
 * Feeds random gestures to a headless session and holds the game's state after every frame against
 * its state before it. runMonkey starts a new gesture on about one frame in eight and queues its
 * script lines in the Feeder; it then applies what is due, runs one frame, takes a State with read
 * and passes it with the previous one to check. The first broken rule, an exception from the frame
 * or a request to quit ends the run. Every random choice comes from one generator seeded from the
 * run's seed, so a run can be repeated.
 */
#include "tools/bot/Monkey.h"

#include <climits>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>

#include "app/Session.h"
#include "game/Game.h"
#include "tools/bot/Screen.h"

namespace bot {

namespace {

// check compares the engine's current screen with these names exactly, so a screen that is added
// or renamed has to be entered here or the run fails on reaching it.
const std::set<std::string> kScreens = {"Start-qv", "Menu-qv", "LevelSelection-qv", "Game-qv", "Shop-qv", "BuyCoinPack-qv", "Settings-qv"};

// What the invariants look at, after a frame.
struct State {
    std::string screen;
    int coins = 0;
    int progress = 0;
    int prize = 0;
    bool finished = false;
    std::map<int, int> bought;        // shop item -> its key's value, for every key present
    std::map<int, int> prices;        // shop item -> price, on the shop screen
    std::set<int> packs;              // coins a pack gives, on the coin-pack screen
    int cameras = 0;
};

// Takes the snapshot from three sources: saved preferences, the controller's shared value and the
// components of the live scene. The prices and packs are therefore empty on a screen that has no
// such components.
State read(eng::Engine& e, const Screen& s) {
    State st;
    st.screen = e.currentScreen();
    eng::PrefStore& p = e.prefs();
    st.coins = p.getInt("PlayerMoney", 0);
    st.progress = p.getInt("userLevelAdvance", 0);
    st.prize = p.getInt("careerPrize", 0);
    st.finished = as(s.shared("MainGameController.gameIsFinished"), false);
    // Items 1 to 8 are looked up. An item without a key gets no entry at all, which is why check
    // asks count before it calls at.
    for (int n = 1; n <= 8; ++n) {
        const std::string key = "shopItem-" + std::to_string(n);
        if (p.hasKey(key)) st.bought[n] = p.getInt(key, 0);
    }
    for (GameObject* o : e.scene().objects()) {
        // A camera that is present but inactive, or under an inactive parent, is not counted.
        if (o->camera() && o->activeInHierarchy()) ++st.cameras;
        if (const eng::Component* c = s.component(*o, "ShopItemProperties"))
            st.prices[as(s.field(*c, "itemIndex"), 0)] = as(s.field(*c, "itemPrice"), 0);
        if (const eng::Component* c = s.component(*o, "CoinpackProperties")) st.packs.insert(as(s.field(*c, "itemValue"), 0));
    }
    return st;
}

// What is wrong in going from `a` to `b` in one frame ("" when nothing is).
std::string check(const State& a, const State& b) {
    // The order matters: the screen, the camera and the sign of the coins are settled first, and
    // the money rule at the end can then assume a sound state. The first rule broken is the one
    // reported.
    std::ostringstream why;
    if (!kScreens.count(b.screen)) return "the live screen is \"" + b.screen + "\"";
    if (b.cameras != 1) return "the screen " + b.screen + " has " + std::to_string(b.cameras) + " main cameras";
    if (b.coins < 0) return "the coins went negative: " + std::to_string(b.coins);
    // The value 1 means bought. Both a missing key and any other value count as no longer bought.
    for (const auto& [n, v] : a.bought)
        if (v == 1 && (!b.bought.count(n) || b.bought.at(n) != 1)) return "shop item " + std::to_string(n) + " was bought and is no longer";
    if (b.progress < a.progress) return "progress shrank from " + std::to_string(a.progress) + " to " + std::to_string(b.progress);
    if (b.progress < 0 || b.progress > 24) return "progress out of range: " + std::to_string(b.progress);
    // The frame ran on the screen that was live before it (a load takes effect at its end).
    const std::string& on = a.screen;
    // True just for the frame in which the finished flag turns on, so a prize or a step of
    // progress in a later frame of the same shift is a failure.
    const bool won = on == "Game-qv" && b.finished && !a.finished;
    if (b.progress > a.progress && (b.progress != a.progress + 1 || !won))
        return "progress went from " + std::to_string(a.progress) + " to " + std::to_string(b.progress) + " on " + on;
    std::vector<int> newlyBought;
    for (const auto& [n, v] : b.bought)
        if (v == 1 && (!a.bought.count(n) || a.bought.at(n) != 1)) newlyBought.push_back(n);
    // Widened before subtracting, since two ints can lie further apart than an int can hold.
    const long long delta = static_cast<long long>(b.coins) - a.coins;
    bool ok = delta == 0 && newlyBought.empty();
    // A balance that ends at INT_MAX may have been cut off there, so the gain need not match an
    // exact amount: from 2147483600 a pack of 100 would show a gain of 47.
    const bool saturated = b.coins == INT_MAX && delta > 0;
    // The price comes from the state before the frame, because the new state may already belong to
    // another screen. With a price of 200, going from 500 to 300 coins gives -200 and passes.
    if (!ok && on == "Shop-qv" && newlyBought.size() == 1 && a.prices.count(newlyBought[0]))
        ok = delta == -static_cast<long long>(a.prices.at(newlyBought[0]));
    if (!ok && on == "BuyCoinPack-qv" && newlyBought.empty()) ok = a.packs.count(static_cast<int>(delta)) || (saturated && !a.packs.empty());
    // The stored prize may change in the same frame as the coins, so its value before or after the
    // frame is accepted.
    if (!ok && won && newlyBought.empty()) ok = delta == a.prize || delta == b.prize || saturated;
    if (!ok) {
        why << "the coins went from " << a.coins << " to " << b.coins << " on " << on;
        if (!newlyBought.empty()) why << " as shop item " << newlyBought[0] << " became bought";
        return why.str();
    }
    return "";
}

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

}  // namespace

MonkeyResult runMonkey(unsigned long long seed, long long frames, const std::vector<std::string>& extraArgs) {
    MonkeyResult out;
    out.seed = seed;
    std::vector<std::string> args = {"--headless", "--seed", std::to_string(seed)};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::string error;
    const auto options = app::parseArgs(args, error);
    if (!options) {
        // Arguments that do not parse are reported as a failure with no frames played and no
        // script.
        out.failure = error;
        return out;
    }
    app::Session session(*options, game::registerGame);
    eng::Engine& e = session.engine();
    // A million frames: the log is not kept in memory (the invariants do not read it).
    e.log().keep(false);
    Screen screen(e);
    screen.setSize(options->width, options->height);
    Feeder feeder;
    feeder.record() = "# monkey, seed " + std::to_string(seed) + "\n";
    // Unsigned multiplication wraps, so every seed is usable; seed 0 becomes 7.
    std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ULL + 7);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    // The distribution includes both ends, hence n - 1; n must be at least 1.
    auto pick = [&](int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    const double w = options->width, h = options->height;

    // A point: on an object that takes taps half the time, anywhere else otherwise.
    auto point = [&]() -> std::string {
        if (pick(2) == 0) {
            std::vector<GameObject*> targets;
            for (GameObject* o : e.scene().objects())
                // Not the menu's Quit button: a run that quits ends there (a stray tap may still).
                if (o->collider() && o->collider()->enabled && o->activeInHierarchy() && !screen.component(*o, "QuitButton"))
                    targets.push_back(o);
            if (!targets.empty()) {
                const eng::Vec3 p = targets[static_cast<size_t>(pick(static_cast<int>(targets.size())))]->position();
                const eng::Vec2 px = e.worldToScreen(p);
                // Up to 8 pixels of scatter around the object's centre, so small targets are
                // sometimes missed.
                return num(px.x + uniform(-8, 8)) + " " + num(px.y + uniform(-8, 8));
            }
        }
        // Reaches 20 pixels past each edge, so input outside the screen is tried too.
        return num(uniform(-20, w + 20)) + " " + num(uniform(-20, h + 20));
    };
    static const char* keys[] = {"P", "R", "Escape", "M", "Space", "Enter", "A", "F11", "Backspace", "Q"};

    State prev = read(e, screen);
    out.screens.insert(prev.screen);
    for (long long i = 0; i < frames; ++i) {
        const long long f = e.time().frame;
        if (uniform(0, 1) < 0.12) {
            const std::string at = std::to_string(f);
            // Taps (0 and 1) and keys (5 and 6, through default) each get two chances in seven,
            // the other gestures one. A new gesture does not wait for earlier ones to end.
            switch (pick(7)) {
                case 0:
                case 1: feeder.add(f + 1, at + " tap " + point()); break;
                case 2: {
                    const int n = 1 + pick(40);
                    // The first argument is the last frame the line touches: press at f, n moves,
                    // release at f + n + 1. With n = 40 at frame 100 that is frame 141.
                    feeder.add(f + n + 1, at + " drag " + point() + " " + point() + " " + std::to_string(n));
                    break;
                }
                case 3: {  // a press held a while, moving or not
                    const int hold = 1 + pick(60);
                    feeder.add(f, at + " down " + point());
                    // Halfway through the hold: a hold of 60 from frame 100 moves at 130 and lifts
                    // at 160. A hold of 1 puts the move on the frame of the press.
                    if (pick(2)) feeder.add(f + hold / 2, std::to_string(f + hold / 2) + " move " + point());
                    feeder.add(f + hold, std::to_string(f + hold) + " up " + point());
                    break;
                }
                case 4: {  // a finger: began, a few moves, ended or canceled (some overlap others)
                    const int id = pick(3), len = 1 + pick(30);
                    feeder.add(f, at + " touch " + std::to_string(id) + " began " + point());
                    // The step is drawn anew each time round, so moves come 1 to 5 frames apart; a
                    // length of 1 has none.
                    for (int k = 1; k < len; k += 1 + pick(5))
                        feeder.add(f + k, std::to_string(f + k) + " touch " + std::to_string(id) + (pick(4) ? " moved " : " stationary ") + point());
                    feeder.add(f + len, std::to_string(f + len) + " touch " + std::to_string(id) + (pick(5) ? " ended " : " canceled ") + point());
                    break;
                }
                default: {
                    // The 10 has to match the number of names in keys.
                    const std::string key = keys[pick(10)];
                    const int hold = 1 + pick(10);
                    feeder.add(f, at + " key " + key + " down");
                    feeder.add(f + hold, std::to_string(f + hold) + " key " + key + " up");
                    break;
                }
            }
        }
        // Must come before run, so that lines stamped f are in place when frame f is played.
        feeder.apply(e);
        try {
            session.run(1);
        } catch (const std::exception& ex) {
            out.failure = "frame " + std::to_string(f) + ": the game stopped: " + ex.what();
            break;
        }
        // A frame that threw is not counted, while one that ran and then broke a rule is.
        out.frames = i + 1;
        State cur = read(e, screen);
        out.screens.insert(cur.screen);
        if (std::string why = check(prev, cur); !why.empty()) {
            out.failure = "frame " + std::to_string(f) + ": " + why;
            break;
        }
        prev = std::move(cur);
        // Tested after check, so the frame that quit is held to the rules as well; failure stays
        // empty.
        if (session.platform().quitRequested()) break;
    }
    out.script = feeder.record();
    return out;
}

}  // namespace bot
