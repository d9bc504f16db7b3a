// How the won and lost panels come in: after a short wait the panel (with the results' texts and
// stars) grows and rises into place while the dim behind it fades in, and the money pop-ups that
// are still floating when the shift is decided are drawn in front of it for its first second,
// then fade. All of it is drawing only (eng::Scene::setDrawPose): the panel, its buttons and
// their colliders are in their places from the panel's first frame, so every tap answers in the
// same frame as it would without the animation, and the shift logs and pays the same.
//
// It runs on real time, so a pause right after the end (shown in front) finds the panel in place
// when it is put away.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

namespace game {

class EndPanelEntry : public eng::ComponentOf<EndPanelEntry> {
public:
    // The end panel (its first frame active starts the entry), the results drawn with it, and
    // the dim behind them (inside `results`, faded rather than grown).
    eng::GameObject* panel = nullptr;
    eng::GameObject* results = nullptr;
    eng::GameObject* dim = nullptr;
    // Seconds before the panel shows, and of its growth; the size and the distance below its
    // place it starts from.
    double delay = 0.15;
    double duration = 0.45;
    double fromScale = 0.6;
    double rise = 1.2;
    // How long the money pop-ups stay in front of the panel, how long they then fade, and the
    // world depth they are drawn at meanwhile (in front of the panel, behind a pause panel).
    double popUpFor = 1;
    double popUpFade = 0.3;
    double popUpDepth = -3.3;
    // The pop-ups floating when the panel came up (null once gone), and the real seconds since.
    std::vector<eng::GameObject*> popUps;
    double elapsed = 0;

    void lateUpdate() override;

    // The panel's drawn pose `t` seconds after it came up, and the dim's alpha.
    eng::Scene::DrawPose panelPose(double t) const;
    double dimAlpha(double t) const;

    static void fields(eng::FieldList<EndPanelEntry>& f);

private:
    bool shown_ = false;
    bool settled_ = false;
};

}  // namespace game
