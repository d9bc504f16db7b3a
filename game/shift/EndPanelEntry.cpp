/*
 * Plays the entry of the end panel as a function of elapsed time. lateUpdate() waits for the panel
 * to become active, collects the floating pop-ups once, then in each frame turns elapsed into
 * poses through panelPose() and dimAlpha() and hands them to the scene. When panel, dim and
 * pop-ups have all reached their final state it sets settled_ and does no more work; nothing here
 * clears that flag, so the entry plays once per component.
 */
#include "game/shift/EndPanelEntry.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "game/shift/TextMeshController.h"

namespace game {

namespace {

// 0..1 to 0..1, overshooting a little before it settles.
double easeOutBack(double u) {
    // With these constants the curve starts at 0, peaks at about 1.1 near u = 0.58 and ends at 1.
    // From a fromScale of 0.6 the panel therefore grows to about 1.04 before it settles.
    constexpr double c1 = 1.70158;
    constexpr double c3 = c1 + 1;
    const double v = u - 1;
    return 1 + c3 * v * v * v + c1 * v * v;
}

double easeOutCubic(double u) {
    const double v = 1 - u;
    return 1 - v * v * v;
}

}  // namespace

void EndPanelEntry::fields(eng::FieldList<EndPanelEntry>& f) {
    f.add("panel", &EndPanelEntry::panel).required();
    f.add("results", &EndPanelEntry::results);
    f.add("dim", &EndPanelEntry::dim);
    f.add("delay", &EndPanelEntry::delay);
    // duration and popUpFade are divisors in the pose calculations, so neither may be 0.
    f.add("duration", &EndPanelEntry::duration).above(0);
    f.add("fromScale", &EndPanelEntry::fromScale);
    f.add("rise", &EndPanelEntry::rise);
    f.add("popUpFor", &EndPanelEntry::popUpFor);
    f.add("popUpFade", &EndPanelEntry::popUpFade).above(0);
    f.add("popUpDepth", &EndPanelEntry::popUpDepth);
    f.add("popUps", &EndPanelEntry::popUps);
    f.add("elapsed", &EndPanelEntry::elapsed);
}

eng::Scene::DrawPose EndPanelEntry::panelPose(double t) const {
    if (t < delay) return {{0, 0, 0}, fromScale, 0};
    const double u = std::min(1.0, (t - delay) / duration);
    // The finished pose is the default one, not a computed one, because lateUpdate() compares
    // against it exactly to find the end.
    if (u >= 1) return {};
    // Alpha runs at double speed, so the panel is opaque halfway through. With the default values,
    // t = 0.375 gives u = 0.5 and an offset of -1.2 * 0.125 = -0.15.
    return {{0, -rise * (1 - easeOutCubic(u)), 0}, fromScale + (1 - fromScale) * easeOutBack(u), std::min(1.0, 2 * u)};
}

double EndPanelEntry::dimAlpha(double t) const { return t < delay ? 0 : std::min(1.0, (t - delay) / duration); }

void EndPanelEntry::lateUpdate() {
    if (settled_ || !panel) return;
    eng::Scene& scene = engine().scene();
    if (!shown_) {
        if (!panel->activeInHierarchy()) return;
        // The first frame adds no time, so the entry is drawn from its start. Pop-ups created
        // after this scan are not picked up.
        shown_ = true;
        popUps.clear();
        for (eng::GameObject* o : scene.objects())
            if (o->getComponent<TextMeshController>()) popUps.push_back(o);
    } else {
        elapsed += time().unscaledFrameTime;
    }
    const double t = elapsed;

    const eng::Scene::DrawPose pose = panelPose(t);
    scene.setDrawPose(panel, pose);
    scene.setDrawPose(results, pose);
    // Faded in place: the dim covers the whole shift at any size.
    scene.setDrawPose(dim, {{0, 0, 0}, 1, dimAlpha(t)});

    // With the defaults: 1 until t = 1, 0.5 at t = 1.15, 0 from t = 1.3.
    const double popUpAlpha = t < popUpFor ? 1 : std::max(0.0, 1 - (t - popUpFor) / popUpFade);
    for (eng::GameObject* p : popUps)
        if (p) scene.setDrawPose(p, {{0, 0, popUpDepth - p->position().z}, 1, popUpAlpha});

    // Settled: the panel as it is; the pop-ups stay out of sight until they go by themselves.
    if (pose == eng::Scene::DrawPose{} && dimAlpha(t) >= 1 && popUpAlpha <= 0) settled_ = true;
}

}  // namespace game
