// The layout step: screens are laid out for 16:9 (their scene data holds those positions); on any
// other shape, objects that carry an anchor (Attachments.h) are moved and scaled to the view the
// main camera has on this screen. The reference is the camera's view on a 16:9 screen, so at 16:9
// every object stays exactly where its scene data puts it.
//
// The engine runs it once a screen's objects exist (before their creation calls) and at the start
// of every frame, after the backend's events and before any input or component sees a position;
// a frame in which neither the screen's size, its pixel ratio nor the main camera changed costs
// one comparison. What the game has done to an anchored object since (a button grown on a tap, a
// panel slid in) is kept: the step undoes its own last move and applies the new one.
//
// Per axis, with c the camera's centre, d the half size of the 16:9 view, h the half size of this
// view and r = h / d:  Centre p -> p;  Min p -> p - (h - d);  Max p -> p + (h - d);  Spread
// p -> c + (p - c) r;  Stretch as Spread, and the scale times r;  cover: both axes Spread and the
// scale times max(rx, ry). minPx then grows the object evenly until its collider measures at
// least that many CSS pixels (device pixels / pixel ratio) on both sides, and keeps it wholly in
// the view (moved in from an edge it would cross); minTextPx grows a text until its characters
// are that many CSS pixels tall.
//
// Upright screens: an object with a `portrait` placement (scene key "portrait") takes its position,
// scale and anchor there, measured against the camera's upright view on a 9:16 screen (the camera
// may have an upright size and width of its own); turned back, it returns to its landscape place,
// and what the game changed (a move, a growth) goes along both ways. Objects without one keep
// their landscape place and rules, and do not grow on an upright screen (what is laid out side by
// side would grow into its neighbours). A camera may have an upright place too: it moves first,
// and landscape places are then kept at the same distance from the edges of its new view.
//
// Short landscape screens (a phone held sideways, under Anchor::kCompactHeight CSS pixels high):
// an object with a `compact` placement takes it there, measured against the 16:9 view like its
// landscape place: room for what grows to finger size (buttons in two rows, a larger card). A
// 16:9 screen of full height never takes it, so its scene data places stay exact.
// A placement may name a picture of its own (a tall card upright): the renderer shows it while the
// placement is in use and the scene data's material again once it is left.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Attachments.h"

namespace eng {

class Scene;
class GameObject;

class Layout {
public:
    // Lays out every anchored object of `scene` for a screen of `screen` device pixels; does
    // nothing and returns false when nothing it depends on changed since the last call.
    bool apply(Scene& scene, Vec2 screen, double pixelRatio);
    // Forgets the last layout (a new screen: its objects are all at their 16:9 places).
    void reset() { done_ = false; }
    // How many times apply() did lay out (for the tests and the frame benchmark).
    long long passes() const { return passes_; }

private:
    bool done_ = false;
    Vec2 screen_;
    double ratio_ = 1;
    Vec3 cameraAt_;
    double cameraSize_ = 0, cameraWidth_ = 0;
    long long passes_ = 0;
};

// Places one anchored object for a view of half size `half` around `centre`, whose reference view
// (16:9, or 9:16 for an upright placement) has half size `designHalf` around `designCentre`, at
// `cssPerUnit` CSS pixels per world unit, in the arrangement `want` (the object's landscape place
// when it has no such placement).
void layOut(GameObject& o, Vec2 centre, Vec2 half, Vec2 designCentre, Vec2 designHalf, double cssPerUnit, Anchor::Arrangement want);

}  // namespace eng
