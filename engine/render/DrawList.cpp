#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/scene/Scene.h"

namespace eng {

Vec2 View::worldToScreen(Vec3 p) const {
    return {((p.x - center.x) / halfExtent.x + 1) / 2 * screen.x, ((p.y - center.y) / halfExtent.y + 1) / 2 * screen.y};
}

Vec3 View::screenToWorld(Vec2 p) const {
    const double nx = screen.x > 0 ? p.x / screen.x * 2 - 1 : 0;
    const double ny = screen.y > 0 ? p.y / screen.y * 2 - 1 : 0;
    return {center.x + nx * halfExtent.x, center.y + ny * halfExtent.y, center.z};
}

View viewOf(const Scene& scene, Vec2 screen) {
    const GameObject* cam = scene.mainCamera();
    if (cam) return viewOf(*cam, screen);
    View v;
    v.screen = screen;
    const double aspect = screen.y > 0 && screen.x > 0 ? screen.x / screen.y : 1.0;
    v.halfExtent = {5 * aspect, 5};
    return v;
}

View viewOf(const GameObject& camera, Vec2 screen) {
    View v;
    const GameObject* cam = camera.camera() ? &camera : nullptr;
    const double size = cam ? cam->camera()->sizeFor(screen) : 5.0;
    const double width = cam ? cam->camera()->widthFor(screen) : 0.0;
    if (cam) v.center = cam->position();
    const double aspect = screen.y > 0 && screen.x > 0 ? screen.x / screen.y : 1.0;
    // A screen too narrow for the play area's width shows more height instead.
    const double half = std::max(size, width / 2 / aspect);
    v.halfExtent = {half * aspect, half};
    v.screen = screen;
    return v;
}

bool meshFromName(const std::string& name, Mesh& out) {
    if (name == "quad") out = Mesh::Quad;
    else if (name == "plane") out = Mesh::Plane;
    else if (name == "cube") out = Mesh::Cube;
    else return false;
    return true;
}

namespace {
// Scales by `factor` in x and y about `c`, then moves by `offset`.
Mat4 about(Vec3 c, double factor, Vec3 offset) {
    return Mat4::trs(c + offset, {0, 0, 0}, {1, 1, 1}) * Mat4::trs({0, 0, 0}, {0, 0, 0}, {factor, factor, 1}) *
           Mat4::trs({-c.x, -c.y, -c.z}, {0, 0, 0}, {1, 1, 1});
}

// The object's model, squashed when it or a parent is the scene's squashed object.
Mat4 modelOf(const GameObject& o, int squashId, double factor) {
    if (squashId == 0) return o.worldMatrix();
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->id() == squashId) return about(p->position(), factor, {0, 0, 0}) * o.worldMatrix();
    return o.worldMatrix();
}

// The pose of the nearest posed object among `o` and its parents, and that object.
const Scene::DrawPose* poseOf(const Scene& scene, const GameObject& o, const GameObject*& posed) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (const Scene::DrawPose* pose = scene.drawPoseOf(p->id())) {
            posed = p;
            return pose;
        }
    return nullptr;
}
}  // namespace

void buildDrawList(const Scene& scene, Vec2 screen, DrawList& out) {
    out.view = viewOf(scene, screen);
    out.items.clear();
    const int squashId = scene.drawSquashId();
    const double squash = scene.drawSquashFactor();
    const bool posing = scene.hasDrawPoses();
    for (const GameObject* o : scene.objects()) {
        const Renderer* r = o->renderer();
        const TextMesh* t = o->text();
        if ((!r || !r->visible) && (!t || t->text.empty())) continue;
        if (!o->activeInHierarchy()) continue;
        Mat4 model = modelOf(*o, squashId, squash);
        double alpha = 1;
        if (posing) {
            const GameObject* posed = nullptr;
            if (const Scene::DrawPose* pose = poseOf(scene, *o, posed)) {
                if (!(pose->alpha > 0)) continue;
                alpha = pose->alpha;
                model = about(posed->position(), pose->scale, pose->offset) * model;
            }
        }
        if (r && r->visible) {
            DrawItem& d = out.items.emplace_back();
            d.kind = DrawItem::MeshItem;
            d.objectId = o->id();
            d.model = model;
            if (!meshFromName(r->mesh, d.mesh)) d.mesh = Mesh::Quad;  // the loader admits only the three
            d.color = r->material.color;
            d.color.a *= alpha;
            d.texture = r->material.texture;
            d.textureOffset = r->material.textureOffset;
        }
        if (t && !t->text.empty()) {
            DrawItem& d = out.items.emplace_back();
            d.kind = DrawItem::TextItem;
            d.objectId = o->id();
            d.model = model;
            d.color = t->color;
            d.color.a *= alpha;
            d.text = t->text;
            d.textSize = t->size;
        }
    }
    // Objects come in creation order, and a stable sort keeps it among equal depths. Most
    // screens are already in order (a flat layout), so check before sorting.
    const auto farther = [](const DrawItem& a, const DrawItem& b) { return a.model.m[2][3] > b.model.m[2][3]; };
    if (!std::is_sorted(out.items.begin(), out.items.end(), farther))
        std::stable_sort(out.items.begin(), out.items.end(), farther);
}

void addScreenNote(DrawList& list, const std::string& text) {
    const View& v = list.view;
    // Sized by the visible height, so it reads the same on every screen.
    const double h = v.halfExtent.y * 0.09;
    const double w = h * (0.6 * double(text.size()) + 1);
    const double margin = h * 0.4;
    const Vec3 at{v.center.x + v.halfExtent.x - margin - w / 2, v.center.y + v.halfExtent.y - margin - h / 2, v.center.z + 0.5};
    DrawItem panel;
    panel.kind = DrawItem::MeshItem;
    panel.mesh = Mesh::Quad;
    panel.model = Mat4::trs(at, {0, 0, 0}, {w, h, 1});
    panel.color = {1.0, 244 / 255.0, 224 / 255.0, 0.92};  // cream
    list.items.push_back(panel);
    DrawItem note;
    note.kind = DrawItem::TextItem;
    note.model = Mat4::trs(at, {0, 0, 0}, {1, 1, 1});
    note.color = {59 / 255.0, 42 / 255.0, 32 / 255.0, 1};  // ink
    note.text = text;
    note.textSize = h * 0.55;
    list.items.push_back(note);
}

}  // namespace eng
