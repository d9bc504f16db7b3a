// Game time. One frame's time is read once, at the start of the frame:
//   frameTime = elapsed real time x timeScale, the real time capped at 1/3 s (fixed in headless).
// `time` and `sinceScreenLoad` advance by frameTime, so both stand still at time scale 0.
// Every screen's first frame already sees one frame of time (sinceScreenLoad == frameTime).
#pragma once

namespace eng {

struct Time {
    // Scaled seconds of this frame.
    double frameTime = 0;
    // Real seconds of this frame, for audio and anything that must run during a pause.
    double unscaledFrameTime = 0;
    // Scaled seconds since the run began.
    double time = 0;
    // Scaled seconds since the current screen was loaded.
    double sinceScreenLoad = 0;
    // Multiplies real time into game time; 0 pauses.
    double timeScale = 1;
    // Frames per second the desktop loop paces to (the headless loop ignores it).
    int targetFrameRate = 60;
    // Frames since the run began, from 0.
    long long frame = 0;
};

// The cap on one frame's real time: a stall never turns into a huge step.
inline constexpr double kMaxFrameSeconds = 1.0 / 3.0;

}  // namespace eng
