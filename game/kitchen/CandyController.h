// The candy dispenser: five candies per shift to calm impatient customers, and a button that buys
// five more with the money made once none are left.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

namespace game {

class CandyController : public eng::ComponentOf<CandyController> {
public:
    // A candy is being carried; customers measure their distance to it then.
    inline static bool canDeliverCandy = false;
    // Candies left in this shift.
    inline static int availableCandy = 5;
    // Price of one candy; a purchase buys five.
    int candyPrice = 20;
    // The candy item template.
    const eng::Template* candyGO = nullptr;
    // Opaque while candies are left, half transparent when none are.
    eng::GameObject* ingameCandyIcon = nullptr;
    // Shows how many candies are left.
    eng::GameObject* availableCandyText = nullptr;
    // Shown only while a purchase is offered.
    eng::GameObject* buyMoreCandyBtn = nullptr;
    // Floating money text for the cost of a purchase.
    const eng::Template* moneyText = nullptr;
    // Seconds after a creation before the dispenser creates again.
    double delayTime = 0.25;
    // The dispenser is armed.
    bool canCreate = true;
    // No candy is left, so a purchase is offered.
    bool canBuyCandy = false;
    // Taking a candy, buying candies.
    const eng::AudioClip* itemPick = nullptr;
    const eng::AudioClip* checkout = nullptr;
    // The last pick ray and what it hit.
    eng::RayHit hitInfo;
    eng::Ray ray;

    void awake() override;
    void start() override;
    void update() override;

    static void fields(eng::FieldList<CandyController>& f);

    // A tapped candy had nobody to go to: the icon shakes.
    void shakeIcon();

private:
    void managePlayerDrag();
    void updateAvailableCandies();
    void createCandy();
    void playSfx(const eng::AudioClip* _sfx);
    eng::Routine reactivate();

    // A purchase was made during the current press or touch.
    bool purchaseMadeInGesture_ = false;
};

}  // namespace game
