/*
 * Keeps the state of one node in the scene tree: its links, its local transform and the values
 * derived from its parents. World matrix, inverse and active state are worked out on the first ask
 * and cached, so setters store the new value and mark caches stale down the subtree. A child's
 * cached value is built through its parent's, which lets that marking stop at the first node
 * already stale.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/scene/SceneContext.h"
#include "engine/scene/Component.h"

namespace eng {

GameObject::GameObject(SceneContext* engine, int id, std::string name) : engine_(engine), id_(id), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Template children first, then the components, while the rest of the object still stands.
    ownedChildren_.clear();
    components_.clear();
}

bool GameObject::findActive() const {
    activeCached_ = active_ && (!parent_ || parent_->activeInHierarchy());
    activeKnown_ = true;
    return activeCached_;
}

void GameObject::forgetActive() {
    if (!activeKnown_) return;
    activeKnown_ = false;
    for (GameObject* c : children_) c->forgetActive();
}

void GameObject::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    forgetActive();
    // Routines belong to live, active objects: switching a subtree off ends them.
    if (!active && inScene_ && engine_) engine_->scheduler().killUnder(this);
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    for (const GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // never make a cycle
    // Taken while the old parent is still linked. It also leaves this object's world matrix valid,
    // so markMoved() at the end cannot stop early and reaches the children.
    Mat4 world = worldMatrix();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    forgetActive();
    if (keepWorld) {
        // Solves parent world * local = old world for local: under an unrotated, unscaled parent
        // at x = 10, an object at world x = 12 gets local x = 2.
        const Mat4 local = parent_ ? parent_->worldToLocal() * world : world;
        localPosition_ = local.translation();
        local.decompose(localEuler_, localScale_);
    }
    markMoved();
}

void GameObject::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markMoved();
}

void GameObject::setLocalEuler(Vec3 e) {
    localEuler_ = e;
    markMoved();
}

void GameObject::setLocalScale(Vec3 s) {
    localScale_ = s;
    markMoved();
}

Vec3 GameObject::position() const { return parent_ ? parent_->worldMatrix().transformPoint(localPosition_) : localPosition_; }

void GameObject::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->worldToLocal().transformPoint(p) : p);
}

Vec3 GameObject::euler() const {
    Vec3 e, s;
    worldMatrix().decompose(e, s);
    return e;
}

const Mat4& GameObject::worldMatrix() const {
    if (!worldValid_) {
        const Mat4 local = Mat4::trs(localPosition_, localEuler_, localScale_);
        world_ = parent_ ? parent_->worldMatrix() * local : local;
        worldValid_ = true;
    }
    return world_;
}

const Mat4& GameObject::worldToLocal() const {
    if (!inverseValid_) {
        // Going through worldMatrix() keeps the rule that a valid inverse implies a valid world
        // matrix.
        inverse_ = worldMatrix().inverse();
        inverseValid_ = true;
    }
    return inverse_;
}

void GameObject::markMoved() {
    // A stale matrix implies stale matrices below it, so the walk stops there.
    inverseValid_ = false;
    boundsValid_ = false;
    if (!worldValid_) return;
    worldValid_ = false;
    for (GameObject* c : children_) c->markMoved();
}

BoxCollider& GameObject::addCollider() {
    boundsValid_ = false;
    if (inScene_ && engine_) engine_->scene().collidersChanged();
    return collider_.emplace();
}

// Does not call awake(); Scene::awakeTree does that for components not yet awoken. The returned
// reference survives growth of the vector, since components live on the heap.
Component& GameObject::addComponent(std::unique_ptr<Component> c) {
    c->object_ = this;
    components_.push_back(std::move(c));
    return *components_.back();
}

}  // namespace eng
