// Input, folded once per frame from the backend's events. Screen positions are pixels with the
// origin at the bottom-left corner, y up. The first touch is also reported as the primary button
// and the pointer, so code that follows the pointer works on a touch screen.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in this frame.
struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
};

// What the game reads each frame.
struct InputState {
    std::vector<Touch> touches;
    bool buttonPressed = false;   // primary button went down this frame
    bool buttonHeld = false;      // primary button is down
    bool buttonReleased = false;  // primary button went up this frame
    Vec2 pointer;
    std::set<std::string> keysPressed;   // key names ("P", "R", "Escape") pressed this frame
    std::set<std::string> keysReleased;  // released this frame

    bool focused = true;          // the window or page has the keyboard focus
    bool visible = true;          // the window or page is shown (not minimised, tab not hidden)

    bool keyPressed(const std::string& k) const { return keysPressed.count(k) != 0; }
    bool keyReleased(const std::string& k) const { return keysReleased.count(k) != 0; }
    // No touches and the primary button not held.
    bool released() const { return touches.empty() && !buttonHeld; }
};

// A raw event from a backend or an input script. Focus and Visibility carry the new state in
// `on`; losing either lets go of every held button and touch (a release the game sees).
struct InputEvent {
    enum Kind { PointerDown, PointerMove, PointerUp, TouchEvent, KeyDown, KeyUp, Focus, Visibility } kind = PointerMove;
    Vec2 position;
    int touchId = 0;
    TouchPhase phase = TouchPhase::Began;
    std::string key;
    bool on = true;
};

// Keeps touches and buttons between frames and turns one frame's events into an InputState.
class InputFolder {
public:
    // Builds this frame's state from the previous frame's and the events that arrived since.
    void fold(const std::vector<InputEvent>& events, InputState& out);
    // Forgets held buttons and touches (window lost focus, page hidden).
    void reset();

private:
    std::vector<Touch> touches_;
    bool mouseHeld_ = false;
    Vec2 mouse_;
    bool primaryFromTouch_ = false;
};

}  // namespace eng
