// How the career map tells its levels apart, beside the map's own look: a won level shows its
// best stars under it (with a small mark when they were won with relaxed patience), a locked one a plum padlock beside its "Locked" text (the open one keeps
// its pulse); dots show which page is open, and an arrow is hidden where there is no page to go
// to (still there for a tap, which does nothing, as before). A tap on a locked level is answered
// with "Win level N first", N the level to win next.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class CareerMapLooks : public eng::ComponentOf<CareerMapLooks> {
public:
    // Cloned under every won level (three of them) and every locked level.
    const eng::Template* star = nullptr;
    const eng::Template* padlock = nullptr;
    // Cloned beside the stars of a level whose best stars were won with relaxed patience; may be
    // absent.
    const eng::Template* relaxedMark = nullptr;
    // An earned and an open star.
    const eng::Material* starEarned = nullptr;
    const eng::Material* starOpen = nullptr;
    // The page dots, left to right, and the looks of the open page's dot and the others.
    std::vector<eng::GameObject*> dots;
    const eng::Material* dotOn = nullptr;
    const eng::Material* dotOff = nullptr;
    // The refusal note of the screen.
    eng::GameObject* refusal = nullptr;

    void start() override;
    void update() override;

    static void fields(eng::FieldList<CareerMapLooks>& f);

private:
    std::vector<eng::GameObject*> locked_;
};

}  // namespace game
