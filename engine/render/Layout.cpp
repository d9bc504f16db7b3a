#include "engine/render/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {
struct Axis {
    double along = 1, offset = 0, factor = 1;
};

Axis axisFor(Anchor::Mode m, double c, double h, double dc, double d) {
    const double r = d > 0 ? h / d : 1;
    if (c != dc) {
        // The camera itself moved from where this place was laid out for (an upright camera place):
        // edges and centre are taken from both views.
        switch (m) {
            case Anchor::Min: return {1, (c - h) - (dc - d), 1};
            case Anchor::Max: return {1, (c + h) - (dc + d), 1};
            case Anchor::Spread: return {r, c - dc * r, 1};
            case Anchor::Stretch: return {r, c - dc * r, r};
            case Anchor::Centre: break;
        }
        return {};
    }
    switch (m) {
        case Anchor::Min: return {1, -(h - d), 1};
        case Anchor::Max: return {1, h - d, 1};
        case Anchor::Spread: return {r, c * (1 - r), 1};
        case Anchor::Stretch: return {r, c * (1 - r), r};
        case Anchor::Centre: break;
    }
    return {};
}

// The length of a matrix's column: the world scale along that local axis.
double columnLength(const Mat4& m, int col) {
    return std::sqrt(m.m[0][col] * m.m[0][col] + m.m[1][col] * m.m[1][col] + m.m[2][col] * m.m[2][col]);
}
}  // namespace

void layOut(GameObject& o, Vec2 centre, Vec2 half, Vec2 designCentre, Vec2 designHalf, double cssPerUnit, Anchor::Arrangement want) {
    Anchor& a = *o.anchor();
    // Back to the place (and size) it was laid out for, keeping what the game changed since.
    Vec3 p = o.localPosition();
    Vec3 s = o.localScale();
    Vec3 designPos{(p.x - a.offset.x) / a.along.x, (p.y - a.offset.y) / a.along.y, p.z};
    Vec3 designScale{s.x / a.factor.x, s.y / a.factor.y, s.z / std::max(a.factor.x, a.factor.y)};
    if (!a.placed) {
        a.landscape.position = {designPos.x, designPos.y};
        a.landscape.scale = {designScale.x, designScale.y};
        a.placed = true;
    }
    if ((want == Anchor::Portrait && !a.hasPortrait) || (want == Anchor::Compact && !a.hasCompact)) want = Anchor::Landscape;
    if (want != a.in) {
        // From one arrangement's place to the other's, with the game's change carried over (a
        // move as a move, a growth as a growth).
        const Anchor::Placement& from = a.placement(a.in);
        const Anchor::Placement& to = a.placement(want);
        if (from.hasPosition || to.hasPosition) {
            designPos.x += to.position.x - from.position.x;
            designPos.y += to.position.y - from.position.y;
        }
        if (from.hasScale || to.hasScale) {
            designScale.x = from.scale.x != 0 ? designScale.x / from.scale.x * to.scale.x : to.scale.x;
            designScale.y = from.scale.y != 0 ? designScale.y / from.scale.y * to.scale.y : to.scale.y;
        }
        if (o.renderer() && (from.material || to.material)) {
            if (!from.material) a.sceneMaterial = o.renderer()->material;
            if (to.material) o.renderer()->setMaterial(to.material);
            else o.renderer()->material = a.sceneMaterial;
        }
        a.in = want;
    }
    // The scene data's own rules in landscape, the placement's in the others.
    const bool own = a.in == Anchor::Landscape;
    const Anchor::Placement& rules = a.placement(a.in);
    const Anchor::Mode modeX = own ? a.x : rules.x, modeY = own ? a.y : rules.y;
    const bool cover = own ? a.cover : rules.cover;
    const double minPx = own ? a.minPx : rules.minPx, minTextPx = own ? a.minTextPx : rules.minTextPx;
    // Upright screens grow only what has an upright place: what is laid out side by side for
    // 16:9 would grow into its neighbours there.
    const bool mayGrow = a.in == Anchor::Portrait || half.x >= half.y;

    Axis x = axisFor(modeX, centre.x, half.x, designCentre.x, designHalf.x);
    Axis y = axisFor(modeY, centre.y, half.y, designCentre.y, designHalf.y);
    if (cover) {
        const double k = std::max(designHalf.x > 0 ? half.x / designHalf.x : 1, designHalf.y > 0 ? half.y / designHalf.y : 1);
        x = {k, centre == designCentre ? centre.x * (1 - k) : centre.x - designCentre.x * k, k};
        y = {k, centre == designCentre ? centre.y * (1 - k) : centre.y - designCentre.y * k, k};
    }
    if (minPx > 0 && o.collider() && cssPerUnit > 0 && mayGrow) {
        // The collider's world size at its 16:9 scale: the parent's world scale times its own.
        double px = 1, py = 1;
        if (o.parent()) {
            px = columnLength(o.parent()->worldMatrix(), 0);
            py = columnLength(o.parent()->worldMatrix(), 1);
        }
        const double w = std::abs(o.collider()->size.x * designScale.x * px * x.factor) * cssPerUnit;
        const double h = std::abs(o.collider()->size.y * designScale.y * py * y.factor) * cssPerUnit;
        const double grow = std::max({1.0, w > 0 ? minPx / w : 1.0, h > 0 ? minPx / h : 1.0});
        x.factor *= grow;
        y.factor *= grow;
        if (grow > 1) {
            // Grown about its centre, it may reach past an edge: move it back inside the view.
            const double hw = w * grow / cssPerUnit / 2, hh = h * grow / cssPerUnit / 2;
            Vec3 local{x.along * designPos.x + x.offset, y.along * designPos.y + y.offset, designPos.z};
            Vec3 world = o.parent() ? o.parent()->worldMatrix().transformPoint(local) : local;
            const double cx = o.collider()->center.x * designScale.x * px * x.factor, cy = o.collider()->center.y * designScale.y * py * y.factor;
            const Vec3 before = world;
            world.x = std::clamp(world.x + cx, centre.x - half.x + hw, std::max(centre.x - half.x + hw, centre.x + half.x - hw)) - cx;
            world.y = std::clamp(world.y + cy, centre.y - half.y + hh, std::max(centre.y - half.y + hh, centre.y + half.y - hh)) - cy;
            if (!(world == before)) {
                const Vec3 moved = o.parent() ? o.parent()->worldToLocal().transformPoint(world) : world;
                x.offset += moved.x - local.x;
                y.offset += moved.y - local.y;
            }
        }
    }
    if (minTextPx > 0 && o.text() && cssPerUnit > 0 && mayGrow) {
        const double py = o.parent() ? columnLength(o.parent()->worldMatrix(), 1) : 1;
        const double h = std::abs(o.text()->size * designScale.y * py * y.factor) * cssPerUnit;
        const double grow = h > 0 ? std::max(1.0, minTextPx / h) : 1.0;
        x.factor *= grow;
        y.factor *= grow;
    }
    a.along = {x.along, y.along};
    a.offset = {x.offset, y.offset};
    a.factor = {x.factor, y.factor};
    o.setLocalPosition({x.along * designPos.x + x.offset, y.along * designPos.y + y.offset, designPos.z});
    o.setLocalScale({designScale.x * x.factor, designScale.y * y.factor, designScale.z * std::max(x.factor, y.factor)});
}

bool Layout::apply(Scene& scene, Vec2 screen, double pixelRatio) {
    GameObject* cam = scene.mainCamera();
    const bool upright = screen.y > screen.x;
    // A camera with an upright place of its own moves there first: every view below is its view.
    if (cam && cam->anchor() && cam->anchor()->hasPortrait && (cam->anchor()->in == Anchor::Portrait) != upright)
        layOut(*cam, {0, 0}, {1, 1}, {0, 0}, {1, 1}, 0, upright ? Anchor::Portrait : Anchor::Landscape);
    const Vec3 at = cam ? cam->position() : Vec3{0, 0, -10};
    const double size = cam ? cam->camera()->sizeFor(screen) : 5, width = cam ? cam->camera()->widthFor(screen) : 0;
    if (done_ && screen == screen_ && pixelRatio == ratio_ && at == cameraAt_ && size == cameraSize_ && width == cameraWidth_)
        return false;
    done_ = true;
    screen_ = screen;
    ratio_ = pixelRatio;
    cameraAt_ = at;
    cameraSize_ = size;
    cameraWidth_ = width;
    ++passes_;
    const View now = viewOf(scene, screen);
    const View design = viewOf(scene, {16, 9});
    const View designUpright = viewOf(scene, {9, 16});
    const bool movedCamera = cam && cam->anchor() && cam->anchor()->in == Anchor::Portrait;
    // A short landscape screen (a phone held sideways) takes the compact places.
    const bool compact = !upright && pixelRatio > 0 && screen.y / pixelRatio < Anchor::kCompactHeight;
    const Anchor::Arrangement want = upright ? Anchor::Portrait : compact ? Anchor::Compact : Anchor::Landscape;
    const double cssPerUnit = now.halfExtent.y > 0 && pixelRatio > 0 ? screen.y / (2 * now.halfExtent.y) / pixelRatio : 0;
    for (GameObject* o : scene.objects()) {
        Anchor* a = o->anchor();
        if (!a || o == cam) continue;
        const bool portrait = upright && a->hasPortrait;
        // Landscape places were laid out around the camera's landscape place.
        const Vec2 designAt = portrait || !movedCamera ? Vec2{at.x, at.y} : cam->anchor()->landscape.position;
        layOut(*o, {at.x, at.y}, now.halfExtent, designAt, portrait ? designUpright.halfExtent : design.halfExtent, cssPerUnit, want);
    }
    return true;
}

}  // namespace eng
