/*
 * Decorates the career map in two stages. The first-frame call sorts the levels by progress, hangs
 * stars or a padlock on them once, and remembers the locked ones. After that, each frame copies
 * the map's page number into the dots and arrows and checks whether a tap landed on a remembered
 * level. It only reads the map's state and never changes it.
 */
#include "game/menus/CareerMapLooks.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "game/menus/CareerLevelSetup.h"
#include "game/menus/CareerMapManager.h"
#include "game/menus/RefusalNote.h"
#include "game/common/Vocabulary.h"

namespace game {

namespace {

// Where the marks sit on a level button, in world units from its centre.
constexpr double kStarsBelow = 1.32;
constexpr double kStarSpacing = 0.46;
constexpr double kPadlockX = 0.78, kPadlockY = 0.72;

CareerMapManager* findMap(eng::Scene& scene) {
    for (eng::GameObject* o : scene.objects())
        if (auto* m = o->getComponent<CareerMapManager>()) return m;
    return nullptr;
}

void showRenderer(eng::GameObject* obj, bool shown) {
    if (obj && obj->renderer()) obj->renderer()->visible = shown;
}

}  // namespace

void CareerMapLooks::fields(eng::FieldList<CareerMapLooks>& f) {
    f.add("star", &CareerMapLooks::star).required();
    f.add("padlock", &CareerMapLooks::padlock).required();
    f.add("relaxedMark", &CareerMapLooks::relaxedMark);
    f.add("starEarned", &CareerMapLooks::starEarned);
    f.add("starOpen", &CareerMapLooks::starOpen);
    f.add("dots", &CareerMapLooks::dots);
    f.add("dotOn", &CareerMapLooks::dotOn);
    f.add("dotOff", &CareerMapLooks::dotOff);
    f.add("refusal", &CareerMapLooks::refusal);
}

void CareerMapLooks::start() {
    // The map has read the progress at creation, before any first-frame call.
    const int advance = CareerMapManager::userLevelAdvance;
    eng::Scene& scene = engine().scene();
    // A copy of the list, because the clones made inside the loop join the scene while it runs.
    const std::vector<eng::GameObject*> all = scene.objects();
    for (eng::GameObject* level : all) {
        const CareerLevelSetup* setup = level->getComponent<CareerLevelSetup>();
        if (!setup) continue;
        const eng::Vec3 at = level->position();
        // With a progress of 3, levels 1 to 3 get stars, level 4 matches neither branch and stays
        // bare, and level 5 onward gets a padlock.
        if (setup->levelID - 1 > advance) {
            locked_.push_back(level);
            if (eng::GameObject* p = scene.clone(*padlock, {at.x + kPadlockX, at.y + kPadlockY, at.z - 0.1}, {0, 0, 0}))
                p->setParent(level, true);
        } else if (setup->levelID <= advance) {
            // Clamped because the stored number may be out of range and only three stars are
            // drawn.
            const int best = std::clamp(prefs().getInt(prefkey::bestStars(setup->levelID)), 0, 3);
            for (int i = 0; i < 3; ++i) {
                // The middle star sits under the centre and the others 0.46 to each side; a best
                // of 2 fills the left two.
                eng::GameObject* s = scene.clone(*star, {at.x + (i - 1) * kStarSpacing, at.y - kStarsBelow, at.z - 0.1}, {0, 0, 0});
                if (!s) continue;
                if (s->renderer()) s->renderer()->setMaterial(i < best ? starEarned : starOpen);
                s->setParent(level, true);
            }
            if (relaxedMark && prefs().getInt(prefkey::relaxedStars(setup->levelID), 0) == 1)
                if (eng::GameObject* m = scene.clone(*relaxedMark, {at.x + 2 * kStarSpacing + 0.05, at.y - kStarsBelow, at.z - 0.1}, {0, 0, 0}))
                    m->setParent(level, true);
        }
    }
}

void CareerMapLooks::update() {
    const CareerMapManager* map = findMap(engine().scene());
    if (!map) return;
    // The map changes this index when a slide begins, so dots and arrows switch before the new
    // page has arrived.
    const int page = map->currentHolderIndex;
    // Dots count from 0 and pages from 1, so page 2 lights dots[1].
    for (size_t i = 0; i < dots.size(); ++i)
        if (dots[i] && dots[i]->renderer()) dots[i]->renderer()->setMaterial(static_cast<int>(i) + 1 == page ? dotOn : dotOff);
    showRenderer(engine().scene().findByName("ArrowPrev"), page > 1);
    showRenderer(engine().scene().findByName("ArrowNext"), page < map->totalButtonHolders);

    eng::Vec2 p;
    // The map's lock is honoured here too, so no note appears while an arrow's slide runs or after
    // a level is picked.
    if (!map->canTap || !menuTapPoint(*this, p)) return;
    const eng::Vec3 world = engine().screenRay(p).origin;
    // Locked buttons have their colliders off and a ray cast would miss them, so the point is
    // tested against each button's area instead.
    for (eng::GameObject* level : locked_) {
        if (!level->activeInHierarchy() || !onQuad(*level, world)) continue;
        if (auto* note = refusal ? refusal->getComponent<RefusalNote>() : nullptr)
            note->refuse(level, "Win level " + std::to_string(CareerMapManager::userLevelAdvance + 1) + " first");
        break;
    }
}

}  // namespace game
