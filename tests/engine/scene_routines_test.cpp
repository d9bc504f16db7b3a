// The engine's scene rules: routines and their frames, and when a destroy takes effect.
#include "engine/Engine.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/SceneTestSupport.h"

using namespace enginetest;
using eng::Vec3;

TEST_F(World, RoutinesResumeAtTheStatedFrames) {
    // dt 0.02: a 0.1 s wait begun in frame 0 ends in frame 5; a one-frame wait in the next frame.
    eng::Engine& e = start(R"([{"name": "A", "components": [{"type": "Ticker", "fields": {"label": "slow", "wait": 0.1}},
                                                         {"type": "Ticker", "fields": {"label": "fast"}}]}])");
    // Runs frames 0 to 10. The slow routine waits 0.1 / 0.02 = 5 frames, ticks in frame 5, waits
    // again from there and ticks in frame 10. The fast one ticks once in each of frames 1 to 10,
    // which makes the 10 ticks below.
    session->run(11);
    std::vector<long long> slow, fast;
    for (const auto& l : e.log().lines()) {
        if (l.text == "slow tick") slow.push_back(l.frame);
        if (l.text == "fast tick") fast.push_back(l.frame);
    }
    EXPECT_EQ(slow, (std::vector<long long>{5, 10}));
    EXPECT_EQ(fast.size(), 10u);
    EXPECT_EQ(fast.front(), 1);
    EXPECT_EQ(linesOf(0), (std::vector<std::string>{"slow begin", "fast begin"}));
}

TEST_F(World, RoutinesFreezeAtTimeScaleZeroAndEndWithTheirObject) {
    eng::Engine& e = start(R"([{"name": "A", "components": [{"type": "Ticker", "fields": {"label": "a", "wait": 0.1}}]},
                               {"name": "B", "components": [{"type": "Ticker", "fields": {"label": "b", "wait": 0.1}}]},
                               {"name": "C", "components": [{"type": "Ticker", "fields": {"label": "c", "wait": 0.1}}]}])");
    session->run(1);
    e.time().timeScale = 0;
    session->run(20);
    // lines(1) covers frame 1 onwards, so the 20 frames at scale zero gave no tick, although their
    // real length of 0.4 s is four times the wait.
    EXPECT_EQ(lines(1), std::vector<std::string>{});
    e.time().timeScale = 1;
    e.scene().findByName("A")->setActive(false);                         // deactivated: ends
    e.scene().destroy(e.scene().findByName("B"));                        // destroyed: ends
    e.scene().findByName("C")->components()[0]->setEnabled(false);       // disabled: goes on
    session->run(10);
    // The waits begun in frame 0 still had their full 0.1 s to go when time resumed in frame 21. C
    // therefore ticks in frames 25 and 30, the last of the ten frames; A and B would have ticked
    // in the same frames had their routines lived.
    EXPECT_EQ(lines(21), (std::vector<std::string>{"c tick", "c tick"}));
    EXPECT_EQ(e.scheduler().count(), 1u);
}

TEST_F(World, AnErrorInARoutineIsLoggedAndEndsOnlyThatRoutine) {
    eng::Engine& e = start(R"([{"name": "A", "components": [{"type": "Thrower"}, {"type": "Ticker", "fields": {"label": "t"}}]}])");
    session->run(3);
    // Thrower comes first on the object, so "t tick" in the same frame shows that the error did
    // not stop the scheduler's pass over the routines after it.
    EXPECT_EQ(linesOf(1), (std::vector<std::string>{"Routine ended by an error: out of sauce", "t tick"}));
    EXPECT_EQ(e.scheduler().count(), 1u);
}

TEST_F(World, DestroyTakesEffectAtTheEndOfTheFrameOrAfterItsDelay) {
    eng::Engine& e = start(R"([{"name": "A", "tag": "t"}, {"name": "B", "tag": "t", "children": [{"name": "B1"}]}, {"name": "C", "tag": "t"}])");
    auto* a = e.scene().findByName("A");
    e.scene().destroy(a);
    e.scene().destroy(e.scene().findByName("C"), 0.1);
    // A pending destroy hides an object from tag searches at once, yet objects() still counts it:
    // A, B, B1 and C make four. C's delay is still running, so it is found as usual.
    EXPECT_EQ(e.scene().findAllWithTag("t").size(), 2u);  // B and C; A is pending
    EXPECT_EQ(e.scene().objects().size(), 4u);
    session->run(1);
    EXPECT_EQ(e.scene().objects().size(), 3u);
    e.scene().destroy(e.scene().findByName("B"));
    session->run(1);
    EXPECT_EQ(e.scene().objects().size(), 1u);  // B and its child went together
    session->run(2);
    EXPECT_NE(e.scene().findByName("C"), nullptr);  // t = 0.08
    session->run(1);  // t = 0.1: due
    EXPECT_EQ(e.scene().findByName("C"), nullptr);
    // A child parented to a doomed object after its destroy() goes with it.
    auto* parent = &e.scene().createObject("P");
    auto* late = &e.scene().createObject("Late");
    e.scene().destroy(parent);
    // Late joins after the destroy() call, so the set of objects to remove has to be worked out
    // when the destroy takes effect, not when it is asked for.
    late->setParent(parent);
    session->run(1);
    EXPECT_TRUE(e.scene().objects().empty());
}

TEST_F(World, ReferencesToADestroyedObjectTurnNullWhenTheDestroyTakesEffect) {
    // The field refers to B's child while only B is destroyed, so references to descendants must
    // be cleared too.
    eng::Engine& e = start(R"([{"name": "A", "components": [{"type": "AllFields", "fields": {"o": "B/Kid", "objs": ["B", "A"]}}]},
                               {"name": "B", "children": [{"name": "Kid"}]}])");
    auto* f = e.scene().findByName("A")->getComponent<AllFields>();
    e.scene().destroy(e.scene().findByName("B"));
    EXPECT_NE(f->o, nullptr);  // still there until the end of the frame
    session->run(1);
    EXPECT_EQ(f->o, nullptr);
    // The list keeps its length and order: the entry for B turns null in place, and A stays at
    // index 1.
    EXPECT_EQ(f->objs, (std::vector<eng::GameObject*>{nullptr, e.scene().findByName("A")}));
    EXPECT_NE(session->dump().find("\"o\": null"), std::string::npos);
}
