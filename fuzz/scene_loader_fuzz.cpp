// Screen files: any bytes as a screen of the game's content either load and play a few frames
// under taps and drags, or fail with one line (EngineError). Anything else (a crash, a sanitizer
// report, another exception, a message on several lines) is a finding.
//
// The mutator knows JSON: byte flips alone rarely get past the parser, so most mutations parse
// the input, change one node (null, extremes, wrong types, empty and short lists, names of other
// things, dropped and added keys, deeper nesting) and write it back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Runner.h"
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

// A copy of the game's content; the input becomes its screens/Fuzz.json.
const std::string& contentCopy() {
    static const std::string dir = [] {
        const std::string d = fuzz::scratchDir() + "/content";
        fs::copy(GAME_CONTENT_DIR, d, fs::copy_options::recursive);
        std::FILE* f = std::fopen((d + "/play.txt").c_str(), "wb");
        std::fputs("1 tap 640 100\n2 drag 200 80 640 200 3\n7 touch 1 began 900 150\n8 touch 1 moved 100 500\n"
                   "9 touch 1 ended 100 500\n10 drag 100 100 900 600 2\n",
                   f);
        std::fclose(f);
        return d;
    }();
    return dir;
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

// Every node of a document (it was parsed with a bounded depth, so this walk is bounded too).
void collect(Json& j, std::vector<Json*>& out) {
    std::vector<Json*> stack{&j};
    while (!stack.empty()) {
        Json* n = stack.back();
        stack.pop_back();
        out.push_back(n);
        if (n->is_structured())
            for (auto& c : *n) stack.push_back(&c);
    }
}

Json interestingNumber(std::mt19937& rng) {
    static const Json numbers[] = {0, -1, 1, 2, 7, 8, 2147483647, -2147483647 - 1, 4294967296LL, 18446744073709551615ULL,
                                   3e38, -3e38, 1e-320, 0.5, -0.0, 1e300};
    return numbers[rng() % std::size(numbers)];
}

void mutateNode(Json& root, std::mt19937& rng) {
    std::vector<Json*> nodes;
    collect(root, nodes);
    Json& n = *nodes[rng() % nodes.size()];
    const auto& w = words();
    switch (rng() % 12) {
        case 0: n = nullptr; break;
        case 1: n = interestingNumber(rng); break;
        case 2: n = rng() % 2 ? Json::array() : Json::object(); break;
        case 3: n = w[rng() % w.size()]; break;
        case 4:  // a name found elsewhere in the document: references to the wrong kind of thing
            for (int tries = 0; tries < 8; ++tries)
                if (Json* other = nodes[rng() % nodes.size()]; other->is_string()) {
                    n = *other;
                    break;
                }
            break;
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
    for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) mutateNode(j, rng);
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
    std::FILE* f = std::fopen((dir + "/screens/Fuzz.json").c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    app::Options o;
    o.headless = true;
    o.content = dir;
    o.screen = "Fuzz";
    o.dt = 0.1;
    o.inputFile = dir + "/play.txt";
    try {
        app::Session s(o);
        s.engine().log().keep(false);
        s.run(12);
        (void)s.dump();
    } catch (const eng::EngineError& e) {
        if (std::strchr(e.what(), '\n')) __builtin_trap();
    }
    return 0;
}
