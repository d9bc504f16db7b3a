// The career map: three pages of eight level buttons under one holder that slides sideways.
// Loads the career progress, opens on the page of the next level to win, pages with the two
// arrows, goes back to the main menu, and starts a career shift when an open level is tapped:
// it writes that level's record into the store and loads the shift 0.25 seconds later.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

namespace game {

class CareerMapManager : public eng::ComponentOf<CareerMapManager> {
public:
    // Page shown, from 1.
    int currentHolderIndex = 1;
    // Number of pages.
    int totalButtonHolders = 3;
    // Parent of all pages; sliding it along world x changes the page.
    eng::GameObject* masterHolder = nullptr;
    // World x at which the holder rests, updated when a slide ends.
    double masterHolderX = 0;
    // The two arrows (found by name when tapped; kept for the scene data).
    eng::GameObject* arrowPrev = nullptr;
    eng::GameObject* arrowNext = nullptr;
    // World distance between neighbouring pages.
    double transitionAmount = 20;
    // Career progress: levels passed in order, loaded at creation (never below 0).
    inline static int userLevelAdvance = 0;
    // Sound of every tap on the map.
    const eng::AudioClip* menuTap = nullptr;
    // Taps are looked for only while true.
    bool canTap = true;
    // Progress per second of each phase of the button press.
    double buttonAnimationSpeed = 9;
    // The last ray cast and what it hit.
    eng::RayHit hitInfo;
    eng::Ray ray;

    void awake() override;
    void start() override;
    void update() override;

    // One frame's tap handling: a level, an arrow, the back button.
    eng::Routine tapManager();
    // Slides the holder by `amount` toward -x (dir +1, next page) or +x (dir -1) at `speed`.
    eng::Routine startHolderTransition(int dir, double speed, double amount);
    // The button press; the map's own tap handling holds the lock, so this never touches it.
    eng::Routine animateButton(eng::GameObject* _btn);
    // Makes the clip current on this object's audio source and starts it unless it plays.
    void playSfx(const eng::AudioClip* _sfx);

    static void fields(eng::FieldList<CareerMapManager>& f);

private:
    // A level has been picked: the tap lock stays closed until the shift loads.
    bool levelPicked_ = false;
};

}  // namespace game
