// The engine's scene rules: lifecycle order, enabled/active rules, clones, and what a screen
// load ends.
#include "engine/Engine.h"
#include "engine/scene/ContentLoader.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/SceneTestSupport.h"

using namespace enginetest;
using eng::Vec3;

// B holds C as a child, so the order a, b, c also shows that a parent comes before its child. The
// calls are grouped by phase, not by object: all three starts come before the first update, and
// all three updates before the first late.
TEST_F(World, LifecycleRunsCreationThenFirstFrameThenPassesInCreationOrder) {
    start(std::string("[").append(rec("A", "a")) + R"(, {"name": "B", "components": [{"type": "Recorder", "fields": {"label": "b"}}],
           "children": [)" + rec("C", "c") + "]}]");
    // Checked before run(), so creation belongs to start() itself; the log of frame 0 below opens
    // with these same three lines.
    EXPECT_EQ(lines(), (std::vector<std::string>{"a awake", "b awake", "c awake"}));
    session->run(2);
    EXPECT_EQ(linesOf(0), (std::vector<std::string>{"a awake", "b awake", "c awake", "a start", "b start", "c start", "a update",
                                                    "b update", "c update", "a late", "b late", "c late"}));
    EXPECT_EQ(linesOf(1), (std::vector<std::string>{"a update", "b update", "c update", "a late", "b late", "c late"}));
}

TEST_F(World, DisabledOrInactiveComponentsGetNoCallsButKeepFields) {
    eng::Engine& e = start(R"([{"name": "Off", "components": [{"type": "Recorder", "enabled": false, "fields": {"label": "off"}}]},
                               {"name": "Parent", "active": false, "children": [)" + rec("Kid", "kid") + "]}]");
    session->run(3);
    EXPECT_EQ(lines(0), (std::vector<std::string>{"off awake", "kid awake"}));  // creation runs regardless
    // Switching on: first-frame call, then per-frame calls, from the next frame.
    for (auto* o : e.scene().objects()) {
        // The loop goes through objects() because findByName skips inactive objects and would not
        // give Parent.
        if (o->name() == "Off") o->components()[0]->setEnabled(true);
        if (o->name() == "Parent") o->setActive(true);
    }
    session->run(1);
    // Frames 0 to 2 have run, so frame 3 is the first after the switch. Kid was never switched
    // itself: its parent's change alone brings its calls.
    EXPECT_EQ(linesOf(3), (std::vector<std::string>{"off start", "kid start", "off update", "kid update", "off late", "kid late"}));
    auto* off = e.scene().findByName("Off")->getComponent<Recorder>();
    EXPECT_EQ(off->label, "off");
}

TEST_F(World, CloneRunsCreationAtOnceAndFirstCallsNextFrame) {
    templ("T", rec("T", "t", R"("tag": "spawned", )"));
    eng::Engine& e = start(R"([{"name": "Spawner", "components": [{"type": "Recorder", "fields": {"label": "s", "spawn": "T"}}]}])");
    session->run(1);
    // The clone is made inside s's update, so "t awake" lands between that update and s's late.
    // The clone gets no late in the frame that made it, since it has not had its start yet.
    EXPECT_EQ(linesOf(0), (std::vector<std::string>{"s awake", "s start", "s update", "t awake", "s late"}));
    session->run(1);
    EXPECT_EQ(linesOf(1), (std::vector<std::string>{"t start", "s update", "t update", "s late", "t late"}));
    ASSERT_NE(e.scene().findWithTag("spawned"), nullptr);
    EXPECT_EQ(e.scene().findWithTag("spawned")->name(), "T(Clone)");
}

TEST_F(World, CloneRemapsReferencesIntoTheCopy) {
    // Both fields name objects inside the template itself: "T/Inner" is a path from its root, and
    // "objs" lists the root and the child.
    templ("T", R"({"name": "T", "components": [{"type": "AllFields", "fields": {"o": "T/Inner", "objs": ["T", "Inner"]}}],
                  "children": [{"name": "Inner", "position": [0, 1, 0]}]})");
    eng::Engine& e = start("[]");
    const eng::Template* p = e.content().objectTemplate("T");
    ASSERT_NE(p, nullptr);
    eng::GameObject* a = e.scene().clone(*p, {5, 0, 0}, {0, 0, 0});
    eng::GameObject* b = e.scene().clone(*p, {-5, 0, 0}, {0, 0, 0});
    auto* fa = a->getComponent<AllFields>();
    auto* fb = b->getComponent<AllFields>();
    // Two clones are compared because a reference left on the template, or shared between copies,
    // would fail for at least one of them.
    EXPECT_EQ(fa->o, a->children()[0]);
    EXPECT_EQ(fb->o, b->children()[0]);
    EXPECT_EQ(fa->objs, (std::vector<eng::GameObject*>{a, a->children()[0]}));
    // The clone's place (-5, 0, 0) plus Inner's local offset (0, 1, 0), with no rotation.
    expectNear(fb->o->position(), {-5, 1, 0});
    EXPECT_NE(a->id(), b->id());
}

TEST_F(World, ScreenLoadEndsObjectsAndRoutinesAtTheEndOfTheFrame) {
    screen("Other", std::string("[").append(rec("N", "n")) + "]");
    eng::Engine& e = start(R"([{"name": "A", "components": [{"type": "Ticker", "fields": {"label": "a"}}]}])");
    session->run(3);
    e.loadScreen("Other");
    EXPECT_EQ(e.currentScreen(), "S");
    session->run(1);
    EXPECT_EQ(e.currentScreen(), "Other");
    // Ticker's routine went with the old screen, and the Recorder on the new one begins none.
    EXPECT_EQ(e.scheduler().count(), 0u);
    EXPECT_EQ(linesOf(3), (std::vector<std::string>{"a tick", "n awake"}));
    session->run(1);
    EXPECT_DOUBLE_EQ(e.time().sinceScreenLoad, 0.02);
    // A screen that does not exist is reported and the screen shown goes on, not built again.
    e.loadScreen("Missing");
    session->run(1);
    EXPECT_EQ(e.currentScreen(), "Other");
    // Two frames of 0.02 s since Other was loaded; a rebuild would have set the clock back and
    // logged a second "n awake".
    EXPECT_DOUBLE_EQ(e.time().sinceScreenLoad, 0.04);
    EXPECT_EQ(lines(5), (std::vector<std::string>{"n update", "n late", "Screen \"Missing\" does not exist; staying on Other"}));
}
