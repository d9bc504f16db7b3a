// Scripted kitchen scenarios: run the game headless on the shift screen with an input script, then
// read its log and its final dump. Each scenario is a fresh session in this process (the planning
// tests replay a shift dozens of times); the runner tests cover the binary itself.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/game/GameTestSupport.h"
#include "tests/support/TestSupport.h"

namespace kitchen_test {

using game_test::contentDir;
using game_test::Json;
using game_test::Outcome;

// A copy of the game's content changed by `edit` (file path relative to the content folder, and
// the parsed file to change).
inline std::string editedContent(const std::string& file, const std::function<void(Json&)>& edit) {
    namespace fs = std::filesystem;
    const std::string dir = testing_support::makeTempDir("kitchen-content");
    fs::copy(contentDir(), dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string path = dir + "/" + file;
    Json j = Json::parse(testing_support::readFile(path));
    edit(j);
    testing_support::writeFile(path, j.dump(1));
    return dir;
}

// Calls `fn` on every object of a screen file and on their children, for editing.
inline void forEachObject(Json& list, const std::function<void(Json&)>& fn) {
    for (auto& o : list) {
        fn(o);
        if (o.contains("children")) forEachObject(o["children"], fn);
    }
}

// The fields of component `type` on the object named `name` in a screen file.
inline Json& componentFields(Json& screen, const std::string& name, const std::string& type) {
    Json* found = nullptr;
    forEachObject(screen["objects"], [&](Json& o) {
        if (o.value("name", "") != name || !o.contains("components")) return;
        for (auto& c : o["components"])
            if (c["type"] == type) {
                if (!c.contains("fields")) c["fields"] = Json::object();
                found = &c["fields"];
            }
    });
    if (!found) throw std::runtime_error("no " + type + " on " + name);
    return *found;
}

inline Json& objectEntry(Json& screen, const std::string& name) {
    Json* found = nullptr;
    forEachObject(screen["objects"], [&](Json& o) {
        if (o.value("name", "") == name) found = &o;
    });
    if (!found) throw std::runtime_error("no object " + name);
    return *found;
}

// A content copy in which no customer ever comes (the shift controller has no seats).
inline std::string contentWithoutCustomers() {
    return editedContent("screens/Game-qv.json", [](Json& screen) {
        forEachObject(screen["objects"], [](Json& o) {
            if (!o.contains("components")) return;
            for (auto& c : o["components"])
                if (c["type"] == "MainGameController") {
                    c["fields"]["availableSeatForCustomers"] = Json::array();
                    c["fields"]["seatPositions"] = Json::array();
                }
        });
    });
}

struct Run {
    std::string script;
    long long frames = 300;
    std::vector<std::string> args = {};  // extra arguments (--pref ...)
    std::string content = "";            // "" = the game's content
};

inline Outcome run(const Run& r) {
    const std::string dir = testing_support::makeTempDir("kitchen-input");
    std::vector<std::string> args = {"--input", testing_support::writeFile(dir + "/input.txt", r.script)};
    args.insert(args.end(), r.args.begin(), r.args.end());
    Outcome o = game_test::runInProcess(r.frames, args, r.content.empty() ? contentDir() : r.content);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(o.status, 0) << o.err;
    return o;
}

// World positions of the shift screen's objects as it starts (one short run, cached).
inline Json startPosition(const std::string& name) {
    static Outcome start = run({"", 1});
    return start.object(name)["position"];
}

inline double dist(const Json& a, const Json& b) {
    double s = 0;
    for (int i = 0; i < 3; ++i) s += (a[i].get<double>() - b[i].get<double>()) * (a[i].get<double>() - b[i].get<double>());
    return std::sqrt(s);
}

// "X Y" world point of the script language.
inline std::string w(double x, double y) {
    std::ostringstream s;
    s << "w " << x << ' ' << y;
    return s.str();
}

// Input script under construction, one "FRAME COMMAND ARGS" line at a time.
struct Script {
    std::string text;
    // "FRAME drag FROM TO N"; returns the release frame (FRAME + N + 1).
    long long drag(long long frame, const std::string& from, const std::string& to, int n = 6) {
        text += std::to_string(frame) + " drag " + from + " " + to + " " + std::to_string(n) + "\n";
        return frame + n + 1;
    }
    void line(const std::string& l) { text += l + "\n"; }
};

// A customer as its arrival log lines describe it.
struct Customer {
    std::string name;
    std::string product;
    std::string side;  // "" for none
    long long arrived = 0;
    double patience = 0;  // seconds
};

inline std::vector<Customer> customers(const Outcome& o) {
    std::vector<Customer> out;
    const std::string wants = " would like a ", also = " also likes a ";
    for (const auto& l : o.log) {
        if (auto at = l.text.find(wants); at != std::string::npos && l.text.rfind("Customer_", 0) == 0) {
            Customer c;
            c.name = l.text.substr(0, at);
            auto rest = l.text.substr(at + wants.size());
            const std::string wait = " and can wait for ";
            c.product = rest.substr(0, rest.find(wait));
            c.patience = std::stod(rest.substr(rest.find(wait) + wait.size()));
            c.arrived = l.frame;
            out.push_back(c);
        } else if (auto at2 = l.text.find(also); at2 != std::string::npos) {
            for (auto& c : out)
                if (c.name == l.text.substr(0, at2)) c.side = l.text.substr(at2 + also.size());
        }
    }
    return out;
}

// Ingredient ids of each product, by the product template's object name, read from the content.
inline std::map<std::string, std::vector<int>> productIngredients(const std::string& content = contentDir()) {
    std::map<std::string, std::vector<int>> out;
    for (const auto& e : std::filesystem::directory_iterator(content + "/templates")) {
        if (e.path().filename().string().rfind("product-", 0) != 0) continue;
        Json t = Json::parse(testing_support::readFile(e.path().string()))["object"];
        for (const auto& c : t["components"])
            if (c["type"] == "ProductManager") {
                auto ids = c["fields"]["ingredientsIDs"].get<std::vector<int>>();
                ids.resize(c["fields"]["totalIngredients"].get<size_t>());
                out[t["name"].get<std::string>()] = ids;
            }
    }
    return out;
}

// Writes the drags that serve customers: stacks made one ingredient after the other (raw ones
// cooked on the grill first), the plate carried to the customer, and its drink.
class Kitchen {
public:
    static constexpr int kDrag = 8;     // moves per drag
    static constexpr int kGap = 3;      // frames between gestures
    static constexpr int kCook = 160;   // frames a raw item needs on the grill (3 s and a margin)
    static constexpr int kBrew = 260;   // frames a coffee needs (5 s and a margin)
    static constexpr int kSeated = 300; // frames after arrival by which every customer sits

    Script script;
    // Frames every order is handed over later than it could be (each second costs a point of pay).
    long long lateBy = 0;

    // Stacks `ids` on the plate from `frame` on; returns the first free frame after it.
    long long stack(const std::vector<int>& ids, long long frame) {
        for (int id : ids) {
            const std::string d = "@Dispenser-" + dispenser(id);
            if (auto it = lastUse_.find(id); it != lastUse_.end()) frame = std::max(frame, it->second + 55);
            lastUse_[id] = frame;
            if (id == 2 || id == 6) {
                long long on = script.drag(frame, d, "@Grill", kDrag);
                frame = script.drag(on + kCook, onGrill(), "@ServingPlate", kDrag) + kGap;
            } else {
                frame = script.drag(frame, d, "@ServingPlate", kDrag) + kGap;
            }
        }
        return frame;
    }
    long long plateTo(const std::string& customer, long long frame) {
        return script.drag(frame, "@ServingPlate", "@" + customer, kDrag) + 15;  // plate cool-down
    }
    // Starts a coffee brewing; returns the frame from which it can be taken out.
    long long brew(long long frame) {
        frame = std::max(frame, lastCoffee_ + 55);
        lastCoffee_ = frame;
        return script.drag(frame, "@Dispenser-Coffee", "@CoffeeMaker", kDrag) + kBrew;
    }
    long long coffeeTo(const std::string& customer, long long frame) {
        return script.drag(frame, inMaker(), "@" + customer, kDrag) + kGap;
    }
    long long sodaTo(const std::string& customer, long long frame) {
        frame = std::max(frame, lastSoda_ + 55);
        lastSoda_ = frame;
        return script.drag(frame, "@Dispenser-Soda", "@" + customer, kDrag) + kGap;
    }
    // The whole order of `c` from `frame` on; returns the first free frame after it.
    long long serve(const Customer& c, const std::vector<int>& ids, long long frame) {
        long long coffeeReady = c.side == "Coffee" ? brew(frame) : 0;
        if (c.side == "Coffee") frame += kDrag + 1 + kGap;
        frame = stack(ids, frame);
        frame = plateTo(c.name, std::max(frame, c.arrived + kSeated) + lateBy);
        if (c.side == "Soda") frame = sodaTo(c.name, frame);
        if (c.side == "Coffee") frame = coffeeTo(c.name, std::max(frame, coffeeReady));
        return frame;
    }
    static std::string dispenser(int id) {
        static const char* names[] = {"BunBottom", "Patty", "Cheese", "Lettuce", "Tomato", "Bacon", "BunTop"};
        return names[id - 1];
    }
    // Where a cooked item waits on the grill, and a brewed coffee in the machine.
    static std::string onGrill() {
        Json g = startPosition("Grill");
        return w(g[0].get<double>(), g[1].get<double>() + 0.75);
    }
    static std::string inMaker() {
        Json m = startPosition("CoffeeMaker");
        return w(m[0].get<double>() + 0.15, m[1].get<double>() - 0.45);
    }

private:
    std::map<int, long long> lastUse_;
    long long lastCoffee_ = -100, lastSoda_ = -100;
};

// A freeplay shift of `frames` frames that serves every customer it can still serve in time.
// Customers are planned one at a time, each followed by a new run: what is planned later never
// changes who came before, so each run shows the next customer as the final run will see it.
inline Kitchen planServedShift(long long frames) {
    const auto recipes = productIngredients();
    Kitchen k;
    long long free = 0;
    std::set<std::string> considered;
    for (bool planned = true; planned && free < frames - 400;) {
        planned = false;
        for (const auto& c : customers(run({k.script.text, frames}))) {
            if (!considered.insert(c.name).second) continue;
            Kitchen trial = k;
            const long long end = trial.serve(c, recipes.at(c.product), std::max(free, c.arrived + 2));
            // Its patience starts only once seated, so this leaves a margin.
            if (end > c.arrived + static_cast<long long>(c.patience * 50) || end > frames - 20) continue;
            k = trial;
            free = end;
            planned = true;
            break;
        }
    }
    return k;
}

}  // namespace kitchen_test
