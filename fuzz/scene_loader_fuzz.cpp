// Scene data: any bytes as a screen of the game's content either load and play a few frames
// under taps and drags, or fail with one line (EngineError). Anything else (a crash, a sanitizer
// report, another exception, a message on several lines) is a finding.
//
// An input is a screen file, or a bundle of scene files in one JSON object,
//   {"screen": SCREEN, "screens": {"FILE.json": SCREEN, ...}, "templates": {"NAME": TEMPLATE, ...}}
// whose screens and templates take the place of the game's own for that run (so templates and
// included screens are fuzzed as well); fuzz/corpus/scene_loader holds the whole game as one.
//
// The mutator knows JSON: byte flips alone rarely get past the parser, so most mutations parse
// the input, change one node (null, extremes, wrong types, empty and short lists, names of other
// things, dropped and added keys, deeper nesting) and write it back.
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Session.h"
#include "engine/scene/Bindings.h"
#include "engine/scene/Registry.h"
#include "fuzz/FuzzSupport.h"
#include "game/Game.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Deep enough for any screen worth mutating, shallow enough that dump() never runs out of stack.
constexpr int kMutateDepth = 48;

// Taps and drags on every dispenser, the grill, the machine, the plate, the bin and the candy; a
// frame is 0.25 s, so three customers come, the first seated by frame 16.
constexpr int kFrames = 100;
constexpr double kFrameSeconds = 0.25;
const char* kPlayScript =
    "2 drag @Dispenser-BunBottom @ServingPlate 2\n"
    "4 drag @Dispenser-Patty @Grill 2\n"
    "8 drag @Dispenser-Coffee @CoffeeMaker 2\n"
    "11 drag @Dispenser-Cheese @ServingPlate 2\n"
    "18 drag @Grill @ServingPlate 2\n"
    "22 drag @Dispenser-Soda w -2 0.8 2\n"
    "25 drag @CandyDispenser w -6 0.8 2\n"
    "30 drag @CoffeeMaker w 2 0.8 2\n"
    "34 drag @ServingPlate w 6 0.8 2\n"
    "38 drag @Dispenser-Bacon @Grill 2\n"
    "42 drag @Dispenser-Tomato @ServingPlate 2\n"
    "46 drag @ServingPlate @TrashBin 2\n"
    "50 touch 1 began @Dispenser-Lettuce\n"
    "51 touch 1 moved @ServingPlate\n"
    "52 touch 1 ended @ServingPlate\n"
    "56 drag @ServingPlate w -2 0.8 2\n"
    "75 drag @Grill @TrashBin 2\n"
    "80 tap @CandyDispenser\n"
    "85 drag @Dispenser-Soda w 6 0.8 2\n";

// A copy of the game's content; the input becomes its screens/Fuzz.json.
const std::string& contentCopy() {
    static const std::string dir = [] {
        const std::string d = fuzz::scratchDir() + "/content";
        fs::copy(GAME_CONTENT_DIR, d, fs::copy_options::recursive);
        std::ofstream(d + "/play.txt") << kPlayScript;
        return d;
    }();
    return dir;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Files of the content copy replaced for one run, put back when it ends.
class Overlay {
public:
    void write(const std::string& path, const std::string& text) {
        if (!saved_.count(path)) saved_[path] = fs::exists(path) ? std::optional<std::string>(readAll(path)) : std::nullopt;
        std::ofstream(path, std::ios::binary) << text;
    }
    ~Overlay() {
        for (const auto& [path, text] : saved_) {
            if (text) std::ofstream(path, std::ios::binary) << *text;
            else fs::remove(path);
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// A bundle's file name: one plain name, so that a bundle never writes outside the content copy.
bool plainName(const std::string& n) {
    if (n.empty() || n.size() > 64 || n[0] == '.') return false;
    for (char c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

// Words the mutator puts into documents: type names, field names, object keys, template and
// asset names of the game.
const std::vector<std::string>& words() {
    static const std::vector<std::string> all = [] {
        std::set<std::string> w = {"name", "tag", "active", "position", "euler", "scale", "renderer", "text", "collider",
                                   "audio", "camera", "components", "children", "type", "enabled", "fields", "objects",
                                   "include", "mesh", "material", "visible", "color", "texture", "size", "center",
                                   "clip", "volume", "quad", "plane", "cube", "Game-qv.kitchen.json"};
        eng::Registry r;
        eng::registerBindings(r);
        game::registerGame(r);
        for (const std::string& t : r.typeNames()) {
            w.insert(t);
            for (const auto& f : r.find(t)->fields) w.insert(f.name);
        }
        for (const auto& e : fs::directory_iterator(std::string(GAME_CONTENT_DIR) + "/templates"))
            w.insert(e.path().stem().string());
        const Json assets = Json::parse(std::ifstream(std::string(GAME_CONTENT_DIR) + "/assets.json"), nullptr, false);
        if (assets.is_object())
            for (const auto& [section, table] : assets.items())
                if (table.is_object())
                    for (const auto& [name, v] : table.items()) w.insert(name);
        return std::vector<std::string>(w.begin(), w.end());
    }();
    return all;
}

Json parseBounded(const uint8_t* data, size_t size) {
    bool tooDeep = false;
    Json j = Json::parse(
        data, data + size,
        [&](int depth, Json::parse_event_t, Json&) {
            if (depth > kMutateDepth) tooDeep = true;
            return !tooDeep;
        },
        false);
    if (tooDeep) return Json(Json::value_t::discarded);
    return j;
}

// Every node of a document (it was parsed with a bounded depth, so this walk is bounded too), and
// apart the values of component fields, where most of what the game relies on lives.
void collect(Json& j, std::vector<Json*>& all, std::vector<Json*>& fieldValues) {
    std::vector<std::pair<Json*, bool>> stack{{&j, false}};
    while (!stack.empty()) {
        auto [n, isFields] = stack.back();
        stack.pop_back();
        all.push_back(n);
        if (n->is_object()) {
            for (auto it = n->begin(); it != n->end(); ++it) {
                if (isFields) fieldValues.push_back(&it.value());
                stack.emplace_back(&it.value(), it.key() == "fields");
            }
        } else if (n->is_array()) {
            for (auto& c : *n) stack.emplace_back(&c, false);
        }
    }
}

Json interestingNumber(std::mt19937& rng) {
    static const Json numbers[] = {0, -1, 1, 2, 7, 8, 2147483647, -2147483647 - 1, 4294967296LL, 18446744073709551615ULL,
                                   3e38, -3e38, 1e-320, 0.5, -0.0, 1e300};
    return numbers[rng() % std::size(numbers)];
}

// A name found elsewhere in the document: a reference to the wrong kind of thing.
Json otherName(const std::vector<Json*>& nodes, std::mt19937& rng) {
    for (int tries = 0; tries < 16; ++tries)
        if (const Json* other = nodes[rng() % nodes.size()]; other->is_string()) return *other;
    return "x";
}

void mutateNode(Json& root, std::mt19937& rng) {
    std::vector<Json*> nodes, fieldValues;
    collect(root, nodes, fieldValues);
    Json& n = !fieldValues.empty() && rng() % 3 != 0 ? *fieldValues[rng() % fieldValues.size()] : *nodes[rng() % nodes.size()];
    const auto& w = words();
    // Mostly a change that fits the node: what code that indexes, counts and follows references
    // trips over.
    if (rng() % 4 != 0) {
        if (n.is_array()) {
            switch (rng() % 5) {
                case 0: n = Json::array(); return;
                case 1:
                    if (!n.empty()) n.erase(n.begin() + static_cast<long>(rng() % n.size()));
                    return;
                case 2:
                    if (!n.empty()) n[rng() % n.size()] = nullptr;
                    return;
                case 3:
                    if (!n.empty()) n.push_back(Json(n[rng() % n.size()]));
                    return;
                default:
                    if (!n.empty()) n[rng() % n.size()] = otherName(nodes, rng);
                    return;
            }
        }
        if (n.is_number_integer()) {
            const long long v = n.get<long long>();
            const long long picks[] = {0, -1, v + 1, v - 1, v * 2, 2147483647};
            n = picks[rng() % std::size(picks)];
            return;
        }
        if (n.is_string()) {
            n = rng() % 3 ? otherName(nodes, rng) : Json(nullptr);
            return;
        }
    }
    switch (rng() % 12) {
        case 0: n = nullptr; break;
        case 1: n = interestingNumber(rng); break;
        case 2: n = rng() % 2 ? Json::array() : Json::object(); break;
        case 3: n = w[rng() % w.size()]; break;
        case 4: n = otherName(nodes, rng); break;
        case 5:  // shorter lists
            if (n.is_array() && !n.empty()) n.erase(n.begin() + static_cast<long>(rng() % n.size()));
            else if (n.is_object() && !n.empty()) {
                auto it = n.begin();
                for (size_t k = rng() % n.size(); k > 0; --k) ++it;
                n.erase(it.key());
            }
            break;
        case 6:  // longer lists: an entry repeated
            if (n.is_array() && !n.empty()) n.push_back(Json(n[rng() % n.size()]));
            break;
        case 7:  // a key of the game's vocabulary with a small value
            if (n.is_object()) {
                static const Json values[] = {nullptr, 0, -1, "", Json::array(), Json::object(), true, "x"};
                n[w[rng() % w.size()]] = values[rng() % std::size(values)];
            }
            break;
        case 8: n = Json::array({n}); break;  // deeper nesting
        case 9:                                 // wrong type of the same value
            if (n.is_number()) n = n.dump();
            else if (n.is_string()) n = static_cast<long long>(n.get<std::string>().size());
            else if (n.is_boolean()) n = n.get<bool>() ? 1 : 0;
            break;
        case 10:  // a text with a newline, a slash or a great length
            n = std::string(rng() % 2 ? "A\nB/../" : "") + std::string(rng() % 3 ? 3 : 300, 'x');
            break;
        default:  // a subtree copied into another place
            if (n.is_array()) n.push_back(Json(*nodes[rng() % nodes.size()]));
            break;
    }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    std::mt19937 rng(seed);
    Json j = parseBounded(data, size);
    if (j.is_discarded() || rng() % 10 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    // One change at a time: a run that stops at a type error plays nothing, so most changes keep
    // the types the loader wants and break only what the game relies on.
    mutateNode(j, rng);
    std::string out;
    try {
        out = j.dump();
    } catch (const Json::exception&) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    // Numbers no JSON value can hold come in as text.
    if (rng() % 8 == 0) {
        static const char* wide[] = {"1e400", "-1e400", "18446744073709551616", "1e39"};
        const size_t at = out.find_first_of("0123456789", rng() % (out.size() + 1));
        if (at != std::string::npos) out.replace(at, 1, wide[rng() % std::size(wide)]);
    }
    if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = contentCopy();
    Overlay overlay;
    const Json bundle = parseBounded(data, size);
    const bool isBundle = bundle.is_object() && bundle.contains("screen");
    if (isBundle) {
        overlay.write(dir + "/screens/Fuzz.json", bundle["screen"].dump());
        for (const char* kind : {"screens", "templates"}) {
            if (!bundle.contains(kind) || !bundle[kind].is_object()) continue;
            for (const auto& [name, file] : bundle[kind].items())
                if (plainName(name) && name != "Fuzz.json")
                    overlay.write(dir + "/" + kind + "/" + name + (std::string(kind) == "templates" ? ".json" : ""), file.dump());
        }
    } else {
        overlay.write(dir + "/screens/Fuzz.json", std::string(reinterpret_cast<const char*>(data), size));
    }
    app::Options o;
    o.headless = true;
    o.content = dir;
    o.screen = "Fuzz";
    o.dt = kFrameSeconds;
    o.inputFile = dir + "/play.txt";
    try {
        app::Session s(o, game::registerGame);
        s.engine().log().keep(false);
        s.run(kFrames);
        (void)s.dump();
    } catch (const eng::EngineError& e) {
        if (std::strchr(e.what(), '\n')) __builtin_trap();
        // A bundle that does not load is not kept for further mutation: every change made to it
        // would stop at the same line, and the game behind it would never be played.
        if (isBundle) return -1;
    }
    return 0;
}
