// The engine's scene rules: lifecycle order, enabled/active rules, routines, destroy timing,
// transforms, tags, ray casts, camera mapping, input folding, audio and screen loads.
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Input.h"
#include "engine/scene/ContentLoader.h"
#include "tests/engine/EngineFixture.h"

using namespace enginetest;
using eng::Vec3;

namespace {
// Builds the JSON text of one object with a single Recorder. Nothing is escaped, so the name and
// label must not hold quotes. The extra text goes in as it is before "components" and must bring
// its own trailing comma: with "tag": "spawned", the result reads {"name": "T", "tag": "spawned",
// "components": ...}.
std::string rec(const std::string& name, const std::string& label, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", )" + extra + R"("components": [{"type": "Recorder", "fields": {"label": ")" + label +
           R"("}}]})";
}
// Compares each axis within 1e-9, since sines and cosines of quarter turns leave tiny remainders
// where the exact answer is zero. The checks do not stop the test, so one call can report all
// three axes, but a failure is shown at these lines and not at the caller's.
void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}
}  // namespace

// The JSON is pieced together so that C ends up as B's child while A and B are roots. The expected
// order is thus a walk through the tree, each parent ahead of its children.
TEST_F(World, LifecycleRunsCreationThenFirstFrameThenPassesInCreationOrder) {
    start(std::string("[").append(rec("A", "a")) + R"(, {"name": "B", "components": [{"type": "Recorder", "fields": {"label": "b"}}],
           "children": [)" + rec("C", "c") + "]}]");
    // No frame has run yet, so these lines come from loading alone. They are logged under frame 0
    // and show up again at the head of linesOf(0).
    EXPECT_EQ(lines(), (std::vector<std::string>{"a awake", "b awake", "c awake"}));
    session->run(2);
    EXPECT_EQ(linesOf(0), (std::vector<std::string>{"a awake", "b awake", "c awake", "a start", "b start", "c start", "a update",
                                                    "b update", "c update", "a late", "b late", "c late"}));
    // The second frame holds no start lines: the first-frame call is made once, then only the two
    // passes repeat.
    EXPECT_EQ(linesOf(1), (std::vector<std::string>{"a update", "b update", "c update", "a late", "b late", "c late"}));
}

// Two ways of being switched off are tried together: a component disabled on an active object, and
// an enabled component whose object has an inactive parent.
TEST_F(World, DisabledOrInactiveComponentsGetNoCallsButKeepFields) {
    eng::Engine& e = start(R"([{"name": "Off", "components": [{"type": "Recorder", "enabled": false, "fields": {"label": "off"}}]},
                               {"name": "Parent", "active": false, "children": [)" + rec("Kid", "kid") + "]}]");
    session->run(3);
    // lines(0) gathers frame 0 and everything after it, so this covers all three frames;
    // linesOf(n) gives frame n alone.
    EXPECT_EQ(lines(0), (std::vector<std::string>{"off awake", "kid awake"}));  // creation runs regardless
    // Switching on: first-frame call, then per-frame calls, from the next frame.
    for (auto* o : e.scene().objects()) {
        // Parent can't be fetched by name while it is inactive, which is why the loop walks
        // objects() instead.
        if (o->name() == "Off") o->components()[0]->setEnabled(true);
        if (o->name() == "Parent") o->setActive(true);
    }
    session->run(1);
    // Both get the start they missed, ahead of the first update, just as if frame 3 were their
    // first.
    EXPECT_EQ(linesOf(3), (std::vector<std::string>{"off start", "kid start", "off update", "kid update", "off late", "kid late"}));
    auto* off = e.scene().findByName("Off")->getComponent<Recorder>();
    EXPECT_EQ(off->label, "off");
}

TEST_F(World, CloneRunsCreationAtOnceAndFirstCallsNextFrame) {
    // The template has to be registered under the name that the Recorder's "spawn" field asks for.
    templ("T", rec("T", "t", R"("tag": "spawned", )"));
    eng::Engine& e = start(R"([{"name": "Spawner", "components": [{"type": "Recorder", "fields": {"label": "s", "spawn": "T"}}]}])");
    session->run(1);
    // The template is cloned while s is in its update. Awake runs inside that call, but the new
    // object sits out the late pass of the same frame.
    EXPECT_EQ(linesOf(0), (std::vector<std::string>{"s awake", "s start", "s update", "t awake", "s late"}));
    session->run(1);
    // In its second frame the clone is a normal member of the passes. It comes after s because it
    // was created later.
    EXPECT_EQ(linesOf(1), (std::vector<std::string>{"t start", "s update", "t update", "s late", "t late"}));
    // A fatal check, because the next line reads through the returned pointer.
    ASSERT_NE(e.scene().findWithTag("spawned"), nullptr);
    EXPECT_EQ(e.scene().findWithTag("spawned")->name(), "T(Clone)");
}

TEST_F(World, CloneRemapsReferencesIntoTheCopy) {
    // The references point within the template, by path and by plain name, and to both the root
    // and a child.
    templ("T", R"({"name": "T", "components": [{"type": "AllFields", "fields": {"o": "T/Inner", "objs": ["T", "Inner"]}}],
                  "children": [{"name": "Inner", "position": [0, 1, 0]}]})");
    eng::Engine& e = start("[]");
    const eng::Template* p = e.content().objectTemplate("T");
    ASSERT_NE(p, nullptr);
    eng::GameObject* a = e.scene().clone(*p, {5, 0, 0}, {0, 0, 0});
    eng::GameObject* b = e.scene().clone(*p, {-5, 0, 0}, {0, 0, 0});
    auto* fa = a->getComponent<AllFields>();
    auto* fb = b->getComponent<AllFields>();
    // The reference must lead to the copy's own child. Had it been copied as a plain pointer, fa
    // and fb would both hold the same object.
    EXPECT_EQ(fa->o, a->children()[0]);
    EXPECT_EQ(fb->o, b->children()[0]);
    EXPECT_EQ(fa->objs, (std::vector<eng::GameObject*>{a, a->children()[0]}));
    // Read through the remapped reference: -5 comes from the clone's position and 1 from Inner's
    // local offset.
    expectNear(fb->o->position(), {-5, 1, 0});
    EXPECT_NE(a->id(), b->id());
}

TEST_F(World, RoutinesResumeAtTheStatedFrames) {
    // dt 0.02: a 0.1 s wait begun in frame 0 ends in frame 5; a one-frame wait in the next frame.
    eng::Engine& e = start(R"([{"name": "A", "components": [{"type": "Ticker", "fields": {"label": "slow", "wait": 0.1}},
                                                         {"type": "Ticker", "fields": {"label": "fast"}}]}])");
    // Eleven frames, 0 to 10, are just enough for the second slow tick.
    session->run(11);
    std::vector<long long> slow, fast;
    for (const auto& l : e.log().lines()) {
        if (l.text == "slow tick") slow.push_back(l.frame);
        if (l.text == "fast tick") fast.push_back(l.frame);
    }
    // The second wait is counted from the tick in frame 5, so it ends five frames later, in frame
    // 10.
    EXPECT_EQ(slow, (std::vector<long long>{5, 10}));
    // One tick for each of frames 1 to 10; frame 0 only logs the beginning.
    EXPECT_EQ(fast.size(), 10u);
    EXPECT_EQ(fast.front(), 1);
    EXPECT_EQ(linesOf(0), (std::vector<std::string>{"slow begin", "fast begin"}));
}

TEST_F(World, RoutinesFreezeAtTimeScaleZeroAndEndWithTheirObject) {
    eng::Engine& e = start(R"([{"name": "A", "components": [{"type": "Ticker", "fields": {"label": "a", "wait": 0.1}}]},
                               {"name": "B", "components": [{"type": "Ticker", "fields": {"label": "b", "wait": 0.1}}]},
                               {"name": "C", "components": [{"type": "Ticker", "fields": {"label": "c", "wait": 0.1}}]}])");
    // One frame is needed for the three routines to begin their waits before time is stopped.
    session->run(1);
    e.time().timeScale = 0;
    session->run(20);
    // The waits count scaled time, which stands still here; measured in real time, 20 frames of
    // 0.02 s would have ended each of them several times.
    EXPECT_EQ(lines(1), std::vector<std::string>{});
    e.time().timeScale = 1;
    e.scene().findByName("A")->setActive(false);                         // deactivated: ends
    e.scene().destroy(e.scene().findByName("B"));                        // destroyed: ends
    e.scene().findByName("C")->components()[0]->setEnabled(false);       // disabled: goes on
    session->run(10);
    // Frame 0 began the wait and frames 1 to 20 added nothing, so five more frames are needed: C
    // ticks in frame 25 and again in frame 30. The missing a and b ticks show that deactivating
    // and destroying both ended their routines.
    EXPECT_EQ(lines(21), (std::vector<std::string>{"c tick", "c tick"}));
    // The one routine left is C's, still waiting although its component is disabled.
    EXPECT_EQ(e.scheduler().count(), 1u);
}

TEST_F(World, AnErrorInARoutineIsLoggedAndEndsOnlyThatRoutine) {
    eng::Engine& e = start(R"([{"name": "A", "components": [{"type": "Thrower"}, {"type": "Ticker", "fields": {"label": "t"}}]}])");
    session->run(3);
    // Both routines resume in frame 1, the failing one first. Its error becomes a log line, and
    // the pass carries on to Ticker.
    EXPECT_EQ(linesOf(1), (std::vector<std::string>{"Routine ended by an error: out of sauce", "t tick"}));
    EXPECT_EQ(e.scheduler().count(), 1u);
}

TEST_F(World, DestroyTakesEffectAtTheEndOfTheFrameOrAfterItsDelay) {
    eng::Engine& e = start(R"([{"name": "A", "tag": "t"}, {"name": "B", "tag": "t", "children": [{"name": "B1"}]}, {"name": "C", "tag": "t"}])");
    auto* a = e.scene().findByName("A");
    // From this call on, A is only pending: searches by tag leave it out, but it stays in
    // objects() until the frame ends.
    e.scene().destroy(a);
    e.scene().destroy(e.scene().findByName("C"), 0.1);
    EXPECT_EQ(e.scene().findAllWithTag("t").size(), 2u);  // B and C; A is pending
    EXPECT_EQ(e.scene().objects().size(), 4u);
    session->run(1);
    // B, B1 and C are left.
    EXPECT_EQ(e.scene().objects().size(), 3u);
    e.scene().destroy(e.scene().findByName("B"));
    session->run(1);
    EXPECT_EQ(e.scene().objects().size(), 1u);  // B and its child went together
    // Frames 2 and 3, which bring the clock to 4 * 0.02 = 0.08 s, just short of C's delay.
    session->run(2);
    EXPECT_NE(e.scene().findByName("C"), nullptr);  // t = 0.08
    session->run(1);  // t = 0.1: due
    EXPECT_EQ(e.scene().findByName("C"), nullptr);
    // A child parented to a doomed object after its destroy() goes with it.
    auto* parent = &e.scene().createObject("P");
    auto* late = &e.scene().createObject("Late");
    e.scene().destroy(parent);
    // The order matters: attaching Late before the destroy() call would not show that children
    // added later are taken along.
    late->setParent(parent);
    session->run(1);
    EXPECT_TRUE(e.scene().objects().empty());
}

TEST_F(World, ReferencesToADestroyedObjectTurnNullWhenTheDestroyTakesEffect) {
    eng::Engine& e = start(R"([{"name": "A", "components": [{"type": "AllFields", "fields": {"o": "B/Kid", "objs": ["B", "A"]}}]},
                               {"name": "B", "children": [{"name": "Kid"}]}])");
    // A outlives the destroy, so f stays valid and can be read both before and after it.
    auto* f = e.scene().findByName("A")->getComponent<AllFields>();
    e.scene().destroy(e.scene().findByName("B"));
    EXPECT_NE(f->o, nullptr);  // still there until the end of the frame
    session->run(1);
    EXPECT_EQ(f->o, nullptr);
    // The null stays in B's slot and is not dropped, so positions in the list keep their meaning
    // for the component.
    EXPECT_EQ(f->objs, (std::vector<eng::GameObject*>{nullptr, e.scene().findByName("A")}));
    // The dump writes a cleared reference as null.
    EXPECT_NE(session->dump().find("\"o\": null"), std::string::npos);
}

TEST_F(World, FindByTagGivesActiveObjectsInCreationOrder) {
    // Four objects carry the tag. X is excluded by its own state and Z by its parent's.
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
    // P is the third object created, ahead of its child Z. It is reached by index because a search
    // by name would skip it while it is off.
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
    // The first three rows fix the direction of each single turn; the last two fix the order in
    // which turns are combined.
    for (const auto& c : cases) expectNear(eng::Mat4::rotation(c.euler).transformPoint(c.point), c.expected);

    eng::Engine& e = start(R"([{"name": "P", "position": [1, 2, 0], "euler": [0, 0, 90], "scale": [2, 2, 2],
                               "children": [{"name": "K", "position": [1, 0, 0]}]}, {"name": "Q", "position": [5, 5, 5]}])");
    auto* p = e.scene().findByName("P");
    auto* k = e.scene().findByName("K");
    auto* q = e.scene().findByName("Q");
    // Scale, then rotation, then translation: (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then
    // (1, 4, 0).
    expectNear(k->position(), {1, 4, 0});
    p->setLocalPosition({0, 0, 0});
    // K was read before P moved, so a world position kept from that first read would show up here
    // as stale.
    expectNear(k->position(), {0, 2, 0});
    k->setPosition({0, 0, 0});
    expectNear(k->localPosition(), {0, 0, 0});
    // Keeping the world place means rewriting the local values: under P they become position (2.5,
    // -2.5, 2.5) and scale 0.5.
    q->setParent(p, true);  // stays where it was
    expectNear(q->position(), {5, 5, 5});
    expectNear(q->localScale(), {0.5, 0.5, 0.5});
    q->setParent(nullptr, false);  // local values kept, so it jumps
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
    // Each ray starts at "from" and runs along +z; a null "hit" means that nothing may be struck.
    // The two rays near Turned tell a truly rotated box from an unrotated one, which y = 0.68
    // would miss, and from its bounding square, which (4.6, 0.6) would hit. Wide covers x from -5
    // to -1, since its scale of 4 applies to both its size and its centre offset.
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
        // A miss gives a null object, turned into "-" here so that hits and misses can be compared
        // as text.
        EXPECT_EQ(h.object ? h.object->name() : std::string("-"), c.hit ? c.hit : "-") << c.from.x << "," << c.from.y;
    }
    const eng::RayHit h = e.scene().raycast({{0, 0, -10}, {0, 0, 1}});
    // Distance runs to the face the ray enters, at z = -0.5, not to the box's centre, which would
    // give 10.
    EXPECT_NEAR(h.distance, 9.5, 1e-9);
    // Moving an object moves its collider.
    e.scene().findByName("Near")->setPosition({0, 3, 0});
    EXPECT_EQ(e.scene().raycast({{0, 0.2, -10}, {0, 0, 1}}).object->name(), "Far");
}

TEST_F(World, CameraMapsPixelsToWorldAndBack) {
    eng::Engine& e = start(R"([{"name": "Cam", "position": [1, 0, -10], "camera": {"size": 5}}])");
    expectNear(e.screenToWorld({640, 360}), {1, 0, -10});
    // The top right corner lies half a view away from the camera at x = 1: 5 units up and about
    // 8.89 to the right.
    expectNear(e.screenToWorld({1280, 720}), {1 + 5 * 1280.0 / 720.0, 5, -10});
    expectNear(e.screenToWorld({0, 0}), {1 - 5 * 1280.0 / 720.0, -5, -10});
    const eng::Vec2 px = e.worldToScreen({2, -1, 0});
    // Going to pixels and back restores x and y, but z becomes the camera's.
    expectNear(e.screenToWorld(px), {2, -1, -10});
    // The ray starts at the pixel's own world point on the camera's plane and runs straight along
    // z, as this mapping has no perspective.
    const eng::Ray r = e.screenRay({640, 720});
    expectNear(r.origin, {1, 5, -10});
    expectNear(r.direction, {0, 0, 1});
}

TEST_F(World, TimeAndAudioFollowTheirClocks) {
    eng::Engine& e = start(R"([{"name": "Speaker", "audio": {"clip": "beep"}}])");
    session->run(1);
    EXPECT_DOUBLE_EQ(e.time().sinceScreenLoad, 0.02);  // the first frame already sees one frame
    auto* a = e.scene().findByName("Speaker")->audio();
    a->play();
    e.time().timeScale = 0;  // sounds run on real time: a pause does not hold them
    session->run(4);
    EXPECT_TRUE(a->isPlaying());
    session->run(1);  // 0.1 s clip: 5 frames
    EXPECT_FALSE(a->isPlaying());
    // Only the first frame added to the scaled clock; the five paused ones added nothing, while
    // the unscaled frame time stayed at 0.02.
    EXPECT_DOUBLE_EQ(e.time().time, 0.02);
    EXPECT_DOUBLE_EQ(e.time().frameTime, 0);
    EXPECT_DOUBLE_EQ(e.time().unscaledFrameTime, 0.02);
}

TEST_F(World, LongFramesAreCappedAtAThirdOfASecond) {
    app::Options o;
    // Longer than the cap, so each frame counts as 1/3 s. Two frames give 2/3 s, where uncapped
    // ones would give 1 s.
    o.dt = 0.5;
    eng::Engine& e = start("[]", o);
    session->run(2);
    EXPECT_DOUBLE_EQ(e.time().frameTime, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(e.time().time, 2.0 / 3.0);
}

TEST_F(World, AssigningAMaterialReplacesTheInstanceValues) {
    eng::Engine& e = start(R"([{"name": "A", "renderer": {"mesh": "quad", "material": "red"}}, {"name": "B", "renderer": {"material": "red"}}])");
    eng::Renderer* a = e.scene().findByName("A")->renderer();
    // The renderer holds its own copy of the material's values, so the change must not reach B,
    // which uses the same material.
    a->material.color = {0.5, 0.5, 0.5, 1};  // a tint on this object only
    EXPECT_EQ(e.scene().findByName("B")->renderer()->material.color, (eng::Color{1, 0, 0, 1}));
    // Assigning the material that is already in use must still copy its values afresh; otherwise
    // the grey tint would stay.
    a->setMaterial(e.assets().material("red"));  // lasts until the next assignment
    EXPECT_EQ(a->material.color, (eng::Color{1, 0, 0, 1}));
    EXPECT_EQ(a->material.name, "red");
}

TEST_F(World, ScreenLoadEndsObjectsAndRoutinesAtTheEndOfTheFrame) {
    screen("Other", std::string("[").append(rec("N", "n")) + "]");
    eng::Engine& e = start(R"([{"name": "A", "components": [{"type": "Ticker", "fields": {"label": "a"}}]}])");
    session->run(3);
    // Only a request: the current screen keeps its name and gets one more full frame before it is
    // replaced.
    e.loadScreen("Other");
    EXPECT_EQ(e.currentScreen(), "S");
    session->run(1);
    EXPECT_EQ(e.currentScreen(), "Other");
    EXPECT_EQ(e.scheduler().count(), 0u);
    // The old screen's routine still ticks in frame 3, and the new screen's creation calls follow
    // within that same frame, after the switch.
    EXPECT_EQ(linesOf(3), (std::vector<std::string>{"a tick", "n awake"}));
    session->run(1);
    // The clock restarts with the new screen, and frame 4 is its first.
    EXPECT_DOUBLE_EQ(e.time().sinceScreenLoad, 0.02);
    // A screen that does not exist is reported and the screen shown goes on, not built again.
    e.loadScreen("Missing");
    session->run(1);
    EXPECT_EQ(e.currentScreen(), "Other");
    EXPECT_DOUBLE_EQ(e.time().sinceScreenLoad, 0.04);
    // "n start" fell in frame 4, so frame 5 holds just the two passes. The message comes after
    // them because the request is dealt with at the end of the frame.
    EXPECT_EQ(lines(5), (std::vector<std::string>{"n update", "n late", "Screen \"Missing\" does not exist; staying on Other"}));
}

TEST(InputFolder, FirstTouchDrivesThePrimaryButtonAndPointer) {
    using eng::InputEvent;
    using eng::TouchPhase;
    // The folder and the state are carried through the whole test, so each fold builds on the one
    // before and the steps can't be reordered.
    eng::InputFolder folder;
    eng::InputState s;
    auto touch = [](TouchPhase p, double x) {
        InputEvent e;
        e.kind = InputEvent::TouchEvent;
        // An id other than zero, so the primary touch must be picked for being first and not for
        // its number.
        e.touchId = 7;
        e.phase = p;
        e.position = {x, 10};
        return e;
    };
    // One row is one frame's events and the state expected after folding them. The pressed and
    // released flags last for a single fold, while held and the pointer carry on. An ended touch
    // is still listed in the frame that ends it, and is gone in the next; the pointer then rests
    // at its last place, 6.
    struct Frame {
        std::vector<InputEvent> events;
        bool pressed, held, released;
        double pointerX;
        size_t touches;
    } frames[] = {
        {{touch(TouchPhase::Began, 1)}, true, true, false, 1, 1},
        {{}, false, true, false, 1, 1},  // stationary
        {{touch(TouchPhase::Moved, 5)}, false, true, false, 5, 1},
        {{touch(TouchPhase::Ended, 6)}, false, false, true, 6, 1},
        {{}, false, false, false, 6, 0},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        folder.fold(frames[i].events, s);
        EXPECT_EQ(s.buttonPressed, frames[i].pressed) << i;
        EXPECT_EQ(s.buttonHeld, frames[i].held) << i;
        EXPECT_EQ(s.buttonReleased, frames[i].released) << i;
        EXPECT_EQ(s.pointer.x, frames[i].pointerX) << i;
        EXPECT_EQ(s.touches.size(), frames[i].touches) << i;
    }
    // buttonReleased is already false in this last frame, so released() reports the idle button
    // and not the moment of letting go.
    EXPECT_TRUE(s.released());
    // A touch that begins and ends inside one frame is a press and a release too.
    folder.fold({touch(TouchPhase::Began, 2), touch(TouchPhase::Ended, 2)}, s);
    // Both flags have to be set in the one fold, or a quick tap would go unnoticed; held is
    // already false because the touch has ended.
    EXPECT_TRUE(s.buttonPressed);
    EXPECT_TRUE(s.buttonReleased);
    EXPECT_FALSE(s.buttonHeld);
    // An empty frame clears the flags and drops the ended touch, so the mouse click below starts
    // from an idle state.
    folder.fold({}, s);
    // A mouse click inside one frame is both a press and a release.
    InputEvent down, up;
    down.kind = InputEvent::PointerDown;
    up.kind = InputEvent::PointerUp;
    folder.fold({down, up}, s);
    EXPECT_TRUE(s.buttonPressed);
    EXPECT_TRUE(s.buttonReleased);
    EXPECT_FALSE(s.buttonHeld);
}
