// What a backend gets from the engine: the draw list (order, meshes, material instances,
// textures, texts, the camera's view), the voices on unscaled time, and the input path (its own
// events, then the input script's, then focus changes).
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>

#include "engine/prefs/PrefStorage.h"
#include "engine/render/DrawList.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

// A backend that draws nowhere but keeps what it was given, and delivers queued events.
class RecordingBackend : public eng::Platform {
public:
    std::map<long long, std::vector<eng::InputEvent>> events;  // by frame
    std::vector<eng::DrawList> drawn;
    std::vector<std::vector<eng::Voice>> played;
    std::vector<double> masterVolumes;
    long long polled = 0;

    double frameSeconds() override { return 0.02; }
    void pollEvents(std::vector<eng::InputEvent>& out) override {
        for (const auto& e : events[polled]) out.push_back(e);
        ++polled;
    }
    eng::Vec2 screenSize() const override { return {800, 400}; }
    void present(const eng::Frame& f) override {
        EXPECT_EQ(f.number, static_cast<long long>(drawn.size()));
        ASSERT_NE(f.drawList, nullptr);
        drawn.push_back(*f.drawList);
        played.push_back(*f.voices);
        masterVolumes.push_back(f.masterVolume);
    }
};

const char* kAssets = R"({"textures": {"crate": "art/crate.png"},
    "materials": {"red": {"color": [1, 0, 0, 1]}, "crate": {"color": [1, 1, 1, 0.5], "texture": "crate"}},
    "clips": {"beep": {"file": "beep.wav", "duration": 0.1}}})";

TEST_F(World, DrawListHoldsVisibleThingsBackToFrontThenInCreationOrder) {
    testing_support::writeFile(dir + "/assets.json", kAssets);
    eng::Engine& e = start(R"([
        {"name": "Main Camera", "position": [1, 0, -10], "camera": {"size": 4}},
        {"name": "Front", "position": [0, 0, -0.5], "renderer": {"mesh": "plane", "color": [0, 0, 1, 1]}},
        {"name": "Label", "text": {"text": "hi", "size": 0.5, "color": [0, 1, 0, 1]}},
        {"name": "Back", "position": [0, 0, 2], "renderer": {"material": "crate"}},
        {"name": "Hidden", "renderer": {"visible": false}},
        {"name": "Off", "active": false, "children": [{"name": "UnderOff", "renderer": {}}]},
        {"name": "Sign", "renderer": {"material": "red"}, "text": {"text": "$5"}},
        {"name": "Blank", "text": {"text": ""}},
        {"name": "Carrier", "position": [0, 0, 1], "renderer": {"mesh": "cube"},
         "children": [{"name": "Carried", "position": [0, 0, -1.5], "renderer": {}}]}
    ])");
    e.scene().findByName("Back")->renderer()->material.textureOffset = {0.25, 0};
    std::map<int, std::string> names;
    for (const eng::GameObject* o : e.scene().objects()) names[o->id()] = o->name();

    eng::DrawList list;
    eng::buildDrawList(e.scene(), {1280, 720}, list);
    struct Row {
        std::string name;
        eng::DrawItem::Kind kind;
        eng::Mesh mesh;
        eng::Color color;
        std::string texture, text;
        double z;
    };
    using K = eng::DrawItem::Kind;
    const Row rows[] = {
        {"Back", K::MeshItem, eng::Mesh::Quad, {1, 1, 1, 0.5}, "crate", "", 2},
        {"Carrier", K::MeshItem, eng::Mesh::Cube, {}, "", "", 1},
        {"Label", K::TextItem, eng::Mesh::Quad, {0, 1, 0, 1}, "", "hi", 0},
        {"Sign", K::MeshItem, eng::Mesh::Quad, {1, 0, 0, 1}, "", "", 0},   // its mesh, then its text
        {"Sign", K::TextItem, eng::Mesh::Quad, {}, "", "$5", 0},
        {"Front", K::MeshItem, eng::Mesh::Plane, {0, 0, 1, 1}, "", "", -0.5},
        {"Carried", K::MeshItem, eng::Mesh::Quad, {}, "", "", -0.5},       // made after Front
    };
    ASSERT_EQ(list.items.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const eng::DrawItem& d = list.items[i];
        const Row& r = rows[i];
        SCOPED_TRACE("item " + std::to_string(i) + " " + r.name);
        EXPECT_EQ(names[d.objectId], r.name);
        EXPECT_EQ(d.kind, r.kind);
        if (r.kind == K::MeshItem) {
            EXPECT_EQ(d.mesh, r.mesh);
        }
        EXPECT_EQ(d.color, r.color);
        EXPECT_EQ(d.texture ? d.texture->name : "", r.texture);
        EXPECT_EQ(d.text, r.text);
        EXPECT_DOUBLE_EQ(d.model.translation().z, r.z);
    }
    EXPECT_EQ(list.items[0].textureOffset.x, 0.25);
    EXPECT_DOUBLE_EQ(list.items[2].textSize, 0.5);
    EXPECT_DOUBLE_EQ(list.view.center.x, 1);
    EXPECT_DOUBLE_EQ(list.view.halfExtent.x, 4 * 1280.0 / 720.0);
    EXPECT_DOUBLE_EQ(list.view.halfExtent.y, 4);
}

// A held button is drawn squashed with everything on it, about its own position; its transform,
// what a ray hits and every other item stay as they are.
TEST_F(World, ASquashedObjectIsDrawnSmallerWithItsSubtreeAndNothingElseChanges) {
    eng::Engine& e = start(R"([
        {"name": "Main Camera", "position": [0, 0, -10], "camera": {"size": 4}},
        {"name": "Button", "position": [2, 1, 0], "scale": [2, 1, 1], "renderer": {}, "collider": {},
         "children": [{"name": "Label", "position": [0.25, 0, -0.1], "text": {"text": "Go"}}]},
        {"name": "Other", "position": [-2, 0, 0], "renderer": {}}
    ])");
    eng::Scene& scene = e.scene();
    eng::GameObject* button = scene.findByName("Button");
    const auto models = [&] {
        eng::DrawList list;
        eng::buildDrawList(scene, {1280, 720}, list);
        std::map<int, eng::Mat4> out;
        for (const eng::DrawItem& d : list.items) out[d.objectId] = d.model;
        return out;
    };
    const auto before = models();
    scene.setDrawSquash(button, 0.5);
    const auto squashed = models();
    const int label = scene.findByName("Label")->id(), other = scene.findByName("Other")->id();
    // x and y columns halved, z untouched; the label's centre moves halfway towards the button's.
    EXPECT_DOUBLE_EQ(squashed.at(button->id()).m[0][0], 1.0);
    EXPECT_DOUBLE_EQ(squashed.at(button->id()).m[1][1], 0.5);
    EXPECT_DOUBLE_EQ(squashed.at(button->id()).m[2][2], 1.0);
    EXPECT_DOUBLE_EQ(squashed.at(button->id()).m[0][3], 2.0);
    EXPECT_DOUBLE_EQ(squashed.at(label).m[0][3], 2.25);
    EXPECT_DOUBLE_EQ(squashed.at(label).m[2][3], -0.1);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(squashed.at(other).m[i][j], before.at(other).m[i][j]);
    // The true button: its scale and a ray near its right edge (inside the true box, outside the drawn one).
    EXPECT_EQ(button->localScale(), (eng::Vec3{2, 1, 1}));
    eng::Ray edge;
    edge.origin = {2.9, 1, -10};
    EXPECT_EQ(scene.raycast(edge).object, button);
    scene.setDrawSquash(nullptr, 0.5);
    EXPECT_EQ(scene.drawSquashId(), 0);
    EXPECT_DOUBLE_EQ(models().at(label).m[0][3], before.at(label).m[0][3]);
}

TEST_F(World, APosedSubtreeIsDrawnMovedScaledAndFadedAndNothingElseChanges) {
    eng::Engine& e = start(R"([
        {"name": "Main Camera", "position": [0, 0, -10], "camera": {"size": 4}},
        {"name": "Panel", "position": [1, 1, -1], "renderer": {"color": [1, 1, 1, 0.8]}, "collider": {},
         "children": [{"name": "Title", "position": [0, 2, -0.1], "text": {"text": "Hi"}},
                      {"name": "Dim", "position": [0, 0, 0.05], "scale": [10, 10, 1], "renderer": {}}]},
        {"name": "Pop", "position": [1, 2, 0], "text": {"text": "$5"}}
    ])");
    eng::Scene& scene = e.scene();
    eng::GameObject* panel = scene.findByName("Panel");
    const int title = scene.findByName("Title")->id(), dim = scene.findByName("Dim")->id(), pop = scene.findByName("Pop")->id();
    struct Drawn {
        eng::Mat4 model;
        double alpha;
        size_t at;
    };
    const auto drawn = [&] {
        eng::DrawList list;
        eng::buildDrawList(scene, {1280, 720}, list);
        std::map<int, Drawn> out;
        for (size_t i = 0; i < list.items.size(); ++i) out[list.items[i].objectId] = {list.items[i].model, list.items[i].color.a, i};
        return out;
    };
    const auto before = drawn();
    EXPECT_LT(before.at(pop).at, before.at(panel->id()).at);  // the pop-up, farther, is drawn under the panel
    scene.setDrawPose(panel, {{0, -1, 0}, 0.5, 0.5});
    scene.setDrawPose(scene.findByName("Dim"), {{0, 0, 0}, 1, 0.25});
    scene.setDrawPose(scene.findByName("Pop"), {{0, 0, -2}, 1, 1});
    const auto posed = drawn();
    // Scaled about the panel's position, then moved; the child's offset from it halves.
    EXPECT_DOUBLE_EQ(posed.at(panel->id()).model.m[0][0], 0.5);
    EXPECT_DOUBLE_EQ(posed.at(panel->id()).model.m[1][3], 0.0);
    EXPECT_DOUBLE_EQ(posed.at(title).model.m[1][3], 1.0);
    EXPECT_DOUBLE_EQ(posed.at(title).model.m[2][3], -1.1);
    EXPECT_DOUBLE_EQ(posed.at(panel->id()).alpha, 0.4);
    EXPECT_DOUBLE_EQ(posed.at(title).alpha, 0.5);
    // The dim's own pose wins over the panel's: drawn in place, only faded.
    EXPECT_DOUBLE_EQ(posed.at(dim).model.m[0][0], 10.0);
    EXPECT_DOUBLE_EQ(posed.at(dim).model.m[1][3], 1.0);
    EXPECT_DOUBLE_EQ(posed.at(dim).alpha, 0.25);
    // A depth given by the pose orders the item: the pop-up is now drawn over the panel.
    EXPECT_DOUBLE_EQ(posed.at(pop).model.m[2][3], -2.0);
    EXPECT_GT(posed.at(pop).at, posed.at(title).at);
    // The true panel: its transform and a ray where it is but is not drawn.
    EXPECT_EQ(panel->position(), (eng::Vec3{1, 1, -1}));
    eng::Ray ray;
    ray.origin = {1.4, 1.4, -10};
    EXPECT_EQ(scene.raycast(ray).object, panel);
    // Alpha 0 leaves the subtree out; the identity pose takes it away.
    scene.setDrawPose(panel, {{0, 0, 0}, 1, 0});
    EXPECT_FALSE(drawn().contains(title));
    EXPECT_TRUE(drawn().contains(dim));
    scene.setDrawPose(panel, {});
    scene.setDrawPose(scene.findByName("Dim"), {});
    EXPECT_EQ(scene.drawPoseOf(panel->id()), nullptr);
    const auto back = drawn();
    for (int id : {panel->id(), title, dim})
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_EQ(back.at(id).model.m[i][j], before.at(id).model.m[i][j]);
    // A destroyed object's pose goes with it.
    scene.destroy(scene.findByName("Pop"));
    e.step();
    EXPECT_FALSE(scene.hasDrawPoses());
}

TEST_F(World, TheViewKeepsTheCamerasHeightAndFitsTheWidthToTheScreen) {
    eng::Engine& e = start(R"([{"name": "Main Camera", "position": [0, 0, -10], "camera": {"size": 5}}])");
    struct Case {
        eng::Vec2 screen;
        double halfWidth;
        eng::Vec2 pixelOfWorld23;  // where world (2, 3) appears
    };
    for (const Case& c : {Case{{1280, 720}, 5 * 1280.0 / 720.0, {640 + 2 / (5 * 1280.0 / 720.0) * 640, 576}},
                          Case{{720, 1280}, 5 * 720.0 / 1280.0, {360 + 2 / (5 * 720.0 / 1280.0) * 360, 1024}},
                          Case{{500, 500}, 5, {350, 400}}}) {
        const eng::View v = eng::viewOf(e.scene(), c.screen);
        EXPECT_DOUBLE_EQ(v.halfExtent.x, c.halfWidth);
        EXPECT_DOUBLE_EQ(v.halfExtent.y, 5);
        const eng::Vec2 px = v.worldToScreen({2, 3, 7});
        EXPECT_NEAR(px.x, c.pixelOfWorld23.x, 1e-9);
        EXPECT_NEAR(px.y, c.pixelOfWorld23.y, 1e-9);
        const eng::Vec3 back = v.screenToWorld(px);
        EXPECT_NEAR(back.x, 2, 1e-9);
        EXPECT_NEAR(back.y, 3, 1e-9);
    }
}

TEST_F(World, ABackendGetsEachFrameAndTheScriptsInputAfterItsOwn) {
    auto owned = std::make_unique<RecordingBackend>();
    RecordingBackend& backend = *owned;
    eng::InputEvent down;
    down.kind = eng::InputEvent::PointerDown;
    down.position = {10, 10};
    backend.events[2] = {down};
    eng::InputEvent blur;
    blur.kind = eng::InputEvent::Focus;
    blur.on = false;
    backend.events[4] = {blur};
    testing_support::writeFile(dir + "/in.txt", "2 move 100 50\n");
    app::Options o;
    o.inputFile = dir + "/in.txt";
    eng::Engine& e = start(R"([{"name": "Box", "position": [0, 0, 1], "renderer": {}, "audio": {"clip": "beep"}}])", o,
                           std::move(owned));

    session->run(3);
    EXPECT_TRUE(e.input().buttonPressed);
    EXPECT_DOUBLE_EQ(e.input().pointer.x, 100);  // the script's move came after the backend's press
    session->run(1);
    EXPECT_TRUE(e.input().buttonHeld);
    session->run(1);
    EXPECT_FALSE(e.input().focused);
    EXPECT_FALSE(e.input().buttonHeld) << "losing the focus lets go of the button";
    EXPECT_TRUE(e.input().buttonReleased);
    ASSERT_EQ(backend.drawn.size(), 5u);
    ASSERT_EQ(backend.drawn.back().items.size(), 1u);
    EXPECT_DOUBLE_EQ(backend.drawn.back().view.screen.x, 800);

    // Voices run on real time through a pause, and a replay is a new start of the same source.
    eng::AudioSource* a = e.scene().findByName("Box")->audio();
    a->play();
    e.time().timeScale = 0;
    e.masterVolume = 0;
    session->run(2);
    ASSERT_EQ(backend.played.back().size(), 1u);
    const eng::Voice first = backend.played.back()[0];
    EXPECT_EQ(first.clip->name, "beep");
    EXPECT_DOUBLE_EQ(first.at, 0.04);
    EXPECT_EQ(backend.masterVolumes.back(), 0);
    a->play();
    session->run(1);
    ASSERT_EQ(backend.played.back().size(), 1u);
    EXPECT_EQ(backend.played.back()[0].start, first.start + 1);
    session->run(4);  // 0.1 s of clip has run out
    EXPECT_TRUE(backend.played.back().empty());
    EXPECT_FALSE(a->isPlaying());
}

// A storage whose writes fail while `failing`; counts them.
class FailingStorage : public eng::PrefStorage {
public:
    bool failing = true;
    int writes = 0;
    std::string name(Slot s) const override { return s == Slot::Newest ? "flaky" : "flaky.prev"; }
    Read read(Slot, std::size_t) override { return {}; }
    std::string keepAside(Slot, std::string&) override { return ""; }
    eng::PrefStatus write(std::string_view) override {
        ++writes;
        return failing ? eng::PrefStatus{false, "prefs: flaky: no space left", false} : eng::PrefStatus{};
    }
};

TEST_F(World, AFailingPreferenceCommitIsTriedAgainWithBackOff) {
    auto storage = std::make_shared<FailingStorage>();
    eng::Engine& e = start("[]");
    e.setPrefs(eng::PrefStore::open(storage, nullptr));
    e.prefs().setInt("coins", 1);
    session->run(600);
    // Tries 1, 2, 4, ... 256 frames apart: nine in the first 511 frames, then one each 256.
    EXPECT_GE(storage->writes, 9);
    EXPECT_LE(storage->writes, 11);
    const auto logged = lines();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "Saving preferences failed: prefs: flaky: no space left"), 1);
    // Once the storage works again the next try saves, and later writes are saved in their frame.
    storage->failing = false;
    session->run(eng::Engine::kMaxPrefsRetryFrames);
    EXPECT_FALSE(e.prefs().dirty());
    const int saved = storage->writes;
    e.prefs().setInt("coins", 2);
    session->run(1);
    EXPECT_EQ(storage->writes, saved + 1);
    EXPECT_FALSE(e.prefs().dirty());
}

}  // namespace
}  // namespace enginetest
