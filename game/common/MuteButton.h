// The sound button in a top corner of every screen: a tap (its release, as on the menus) turns the
// sound off or on, the same switch as the M key, kept in the store under "SoundMuted" (1 = off),
// logged as "Sound off" / "Sound on". The backends follow the stored value every frame. The
// button shows `soundOn` or `soundOff`, following the store, so M changes its picture too.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

namespace game {

class MuteButton : public eng::ComponentOf<MuteButton> {
public:
    // Pictures for sound on and sound off.
    const eng::Material* soundOn = nullptr;
    const eng::Material* soundOff = nullptr;
    // The last ray cast and what it hit.
    eng::RayHit hitInfo;
    eng::Ray ray;

    void start() override;
    void update() override;
    // Whether the store says the sound is off.
    bool muted() const;
    // Turns the sound off when it is on and on when it is off.
    void toggle();

    static void fields(eng::FieldList<MuteButton>& f);

private:
    void show();
    bool shown_ = false;
    bool shownMuted_ = false;
};

}  // namespace game
