// How a customer's order and mood read at a glance, beside the customer's own behaviour: the
// bubble's main content becomes the stack of ingredient icons in stacking order (bottom first, a
// grilled item shown cooked), each large enough to tell apart on a phone, with the drink as large
// beside it; each icon is dimmed and ticked while the plate holds the order's items up to it in
// order. The patience bar turns from lettuce through cheese to tomato and pulses, with a soft tick,
// in its last quarter; a customer who runs out of patience shows a cross and a sad sound. A door
// bell rings when a customer comes in. It reads the customer and the plate and never changes them.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class OrderLooks : public eng::ComponentOf<OrderLooks> {
public:
    // Cloned onto each icon (hidden until ticked), and over the head of a customer who gave up.
    const eng::Template* tick = nullptr;
    const eng::Template* cross = nullptr;
    // The card drawn over the customer's bubble, under the large icons.
    const eng::Material* card = nullptr;
    // Sounds, on the voice object (a child with its own audio source, so the customer's own
    // sounds are never held up): the door bell, the patience tick, the sad leave.
    eng::GameObject* voice = nullptr;
    const eng::AudioClip* doorBell = nullptr;
    const eng::AudioClip* patienceTick = nullptr;
    const eng::AudioClip* sadSfx = nullptr;
    // Icon width in world units and the most room the stack may take.
    double iconWidth = 0.8;
    double stackHeight = 2.0;
    // Patience colours: full, half, empty.
    eng::Color full{0.482, 0.753, 0.263, 1};
    eng::Color half{0.949, 0.694, 0.204, 1};
    eng::Color empty{0.91, 0.365, 0.29, 1};
    // Icons ticked now.
    int ticked = 0;

    void start() override;
    void lateUpdate() override;

    static void fields(eng::FieldList<OrderLooks>& f);

private:
    void layOut();
    std::vector<eng::GameObject*> ticks_;
    std::vector<eng::GameObject*> icons_;
    eng::GameObject* drink_ = nullptr;
    bool laidOut_ = false;
    bool crossed_ = false;
    double pulse_ = 0;
    double barRestY_ = 0, bgRestY_ = 0;
};

}  // namespace game
