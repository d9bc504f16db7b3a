// What the end-of-shift panel says: once a career shift is decided it dims the shift, names the
// result ("Level N complete!" or "Time's up"), shows the money made against the goal and, when
// won, the prize and the stars. Stars measure speed, since a career shift ends when its goal is
// reached: 3 with at least half of the level's time left, 2 with at least a quarter, 1 otherwise.
// The best stars of each level are kept in the store under "bestStars_" + level. The first win of
// the last level also shows a card saying the career is complete; a tap on the card puts it away.
//
// It only reads the shift's state and writes keys of its own: the shift plays, logs and pays as
// it would without it.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

// Stars for a won career shift with `timeLeft` of `availableTime` seconds left (1 to 3).
int starsFor(double timeLeft, double availableTime);

class ShiftResults : public eng::ComponentOf<ShiftResults> {
public:
    // Shown with the end panel: the dim, the texts, the stars and the card below.
    eng::GameObject* results = nullptr;
    // 3D texts: the headline, money made against the goal, the prize, the best stars when better.
    eng::GameObject* title = nullptr;
    eng::GameObject* score = nullptr;
    eng::GameObject* prize = nullptr;
    eng::GameObject* best = nullptr;
    // The three stars, left to right, and the looks of an earned and an open star.
    std::vector<eng::GameObject*> stars;
    const eng::Material* starEarned = nullptr;
    const eng::Material* starOpen = nullptr;
    // The career-complete card, its collider puts it away.
    eng::GameObject* completeCard = nullptr;
    // The mark beside the stars of a level won with "Relaxed patience" on; may be absent.
    eng::GameObject* relaxedMark = nullptr;
    // The last career level.
    int lastLevel = 24;
    // Stars of the shift just won (0 until then, and for a lost shift).
    int earnedStars = 0;

    void awake() override;
    void lateUpdate() override;

    static void fields(eng::FieldList<ShiftResults>& f);

private:
    // Fills and shows the panel's texts and stars for the decided shift.
    void show();
    bool shown_ = false;
};

}  // namespace game
