// Places one interstitial after a finished shift, never over a running one. On the shift screen
// (onShift true) it notes when the shift has finished; on the screen the player goes to next, its
// first frame makes the bound call (a placement's Show) once if the shift before it finished, and
// clears the note either way. A new shift clears the note too, so leaving a finished shift gives
// at most one interstitial.
#pragma once

#include "engine/scene/Bindings.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class AfterShiftAd : public eng::ComponentOf<AfterShiftAd>, public eng::BoundCall {
public:
    // A finished shift was left and its interstitial is still to come.
    static bool pending;
    // True on the shift screen (watches for the end), false where the ad is shown.
    bool onShift = false;

    void start() override;
    void update() override;

    static void fields(eng::FieldList<AfterShiftAd>& f);
};

}  // namespace game
