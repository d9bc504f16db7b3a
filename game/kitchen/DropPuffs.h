// What a drop that destroys an item leaves behind: a small puff where the item went and a soft
// sound, and for a raw item let go anywhere but the grill a short line ("Grill it first!") for a
// moment. Looks and sound only: the kitchen's own rules decide what is destroyed, and nothing here
// writes to the log.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

namespace game {

class DropPuffs : public eng::ComponentOf<DropPuffs> {
public:
    // The puff cloned where an item went, and the sound played with it (on this object's source).
    const eng::Template* puff = nullptr;
    const eng::AudioClip* puffSfx = nullptr;
    // The note shown with the line (hidden between drops), its 3D text, and what it says.
    eng::GameObject* note = nullptr;
    eng::GameObject* line = nullptr;
    std::string grillFirst = "Grill it first!";
    // Seconds the line stays.
    double showFor = 1.5;

    void awake() override;

    // A puff and its sound at `where`; with `raw` also the line, near `where`.
    void puffAt(eng::Vec3 where, bool raw);
    // The line shown now ("" when none).
    std::string shownLine() const;

    static void fields(eng::FieldList<DropPuffs>& f);

private:
    eng::Routine hideLater(int serial);
    int serial_ = 0;
};

// The screen's drop puffs (the object named "DropPuffs") at `where`; nothing on a screen without.
void puffDroppedItem(eng::Scene& scene, eng::Vec3 where, bool raw);

// A puff: grows by `grow` and fades out over `seconds` of game time, then goes.
class PuffFade : public eng::ComponentOf<PuffFade> {
public:
    double seconds = 0.4;
    double grow = 1.6;

    void start() override;

    static void fields(eng::FieldList<PuffFade>& f);

private:
    eng::Routine fade();
};

}  // namespace game
