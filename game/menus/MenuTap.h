// What the main menu, the career map, the upgrade shop and the coin packs share: which screen
// point counts as a tap and what it hits, and the button press that grows a button by 10 % and
// shrinks it back.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace game {

// The menus' tap: the end of the first touch (its position), or else the release of the primary
// button (the pointer). A touch that is still down is no tap. Casts the ray from the main camera
// through that point into `ray` and `hit`; returns the object hit, null when there was no tap or
// the ray hit nothing.
eng::GameObject* detectMenuTap(const eng::Component& from, eng::Ray& ray, eng::RayHit& hit);

// detectMenuTap, or else, when Escape was pressed in this frame, the screen's active object named
// "BackButton" as if it had been tapped (`ray` and `hit` then stay as they were): Escape takes the
// Back button's own path, its sound, press and wait included.
eng::GameObject* detectMenuTapOrEscape(const eng::Component& from, eng::Ray& ray, eng::RayHit& hit);

// The back button's tap: the beginning of the first touch, or else the press of the primary button.
eng::GameObject* detectPressTap(const eng::Component& from, eng::Ray& ray, eng::RayHit& hit);

// smoothstep on [0, 1]: 3u^2 - 2u^3 with u clamped.
double smoothstep01(double t);

// The button press: `_btn` grows in x and y to 110 % of its local scale and back, each phase
// advancing by frame time x `speed` until it passes 1, so the button ends exactly where it began;
// z is never animated. With a `lock` it is cleared at the start and set again at the end.
eng::Routine pressButton(eng::GameObject* _btn, double speed, bool* lock);

}  // namespace game
