#include "game/kitchen/OrderLooks.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "game/common/Sound.h"
#include "game/kitchen/ProductMover.h"
#include "game/shift/CustomerController.h"
#include "game/shift/MainGameController.h"

namespace game {

namespace {

// The card's depth: in front of everything of the customer, behind the top bar (-0.5) and what the
// player carries (-0.5) or the money texts.
constexpr double kCardZ = -0.3;

eng::Color mix(const eng::Color& a, const eng::Color& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Places `obj` at a world point with a world size, under `parent`, whatever the parent's scale.
void placeUnder(eng::GameObject* obj, eng::GameObject* parent, eng::Vec3 at, double w, double h) {
    obj->setParent(nullptr, true);
    obj->setPosition(at);
    const eng::Vec3 s = obj->localScale();
    // Icons are planes (x by z), pictures quads (x by y).
    const bool plane = obj->renderer() && obj->renderer()->mesh == "plane";
    obj->setLocalScale(plane ? eng::Vec3{w / 10, s.y, h / 10} : eng::Vec3{w, h, s.z});
    obj->setParent(parent, true);
}

}  // namespace

void OrderLooks::fields(eng::FieldList<OrderLooks>& f) {
    f.add("tick", &OrderLooks::tick).required();
    f.add("cross", &OrderLooks::cross).required();
    f.add("card", &OrderLooks::card);
    f.add("voice", &OrderLooks::voice);
    f.add("doorBell", &OrderLooks::doorBell);
    f.add("patienceTick", &OrderLooks::patienceTick);
    f.add("sadSfx", &OrderLooks::sadSfx);
    f.add("iconWidth", &OrderLooks::iconWidth).above(0);
    f.add("stackHeight", &OrderLooks::stackHeight).above(0);
    f.add("full", &OrderLooks::full);
    f.add("half", &OrderLooks::half);
    f.add("empty", &OrderLooks::empty);
    f.add("ticked", &OrderLooks::ticked);
}

void OrderLooks::start() {
    if (voice) playSfxOn(*voice, doorBell);
    const auto* c = gameObject().getComponent<CustomerController>();
    if (c && c->patienceBarFG) barRestY_ = c->patienceBarFG->localScale().y;
    if (c && c->patienceBarBG) bgRestY_ = c->patienceBarBG->localScale().y;
}

void OrderLooks::layOut() {
    laidOut_ = true;
    auto* c = gameObject().getComponent<CustomerController>();
    if (!c || !c->requestBubble) return;
    eng::GameObject* bubble = c->requestBubble;
    eng::Scene& scene = engine().scene();
    const eng::Vec3 centre = bubble->position();
    const eng::Vec3 bubbleScale = bubble->localScale();
    const eng::Vec3 bodyScale = gameObject().localScale();
    const double bw = std::abs(bubbleScale.x * bodyScale.x), bh = std::abs(bubbleScale.y * bodyScale.y);

    // A card of our own over the customer's bubble (which keeps its picture, icons and places, as
    // the customer made them), with copies of its icons laid out large; all of it under the bubble,
    // so it grows, shrinks and goes with it.
    if (card) {
        eng::GameObject& pic = scene.createObject("OrderCard");
        pic.addRenderer().setMaterial(card);
        placeUnder(&pic, bubble, {centre.x, centre.y, kCardZ}, bw * 1.02, bh * 1.02);
    }
    auto copyOf = [&](eng::GameObject* original) -> eng::GameObject* {
        if (!original) return nullptr;
        eng::GameObject* copy = scene.clone(*original, original->position(), original->euler());
        if (!copy) return nullptr;
        copy->setTag("Untagged");
        copy->setName(original->name() + " (look)");
        // Only a picture: nothing to tap, nothing that moves.
        if (copy->collider()) copy->collider()->enabled = false;
        for (eng::GameObject* ch : copy->children())
            if (ch->collider()) ch->collider()->enabled = false;
        return copy;
    };

    const bool drink = c->sideReq != nullptr;
    const size_t n = c->helperIngredients.size();
    const double iconH = iconWidth * 0.78;
    const double step = n > 1 ? std::min(iconH * 0.9, (stackHeight - iconH) / double(n - 1)) : 0;
    const double x = centre.x - (drink ? 0.28 * bw : 0);
    const double bottom = centre.y - (stackHeight - iconH) / 2 - 0.05 * bh;
    for (size_t i = 0; i < n; ++i) {
        eng::GameObject* icon = copyOf(c->helperIngredients[i]);
        icons_.push_back(icon);
        if (!icon) {
            ticks_.push_back(nullptr);
            continue;
        }
        // A grilled item is ordered cooked.
        if (auto* m = icon->getComponent<ProductMover>(); m && m->beforeAfterMat.size() > 1 && icon->renderer())
            icon->renderer()->setMaterial(m->beforeAfterMat[1]);
        // Bottom first; each layer drawn in front of the one below it.
        placeUnder(icon, bubble, {x, bottom + step * double(i), kCardZ - 0.05 - 0.01 * double(i)}, iconWidth, iconH);
        eng::GameObject* t = scene.clone(*tick, {x + iconWidth * 0.5, bottom + step * double(i), kCardZ - 0.15}, {0, 0, 0});
        if (t) {
            t->setParent(bubble, true);
            t->setActive(false);
        }
        ticks_.push_back(t);
    }
    if (drink) {
        drink_ = copyOf(c->sideReq);
        if (drink_) placeUnder(drink_, bubble, {centre.x + 0.3 * bw, centre.y - 0.05 * bh, kCardZ - 0.05}, iconWidth, iconWidth);
    }
}

void OrderLooks::lateUpdate() {
    auto* c = gameObject().getComponent<CustomerController>();
    if (!c) return;
    // The customer builds its bubble at creation; it is laid out once it shows.
    if (!laidOut_ && c->requestBubble && c->requestBubble->activeInHierarchy()) layOut();

    // Ticks: the plate's items, in order, as far as they match this order.
    const std::vector<int>& have = MainGameController::deliveryQueueItemsContent;
    const std::vector<int>& want = c->productIngredientsIDs;
    size_t match = 0;
    while (match < have.size() && match < want.size() && have[match] == want[match]) ++match;
    if (match < have.size()) match = 0;  // a wrong item on top spoils the stack
    if (c->mainOrderIsFulfilled) match = 0;
    ticked = static_cast<int>(match);
    for (size_t i = 0; i < ticks_.size() && i < c->helperIngredients.size() && i < icons_.size(); ++i) {
        const bool on = i < match;
        eng::GameObject* icon = icons_[i];
        const eng::GameObject* original = c->helperIngredients[i];
        // Shown while the customer shows its own icon.
        const bool shown = original && original->renderer() && original->renderer()->visible;
        if (ticks_[i]) ticks_[i]->setActive(on && shown);
        if (icon && icon->renderer()) {
            icon->renderer()->material.color.a = on ? 0.45 : 1;
            icon->renderer()->visible = shown;
        }
    }
    if (drink_ && drink_->renderer() && c->sideReq && c->sideReq->renderer()) drink_->renderer()->visible = c->sideReq->renderer()->visible;

    // Patience: colour, and a pulse with a soft tick in the last quarter.
    const double left = c->customerPatience > 0 ? std::clamp(c->currentCustomerPatience / c->customerPatience, 0.0, 1.0) : 0;
    if (eng::GameObject* fg = c->patienceBarFG; fg && fg->renderer())
        fg->renderer()->material.color = left > 0.5 ? mix(half, full, (left - 0.5) * 2) : mix(empty, half, left * 2);
    const bool urgent = c->isOnSeat && !c->isLeaving && left < 0.25;
    if (urgent) {
        const double before = pulse_;
        pulse_ += time().frameTime * 2;
        if (std::floor(pulse_) != std::floor(before) && voice) playSfxOn(*voice, patienceTick);
    } else {
        pulse_ = 0;
    }
    const double grow = urgent ? 1 + 0.35 * std::abs(std::sin(pulse_ * M_PI)) : 1;
    if (eng::GameObject* fg = c->patienceBarFG; fg && barRestY_ > 0) {
        const eng::Vec3 s = fg->localScale();
        fg->setLocalScale({s.x, barRestY_ * grow, s.z});
    }

    // Out of patience: a cross over the head and a sad sound, once.
    if (!crossed_ && c->isLeaving && c->currentCustomerPatience <= 0 && c->moodIndex != 2) {
        crossed_ = true;
        const eng::Vec3 p = gameObject().position();
        if (eng::GameObject* x = engine().scene().clone(*cross, {p.x, p.y + 1.4, p.z - 0.3}, {0, 0, 0})) x->setParent(&gameObject(), true);
        if (voice) playSfxOn(*voice, sadSfx);
    }
}

}  // namespace game
