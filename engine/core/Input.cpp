#include "engine/core/Input.h"

#include <algorithm>

namespace eng {

void InputFolder::fold(const std::vector<InputEvent>& events, InputState& out) {
    out.keysPressed.clear();
    out.keysReleased.clear();
    out.buttonPressed = false;
    out.buttonReleased = false;

    // Touches that ended last frame are gone; the rest stand still unless an event moves them.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (auto& t : touches_) t.phase = TouchPhase::Stationary;

    const bool wasHeld = mouseHeld_ || !touches_.empty();
    bool pressed = false, released = false;
    std::vector<int> begunNow;  // touches that began in this frame, even if they already ended
    for (const auto& e : events) {
        switch (e.kind) {
            case InputEvent::PointerDown:
                mouse_ = e.position;
                if (!mouseHeld_) pressed = true;
                mouseHeld_ = true;
                break;
            case InputEvent::PointerMove:
                mouse_ = e.position;
                break;
            case InputEvent::PointerUp:
                mouse_ = e.position;
                if (mouseHeld_) released = true;
                mouseHeld_ = false;
                break;
            case InputEvent::TouchEvent: {
                auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.touchId; });
                if (e.phase == TouchPhase::Began) {
                    begunNow.push_back(e.touchId);
                    if (it == touches_.end()) touches_.push_back({e.touchId, TouchPhase::Began, e.position});
                    else *it = {e.touchId, TouchPhase::Began, e.position};
                } else if (it != touches_.end()) {
                    // A touch that began this frame keeps Began until the next frame, but follows moves.
                    if (it->phase != TouchPhase::Began || e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)
                        it->phase = e.phase;
                    it->position = e.position;
                }
                break;
            }
            case InputEvent::KeyDown:
                out.keysPressed.insert(e.key);
                break;
            case InputEvent::KeyUp:
                out.keysReleased.insert(e.key);
                break;
            case InputEvent::Focus:
            case InputEvent::Visibility:
                (e.kind == InputEvent::Focus ? out.focused : out.visible) = e.on;
                // The button or finger may come up where we never hear of it.
                if (!e.on) {
                    reset();
                    begunNow.clear();
                }
                break;
        }
    }

    out.touches = touches_;
    // The first touch also drives the primary button and the pointer.
    bool touchHeld = false;
    if (!touches_.empty()) {
        const Touch& first = touches_.front();
        out.pointer = first.position;
        mouse_ = first.position;  // the pointer stays where the finger left it
        touchHeld = first.phase != TouchPhase::Ended && first.phase != TouchPhase::Canceled;
        if (std::find(begunNow.begin(), begunNow.end(), first.id) != begunNow.end()) pressed = true;
        if (!touchHeld) released = true;
        primaryFromTouch_ = true;
    } else {
        out.pointer = mouse_;
        primaryFromTouch_ = false;
    }
    out.buttonHeld = mouseHeld_ || touchHeld;
    out.buttonPressed = pressed && (out.buttonHeld || released);
    out.buttonReleased = released || (wasHeld && !out.buttonHeld && !pressed);
}

void InputFolder::reset() {
    touches_.clear();
    mouseHeld_ = false;
    primaryFromTouch_ = false;
}

}  // namespace eng
