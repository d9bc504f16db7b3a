// The answer to a touch that cannot be done: what was touched shakes, a soft refusal sound plays
// and a short line ("600 more coins", "Win level 4 first", "Owned") shows for a moment. It never
// changes what the touch does; the screen's own tap handling has already said no.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class RefusalNote : public eng::ComponentOf<RefusalNote> {
public:
    // The note shown with the line (hidden between refusals) and its 3D text.
    eng::GameObject* note = nullptr;
    eng::GameObject* line = nullptr;
    // The refusal sound, played on this object's audio source.
    const eng::AudioClip* refuseSfx = nullptr;
    // Seconds the line stays.
    double showFor = 1.5;

    void awake() override;

    // Shakes `touched` (may be null), plays the sound and shows `text`.
    void refuse(eng::GameObject* touched, const std::string& text);
    // The line shown now ("" when none).
    std::string shownLine() const;

    static void fields(eng::FieldList<RefusalNote>& f);

private:
    eng::Routine shake(eng::GameObject* obj);
    eng::Routine hideLater(int serial);
    int serial_ = 0;
    eng::GameObject* shaking_ = nullptr;
};

// The point of this frame's menu tap, as the menus read it (the end of the first touch, or the
// release of the primary button); false when there is none.
bool menuTapPoint(const eng::Component& from, eng::Vec2& point);
// True when world point (x, y) lies on `obj`'s quad (its world position and local scale; the
// menus' buttons sit under unscaled parents).
bool onQuad(const eng::GameObject& obj, eng::Vec3 world);

}  // namespace game
