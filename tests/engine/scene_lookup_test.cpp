// What the scene answers every frame without walking far: an object's active-in-hierarchy
// state after every kind of change to itself or an ancestor, and component lookups by type.
#include <functional>

#include "engine/Engine.h"
#include "tests/engine/EngineFixture.h"

using namespace enginetest;

namespace {

// The rule itself: the object and every parent switched on.
bool activeByWalking(const eng::GameObject& o) {
    for (const eng::GameObject* p = &o; p; p = p->parent())
        if (!p->activeSelf()) return false;
    return true;
}

// A component made from another type: found as the type it is made from.
class LoudRecorder : public Recorder {};

}  // namespace

TEST_F(World, ActiveInHierarchyFollowsEveryChangeOfAnObjectOrItsAncestors) {
    // A > B > C, and D (off) > E, with C's recorder showing which frames it is called in.
    eng::Engine& e = start(R"([{"name": "A", "children": [{"name": "B", "children": [
                                   {"name": "C", "components": [{"type": "Recorder", "fields": {"label": "c"}}]}]}]},
                               {"name": "D", "active": false, "children": [{"name": "E"}]}])");
    eng::Scene& s = e.scene();
    auto obj = [&](const char* name) {
        for (eng::GameObject* o : s.objects())
            if (o->name() == name) return o;
        return static_cast<eng::GameObject*>(nullptr);
    };
    eng::GameObject *a = obj("A"), *b = obj("B"), *c = obj("C"), *d = obj("D"), *en = obj("E");
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"as loaded", [] {}},
        {"grandparent off", [&] { a->setActive(false); }},
        {"grandparent on", [&] { a->setActive(true); }},
        {"parent off, then the object off and on", [&] {
             b->setActive(false);
             c->setActive(false);
             c->setActive(true);
         }},
        {"moved under a switched-on root", [&] { c->setParent(a); }},
        {"moved under an object whose parent is off", [&] { c->setParent(en); }},
        {"that parent's parent on", [&] { d->setActive(true); }},
        {"an ancestor moved under one that is off", [&] {
             b->setActive(true);
             d->setParent(b);
             a->setActive(false);
         }},
        {"made a root again", [&] { c->setParent(nullptr); }},
        {"a clone of a switched-off subtree", [&] { s.clone(*b, {0, 0, 0}, {0, 0, 0}); }},
        {"the clone's copy of D off", [&] { s.objects().back()->parent()->setActive(false); }},
    };
    for (const Step& step : steps) {
        // Ask first, so a kept answer would be the stale one after the change.
        for (eng::GameObject* o : s.objects()) (void)o->activeInHierarchy();
        step.change();
        for (eng::GameObject* o : s.objects())
            EXPECT_EQ(o->activeInHierarchy(), activeByWalking(*o)) << step.what << ": " << o->name();
    }

    // The passes ask the same: C gets its calls exactly while it is active in the hierarchy.
    c->setParent(a);
    a->setActive(true);
    session->run(1);
    a->setActive(false);
    session->run(1);
    c->setParent(b);
    a->setActive(true);
    session->run(1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"c awake", "c start", "c update", "c late", "c update", "c late"}));
}

TEST_F(World, ComponentLookupsFindTheFirstOfTheirTypeOnOriginalsAndClones) {
    eng::Engine& e = start(R"([{"name": "M", "components": [{"type": "Ticker"}, {"type": "AllFields", "fields": {"i": 1}},
                                   {"type": "Recorder", "fields": {"label": "r"}}, {"type": "AllFields", "fields": {"i": 2}}]},
                               {"name": "N", "components": [{"type": "Ticker"}]}])");
    eng::GameObject* m = e.scene().findByName("M");
    eng::GameObject* n = e.scene().findByName("N");
    ASSERT_NE(m->getComponent<AllFields>(), nullptr);
    EXPECT_EQ(m->getComponent<AllFields>()->i, 1);
    EXPECT_EQ(m->getComponent<Recorder>(), m->components()[2].get());
    EXPECT_EQ(m->getComponent<Checked>(), nullptr);
    EXPECT_EQ(n->getComponent<AllFields>(), nullptr);
    const eng::GameObject* cn = n;
    EXPECT_EQ(cn->getComponent<const Ticker>(), n->components()[0].get());

    // A clone's copies are found as their type, and its registered type name stays.
    eng::GameObject* copy = e.scene().clone(*m, {0, 0, 0}, {0, 0, 0});
    ASSERT_NE(copy->getComponent<AllFields>(), nullptr);
    EXPECT_EQ(copy->getComponent<AllFields>(), copy->components()[1].get());
    EXPECT_EQ(copy->getComponent<AllFields>()->i, 1);
    EXPECT_EQ(copy->getComponent<Recorder>()->typeName(), "Recorder");

    // A type made from a component type is found both as itself and as the type it is made from.
    eng::GameObject& o = e.scene().createObject("O");
    o.addComponent(std::make_unique<AllFields>());
    auto& loud = static_cast<LoudRecorder&>(o.addComponent(std::make_unique<LoudRecorder>()));
    EXPECT_EQ(o.getComponent<Recorder>(), &loud);
    EXPECT_EQ(o.getComponent<LoudRecorder>(), &loud);
    EXPECT_EQ(o.getComponent<Ticker>(), nullptr);
}
