// The engine's scene rules in space: tags, transforms, ray casts, the camera's mapping, and
// materials on an object.
#include "engine/Engine.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/SceneTestSupport.h"

using namespace enginetest;
using eng::Vec3;

// X is off itself and Z is off through its parent P, so each way of being inactive is covered; Y
// and W are what remains.
TEST_F(World, FindByTagGivesActiveObjectsInCreationOrder) {
    eng::Engine& e = start(R"([{"name": "X", "tag": "a", "active": false}, {"name": "Y", "tag": "a"},
                               {"name": "P", "active": false, "children": [{"name": "Z", "tag": "a"}]}, {"name": "W", "tag": "a"}])");
    ASSERT_NE(e.scene().findWithTag("a"), nullptr);
    EXPECT_EQ(e.scene().findWithTag("a")->name(), "Y");
    auto all = e.scene().findAllWithTag("a");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->name(), "W");
    EXPECT_EQ(e.scene().findWithTag("none"), nullptr);
    EXPECT_EQ(e.scene().findByName("X"), nullptr);
    EXPECT_EQ(e.scene().findByName("W")->tag(), "a");
    // Creation order puts a child right after its parent: X, Y, P, Z, W. Index 2 is P, which was
    // given no tag.
    EXPECT_EQ(e.scene().objects()[2]->tag(), "Untagged");
}

TEST_F(World, TransformsApplyEulerZThenXThenYAndFollowParents) {
    struct Case {
        Vec3 euler, point, expected;
    } cases[] = {
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},   // x first then y; y first would give (0, 0, 1)
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},   // z first then y; y first would give (0, 0, -1)
    };
    // Each row turns a point on one axis by quarter turns, so a wrong sign or order lands on
    // another axis and not merely a little off.
    for (const auto& c : cases) expectNear(eng::Mat4::rotation(c.euler).transformPoint(c.point), c.expected);

    eng::Engine& e = start(R"([{"name": "P", "position": [1, 2, 0], "euler": [0, 0, 90], "scale": [2, 2, 2],
                               "children": [{"name": "K", "position": [1, 0, 0]}]}, {"name": "Q", "position": [5, 5, 5]}])");
    auto* p = e.scene().findByName("P");
    auto* k = e.scene().findByName("K");
    auto* q = e.scene().findByName("Q");
    // K's local (1, 0, 0) is scaled by 2 to (2, 0, 0), turned 90 degrees about z to (0, 2, 0),
    // then moved by P's (1, 2, 0) to (1, 4, 0).
    expectNear(k->position(), {1, 4, 0});
    p->setLocalPosition({0, 0, 0});
    expectNear(k->position(), {0, 2, 0});
    k->setPosition({0, 0, 0});
    // setPosition takes a world position. P now sits at the world origin, so the same point is
    // zero in K's local terms too.
    expectNear(k->localPosition(), {0, 0, 0});
    q->setParent(p, true);  // stays where it was
    expectNear(q->position(), {5, 5, 5});
    // P's scale of 2 has to be undone for Q to keep its size, hence one half.
    expectNear(q->localScale(), {0.5, 0.5, 0.5});
    q->setParent(nullptr, false);  // local values kept, so it jumps
    // Q's local position under P was (2.5, -2.5, 2.5): (5, 5, 5) turned back by 90 degrees and
    // halved. As a root it now stands there in the world.
    expectNear(q->position(), q->localPosition());
}

TEST_F(World, RayCastsHitTheNearestEnabledColliderOnActiveObjects) {
    eng::Engine& e = start(R"([
        {"name": "Cam", "position": [0, 0, -10], "camera": {"size": 5}},
        {"name": "Far", "position": [0, 0, 2], "collider": {"size": [2, 2, 1]}},
        {"name": "Near", "position": [0, 0, 0], "collider": {"size": [1, 1, 1]}},
        {"name": "Turned", "position": [4, 0, 0], "euler": [0, 0, 45], "collider": {"size": [1, 1, 1]}},
        {"name": "Wide", "position": [-4, 0, 0], "scale": [4, 1, 1], "collider": {"size": [1, 1, 1], "center": [0.25, 0, 0]}},
        {"name": "Off", "position": [0, 3, 0], "collider": {"size": [1, 1, 1], "enabled": false}},
        {"name": "Hidden", "position": [0, -3, 0], "active": false, "collider": {"size": [1, 1, 1]}}])");
    // The rays run along +z. At x = 0.8 the ray passes Near, which ends at 0.5, and meets Far,
    // which reaches 1. Turned spans about 0.707 from its centre along x and y, so y = 0.68 hits,
    // while (4.6, 0.6) lies inside its bounding square but outside the turned box. Wide's centre
    // offset is scaled as well, 0.25 * 4 = 1, so it covers x from -5 to -1; an unscaled offset
    // would let the ray at -5.5 hit.
    struct Case {
        Vec3 from;
        const char* hit;
    } cases[] = {
        {{0, 0, -10}, "Near"},  {{0.8, 0, -10}, "Far"},  {{4, 0.68, -10}, "Turned"}, {{4.6, 0.6, -10}, nullptr},
        {{-5.5, 0, -10}, nullptr}, {{-2.1, 0, -10}, "Wide"}, {{0, 3, -10}, nullptr}, {{0, -3, -10}, nullptr},
        {{0, 0, 0.2}, "Far"},  // a ray starting inside a box does not hit it
    };
    for (const auto& c : cases) {
        const eng::RayHit h = e.scene().raycast({c.from, {0, 0, 1}});
        EXPECT_EQ(h.object ? h.object->name() : std::string("-"), c.hit ? c.hit : "-") << c.from.x << "," << c.from.y;
    }
    const eng::RayHit h = e.scene().raycast({{0, 0, -10}, {0, 0, 1}});
    // From z = -10 to Near's front face at z = -0.5.
    EXPECT_NEAR(h.distance, 9.5, 1e-9);
    // Moving an object moves its collider.
    e.scene().findByName("Near")->setPosition({0, 3, 0});
    // y = 0.2 lies within both boxes as they were loaded, so only Near's move can make Far the
    // answer.
    EXPECT_EQ(e.scene().raycast({{0, 0.2, -10}, {0, 0, 1}}).object->name(), "Far");
}

TEST_F(World, CameraMapsPixelsToWorldAndBack) {
    eng::Engine& e = start(R"([{"name": "Cam", "position": [1, 0, -10], "camera": {"size": 5}}])");
    // The middle of the 1280 by 720 screen maps to the camera's own position.
    expectNear(e.screenToWorld({640, 360}), {1, 0, -10});
    // The camera's size is half the view's height in world units, and the half width follows from
    // the screen's shape: 5 * 1280 / 720, about 8.89. Pixel y grows upwards.
    expectNear(e.screenToWorld({1280, 720}), {1 + 5 * 1280.0 / 720.0, 5, -10});
    expectNear(e.screenToWorld({0, 0}), {1 - 5 * 1280.0 / 720.0, -5, -10});
    const eng::Vec2 px = e.worldToScreen({2, -1, 0});
    // The point (2, -1, 0) lies at pixel (712, 288), with 72 pixels to a unit. Its depth is lost
    // on the way, so it comes back with the camera's z of -10 instead of 0.
    expectNear(e.screenToWorld(px), {2, -1, -10});
    const eng::Ray r = e.screenRay({640, 720});
    expectNear(r.origin, {1, 5, -10});
    expectNear(r.direction, {0, 0, 1});
}

TEST_F(World, AssigningAMaterialReplacesTheInstanceValues) {
    eng::Engine& e = start(R"([{"name": "A", "renderer": {"mesh": "quad", "material": "red"}}, {"name": "B", "renderer": {"material": "red"}}])");
    eng::Renderer* a = e.scene().findByName("A")->renderer();
    a->material.color = {0.5, 0.5, 0.5, 1};  // a tint on this object only
    EXPECT_EQ(e.scene().findByName("B")->renderer()->material.color, (eng::Color{1, 0, 0, 1}));
    // The name is already "red", so an assignment skipped because the name matches would leave the
    // grey tint in place.
    a->setMaterial(e.assets().material("red"));  // lasts until the next assignment
    EXPECT_EQ(a->material.color, (eng::Color{1, 0, 0, 1}));
    EXPECT_EQ(a->material.name, "red");
}
