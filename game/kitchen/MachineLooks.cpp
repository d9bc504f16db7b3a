#include "game/kitchen/MachineLooks.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "game/kitchen/CoffeeMakerController.h"
#include "game/kitchen/GrillController.h"
#include "game/kitchen/ProductMover.h"

namespace game {

void MachineLooks::fields(eng::FieldList<MachineLooks>& f) {
    f.add("machineTag", &MachineLooks::machineTag);
    f.add("dot", &MachineLooks::dot);
    f.add("dots", &MachineLooks::dots);
    f.add("centre", &MachineLooks::centre);
    f.add("radius", &MachineLooks::radius);
    f.add("cookColor", &MachineLooks::cookColor);
    f.add("keepColor", &MachineLooks::keepColor);
    f.add("hurryColor", &MachineLooks::hurryColor);
    f.add("unlitColor", &MachineLooks::unlitColor);
    f.add("browning", &MachineLooks::browning);
}

void MachineLooks::start() {
    machine_ = engine().scene().findWithTag(machineTag);
    if (!machine_ || !dot) return;
    for (int i = 0; i < dots && i < 64; ++i) {
        eng::GameObject* d = engine().scene().clone(*dot, machine_->position() + centre, {0, 0, 0});
        d->setParent(&gameObject());
        d->setActive(false);
        ring_.push_back(d);
    }
    placeRing();
    showBrowning(-1);
}

void MachineLooks::placeRing() {
    placedAt_ = machine_->position();
    const eng::Vec3 c = placedAt_ + centre;
    // Clockwise from the top, as a clock's hand goes.
    const int n = static_cast<int>(ring_.size());
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * (i + 0.5) / n;
        ring_[i]->setPosition({c.x + radius * std::sin(a), c.y + radius * std::cos(a), c.z});
    }
}

void MachineLooks::lateUpdate() {
    if (!machine_) return;
    // The machine moved (a new arrangement of the kitchen, a phone turned): the ring goes with it.
    if (!ring_.empty() && !(machine_->position() == placedAt_)) placeRing();
    if (auto* g = machine_->getComponent<GrillController>()) {
        const bool cooking = g->isOn && !g->isEmpty && !g->isWarm && !g->isOverburned;
        if (cooking) {
            showRing(g->processDone, cookColor);
            showBrowning(g->processDone);
        } else if (g->isWarm) {
            showRing(1 - g->keepDone, g->keepDone >= 0.75 ? hurryColor : keepColor);
            showBrowning(-1);
        } else {
            showRing(-1, cookColor);
            showBrowning(-1);
        }
    } else if (auto* m = machine_->getComponent<CoffeeMakerController>()) {
        showRing(m->isOn ? m->processDone : -1, cookColor);
    }
}

void MachineLooks::showRing(double lit, const eng::Color& on) {
    const int n = static_cast<int>(ring_.size());
    for (int i = 0; i < n; ++i) {
        eng::GameObject* d = ring_[i];
        d->setActive(lit >= 0);
        if (lit < 0 || !d->renderer()) continue;
        // A dot is lit while any of its slice is: the first lights as cooking begins, the last
        // goes out only when the time is up.
        d->renderer()->material.color = lit * n > i + 1e-9 ? on : unlitColor;
    }
}

void MachineLooks::showBrowning(double done) {
    if (!browning) return;
    const ProductMover* item = nullptr;
    if (done >= 0 && machine_)
        for (eng::GameObject* c : machine_->children())
            if (auto* p = c->getComponent<ProductMover>(); p && p->isProcessing && !c->destroyPending()) item = p;
    eng::Renderer* r = browning->renderer();
    if (!item || !r || item->beforeAfterMat.size() < 2 || !item->beforeAfterMat[1]) {
        browning->setActive(false);
        return;
    }
    // The same mesh, turned and sized as the item, just in front of it.
    const eng::GameObject& o = item->gameObject();
    eng::Vec3 euler, scale;
    o.worldMatrix().decompose(euler, scale);
    const eng::Vec3 p = o.position();
    browning->setActive(true);
    if (const eng::Renderer* ir = o.renderer()) r->mesh = ir->mesh;
    browning->setPosition({p.x, p.y, p.z - 0.01});
    browning->setLocalEuler(euler);
    browning->setLocalScale(scale);
    if (r->material.name != item->beforeAfterMat[1]->name) r->setMaterial(item->beforeAfterMat[1]);
    // Browning shows late rather than early: the cooked look fades in along the cooking's second half.
    const double u = std::clamp(done * 1.6 - 0.45, 0.0, 1.0);
    r->material.color.a = u;
}

}  // namespace game
