// Scripted input: one event per line, "FRAME COMMAND ARGS"; '#' starts a comment.
//   down P | move P | up P                       the primary pointer
//   touch ID began|moved|stationary|ended|canceled P
//   key NAME down|up
//   tap P                                        down in FRAME, up in FRAME + 1
//   drag P1 P2 N                                 down at FRAME, N moves, up at FRAME + N + 1;
//                                                N from 1 to kMaxDragSteps
// A point P is "X Y" (pixels, origin bottom-left), "w X Y" (world, through the main camera at that
// frame) or "@NAME" (world position of the first active object so named, at that frame).
// The engine owns the script and merges its events after the backend's own in every frame
// (Engine::setInputScript), so a script drives every backend and can be watched in a window.
// A script's memory grows with its lines, not with the numbers on them: a drag is kept as one
// event and its moves are worked out in the frames they fall in. A script file is read as scene
// files are (ContentReader.h): a regular file only, of at most kMaxContentFileBytes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/Input.h"

namespace eng {

class SceneContext;

// Most moves one drag may have (a minute at 50 frames per second).
inline constexpr long long kMaxDragSteps = 3000;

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
    void eventsFor(SceneContext& engine, long long frame, std::vector<InputEvent>& out) const;
    // The last frame that has an event (-1 for an empty script).
    long long lastFrame() const { return lastFrame_; }
    // Events kept in memory: one per event a line names (a tap two, a drag one, whatever its N).
    std::size_t storedEvents() const;

private:
    struct Step {
        InputEvent::Kind kind = InputEvent::PointerMove;
        ScriptPoint from, to;
        double t = 1;  // drag interpolation, 0 = from, 1 = to
        int touchId = 0;
        TouchPhase phase = TouchPhase::Began;
        std::string key;
        long long line = 0;  // events of one frame keep the order of their lines
    };
    // A drag: down at `frame`, `steps` moves, up at frame + steps + 1.
    struct Drag {
        long long frame = 0;
        long long steps = 1;
        Step step;
    };
    // Appends the event of `s` at interpolation `t`, resolving its points in `frame`.
    void emit(SceneContext& engine, long long frame, const Step& s, InputEvent::Kind kind, double t, std::vector<InputEvent>& out) const;
    std::map<long long, std::vector<Step>> frames_;
    std::vector<Drag> drags_;  // by start frame
    long long lastFrame_ = -1;
};

}  // namespace eng
