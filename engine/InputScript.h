// Scripted input: one event per line, "FRAME COMMAND ARGS"; '#' starts a comment.
//   down P | move P | up P                       the primary pointer
//   touch ID began|moved|stationary|ended|canceled P
//   key NAME down|up
//   tap P                                        down in FRAME, up in FRAME + 1
//   drag P1 P2 N                                 down at FRAME, N moves, up at FRAME + N + 1
// A point P is "X Y" (pixels, origin bottom-left), "w X Y" (world, through the main camera at that
// frame) or "@NAME" (world position of the first active object so named, at that frame).
// The engine owns the script and merges its events after the backend's own in every frame
// (Engine::setInputScript), so a script drives every backend and can be watched in a window.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace eng {

class Engine;

// A point as written in a script; resolved to pixels in the frame it is used.
struct ScriptPoint {
    enum Kind { Pixels, World, Named } kind = Pixels;
    double x = 0, y = 0;
    std::string name;
};

class InputScript {
public:
    // Parses a script; throws EngineError "FILE:LINE: message" on the first bad line.
    static InputScript parse(const std::string& text, const std::string& fileName);
    // Appends the events of `frame` to `out`. A point naming no active object is skipped with a log line.
    void eventsFor(Engine& engine, long long frame, std::vector<InputEvent>& out) const;
    // The last frame that has an event (-1 for an empty script).
    long long lastFrame() const { return frames_.empty() ? -1 : frames_.rbegin()->first; }

private:
    struct Step {
        InputEvent::Kind kind = InputEvent::PointerMove;
        ScriptPoint from, to;
        double t = 1;  // drag interpolation, 0 = from, 1 = to
        int touchId = 0;
        TouchPhase phase = TouchPhase::Began;
        std::string key;
    };
    std::map<long long, std::vector<Step>> frames_;
};

}  // namespace eng
