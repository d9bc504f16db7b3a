// The engine's clocks (game time, audio on real time, the cap on long frames) and the folding
// of input events into the frame's input state.
#include "engine/Engine.h"
#include "engine/core/Input.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/SceneTestSupport.h"

using namespace enginetest;
using eng::Vec3;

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
    EXPECT_DOUBLE_EQ(e.time().time, 0.02);
    EXPECT_DOUBLE_EQ(e.time().frameTime, 0);
    EXPECT_DOUBLE_EQ(e.time().unscaledFrameTime, 0.02);
}

TEST_F(World, LongFramesAreCappedAtAThirdOfASecond) {
    app::Options o;
    o.dt = 0.5;
    eng::Engine& e = start("[]", o);
    session->run(2);
    EXPECT_DOUBLE_EQ(e.time().frameTime, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(e.time().time, 2.0 / 3.0);
}

TEST(InputFolder, FirstTouchDrivesThePrimaryButtonAndPointer) {
    using eng::InputEvent;
    using eng::TouchPhase;
    eng::InputFolder folder;
    eng::InputState s;
    auto touch = [](TouchPhase p, double x) {
        InputEvent e;
        e.kind = InputEvent::TouchEvent;
        e.touchId = 7;
        e.phase = p;
        e.position = {x, 10};
        return e;
    };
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
    EXPECT_TRUE(s.released());
    // A touch that begins and ends inside one frame is a press and a release too.
    folder.fold({touch(TouchPhase::Began, 2), touch(TouchPhase::Ended, 2)}, s);
    EXPECT_TRUE(s.buttonPressed);
    EXPECT_TRUE(s.buttonReleased);
    EXPECT_FALSE(s.buttonHeld);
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
