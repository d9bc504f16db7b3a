// The largest size, in device pixels, at which each picture is drawn on a 2560 x 1440 screen,
// found by playing every screen headless at that size and reading each frame's draw list: every
// screen for a while, a freeplay shift with every seat taken, a shift won and a shift lost.
//   build/release/art_sizes > assets/art/sizes.txt
// The asset build renders each picture listed there at that width and height (its own shape,
// rounded up, at most 2048 on a side); a picture never seen on screen keeps the size its SVG gives.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "app/Session.h"
#include "engine/InputScript.h"
#include "engine/render/DrawList.h"
#include "game/Game.h"
#include "game/shift/CustomerController.h"

namespace {

namespace fs = std::filesystem;
const eng::Vec2 kScreen{2560, 1440};
constexpr double kMaxSide = 2048;

struct Drawn {
    double w = 0, h = 0;
};
std::map<std::string, Drawn> drawn;  // texture file -> largest width and height on screen

void record(app::Session& s) {
    static eng::DrawList list;
    eng::buildDrawList(s.engine().scene(), kScreen, list);
    const double sx = kScreen.x / (2 * list.view.halfExtent.x), sy = kScreen.y / (2 * list.view.halfExtent.y);
    for (const eng::DrawItem& d : list.items) {
        if (d.kind != eng::DrawItem::MeshItem || !d.texture) continue;
        const auto& m = d.model.m;
        auto len = [&](int c) { return std::sqrt(m[0][c] * m[0][c] + m[1][c] * m[1][c] + m[2][c] * m[2][c]); };
        // The picture's own x and y axes in the world: a quad's x and y, a plane's x and z (10 across).
        const double k = d.mesh == eng::Mesh::Plane ? 10 : 1;
        const double wx = k * len(0), wy = k * len(d.mesh == eng::Mesh::Plane ? 2 : 1);
        // On screen: the axes' lengths in pixels (a turned quad keeps its lengths).
        Drawn& r = drawn[d.texture->file];
        r.w = std::max(r.w, wx * std::max(sx, sy));
        r.h = std::max(r.h, wy * std::max(sx, sy));
    }
}

void calmEveryone(app::Session& s) {
    for (eng::GameObject* o : s.engine().scene().findAllWithTag("customer"))
        if (auto* c = o->getComponent<game::CustomerController>())
            if (c->currentCustomerPatience < 5) c->receiveCandy();
}

void play(const std::string& screen, long long frames, std::vector<std::pair<std::string, std::string>> texts,
          std::vector<std::pair<std::string, int>> ints, const std::string& input, bool calm) {
    app::Options o;
    o.headless = true;
    o.screen = screen;
    o.content = GAME_CONTENT_DIR;
    o.width = int(kScreen.x);
    o.height = int(kScreen.y);
    o.seed = 3;
    o.textPrefs = std::move(texts);
    o.intPrefs = std::move(ints);
    app::Session s(o, game::registerGame);
    if (!input.empty()) s.engine().setInputScript(eng::InputScript::parse(input, "art_sizes"));
    for (long long i = 0; i < frames; ++i) {
        s.run(1);
        record(s);
        if (calm && i % 100 == 0) calmEveryone(s);
    }
}

// The size an SVG gives itself.
bool svgSize(const fs::path& svg, double& w, double& h) {
    std::ifstream in(svg);
    std::string head(2048, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    std::smatch m;
    static const std::regex width(R"re(<svg[^>]*\swidth="([0-9.]+)")re"), height(R"re(<svg[^>]*\sheight="([0-9.]+)")re");
    if (!std::regex_search(head, m, width)) return false;
    w = std::stod(m[1]);
    if (!std::regex_search(head, m, height)) return false;
    h = std::stod(m[1]);
    return true;
}

}  // namespace

int main() {
    for (const auto& e : fs::directory_iterator(fs::path(GAME_CONTENT_DIR) / "screens")) {
        const std::string stem = e.path().stem().string();
        if (stem.find('.') == std::string::npos) play(stem, 300, {}, {}, "", false);
    }
    // A busy freeplay shift: every seat taken, the grill cooking.
    play("Game-qv", 4000, {{"gameMode", "FREEPLAY"}}, {}, "20 drag @Dispenser-Patty @Grill 8\n", true);
    // Customers losing patience, and a career shift that runs out of time (the lost panel) and
    // one whose goal is nothing (the won panel).
    play("Game-qv", 3000, {{"gameMode", "FREEPLAY"}}, {}, "", false);
    play("Game-qv", 600, {{"gameMode", "CAREER"}}, {{"careerAvailableTime", 5}, {"careerGoalBallance", 1000}, {"careerLevelID", 1}}, "", false);
    play("Game-qv", 600, {{"gameMode", "CAREER"}}, {{"careerAvailableTime", 5}, {"careerGoalBallance", 0}, {"careerLevelID", 1}}, "", false);

    std::printf("# The largest width and height in device pixels at which each picture is drawn on a\n"
                "# 2560 x 1440 screen, in the picture's own shape, rounded up (build/release/art_sizes).\n");
    for (const auto& [file, d] : drawn) {
        const std::string stem = fs::path(file).stem().string();
        double w = 0, h = 0;
        if (!svgSize(fs::path(ASSET_SOURCE_DIR) / "art" / (stem + ".svg"), w, h) || w <= 0 || h <= 0) continue;
        // The picture's own shape, scaled until it covers the larger of its two drawn sides, and
        // no side past 2048, the largest texture every OpenGL ES 3 device takes.
        const double scale = std::min(std::max(d.w / w, d.h / h), kMaxSide / std::max(w, h));
        std::printf("%s %d %d\n", stem.c_str(), int(std::ceil(w * scale)), int(std::ceil(h * scale)));
    }
    return 0;
}
