/*
 * Runs the career map around one tap lock and one resting position. Progress is read when the
 * component awakes, because the level buttons and their decorations use it in their start calls.
 * While the lock is open, each frame starts a routine that looks for a tap and then picks a level,
 * turns a page or goes back. Picking and paging close the lock; the end of a slide opens it again
 * unless a level has been picked.
 */
#include "game/menus/CareerMapManager.h"

#include "engine/Engine.h"
#include "game/common/Sound.h"
#include "game/common/Vocabulary.h"
#include "game/menus/CareerLevelSetup.h"
#include "game/menus/MenuTap.h"

namespace game {

void CareerMapManager::fields(eng::FieldList<CareerMapManager>& f) {
    f.add("currentHolderIndex", &CareerMapManager::currentHolderIndex);
    f.add("totalButtonHolders", &CareerMapManager::totalButtonHolders);
    f.add("masterHolder", &CareerMapManager::masterHolder);
    f.add("masterHolderX", &CareerMapManager::masterHolderX);
    f.add("arrowPrev", &CareerMapManager::arrowPrev);
    f.add("arrowNext", &CareerMapManager::arrowNext);
    f.add("transitionAmount", &CareerMapManager::transitionAmount);
    f.add("totalLevels", &CareerMapManager::totalLevels);
    f.add("levels", &CareerMapManager::levels);
    f.add("menuTap", &CareerMapManager::menuTap);
    f.add("canTap", &CareerMapManager::canTap);
    f.add("buttonAnimationSpeed", &CareerMapManager::buttonAnimationSpeed);
}

void CareerMapManager::awake() {
    canTap = true;
    const int stored = prefs().hasKey(prefkey::userLevelAdvance) ? prefs().getInt(prefkey::userLevelAdvance) : 0;
    // A damaged store may hold a negative progress; read as none, it keeps level 1 open. The
    // store is left as it is: progress is written only by a won shift.
    userLevelAdvance = stored < 0 ? 0 : stored;
}

void CareerMapManager::start() {
    engine().keepScreenOn(true);
    const int a = userLevelAdvance;
    // With eight levels a page, a progress of 10 means level 11 is next, so the map opens on page
    // 2. Below 8 it stays where it is.
    const int perPage = CareerLevelSetup::kLevelsPerPage;
    // Progress 24 and more has no next level: the map opens on page 1.
    if (a >= perPage && a < 2 * perPage) {
        currentHolderIndex += 1;
        startRoutine(startHolderTransition(1, 10, transitionAmount));
    } else if (a >= 2 * perPage && a < 3 * perPage) {
        currentHolderIndex += 2;
        // Two pages are covered in one slide of double length, 40 with the default amount, so the
        // direction stays 1.
        startRoutine(startHolderTransition(1, 10, 2 * transitionAmount));
    }
}

void CareerMapManager::update() {
    if (canTap) startRoutine(tapManager());
}

eng::Routine CareerMapManager::tapManager() {
    eng::GameObject* tapped = detectMenuTapOrEscape(*this, ray, hitInfo);
    if (!tapped) co_return;
    log(tapped->name());

    if (tapped->tag() == tag::levelSelectionItem) {
        const CareerLevelSetup* level = tapped->getComponent<CareerLevelSetup>();
        if (!level) co_return;
        // Closed before the wait below, or the next frame's routine could accept another tap while
        // this one sleeps.
        canTap = false;
        levelPicked_ = true;
        playSfx(menuTap);
        startRoutine(animateButton(tapped));
        eng::PrefStore& p = prefs();
        p.setString(prefkey::gameMode, mode::CAREER);
        p.setInt(prefkey::careerLevelID, level->levelID);
        p.setInt(prefkey::careerPrize, level->levelPrize);
        p.setInt(prefkey::careerGoalBallance, level->careerGoalBallance);
        p.setInt(prefkey::careerAvailableTime, level->careerAvailableTime);
        // The count tells how many product entries belong to this level. Nothing here clears old
        // entries, so a shorter list can leave earlier ones behind beyond the count.
        p.setInt(prefkey::availableProducts, static_cast<int>(level->availableProducts.size()));
        for (size_t i = 0; i < level->availableProducts.size(); ++i)
            p.setInt(prefkey::careerProduct(static_cast<int>(i)), level->availableProducts[i]);
        p.setInt(prefkey::canUseCandy, level->canUseCandy ? 1 : 0);
        co_await eng::seconds(0.25);
        engine().loadScreen(screen::Game);
        co_return;
    }

    int dir = 0;
    const std::string& name = tapped->name();
    if (name == button::ArrowNext) {
        // On the last page the tap ends here, before any sound, animation or lock.
        if (currentHolderIndex >= totalButtonHolders) co_return;
        dir = 1;
    } else if (name == button::ArrowPrev) {
        if (currentHolderIndex < 2) co_return;
        dir = -1;
    } else if (name == button::BackButton) {
        playSfx(menuTap);
        startRoutine(animateButton(tapped));
        co_await eng::seconds(1);
        engine().loadScreen(screen::Menu);
        co_return;
    } else {
        co_return;
    }
    playSfx(menuTap);
    startRoutine(animateButton(tapped));
    canTap = false;
    // Changed at once, not at the end of the slide, so the page limits already hold for the new
    // page.
    currentHolderIndex += dir;
    startRoutine(startHolderTransition(dir, 2.5, transitionAmount));
}

eng::Routine CareerMapManager::startHolderTransition(int dir, double speed, double amount) {
    for (double t = 0; t < 1;) {
        // Speed is progress per second: 2.5 takes about 0.4 seconds and 10 about 0.1.
        t += time().frameTime * speed;
        const double s = smoothstep01(t);
        if (masterHolder) {
            // Blends from the resting x to the target: from 0 with amount 20 and dir 1, the
            // halfway value 0.5 gives -10 and the end gives -20.
            const eng::Vec3 p = masterHolder->position();
            // masterHolderX is read afresh each step: an overlapping slide may have moved it.
            masterHolder->setPosition({(masterHolderX - amount * dir) * s + masterHolderX * (1 - s), p.y, p.z});
        }
        co_await eng::nextFrame();
    }
    // The resting x moves by a step and is not set to a fixed target, so two overlapping slides of
    // 20 from 0 still add up to -40.
    masterHolderX -= amount * dir;
    // Once a level is picked the lock stays closed, or a second tap would rewrite the record.
    if (!levelPicked_) canTap = true;
}

eng::Routine CareerMapManager::animateButton(eng::GameObject* _btn) { return pressButton(_btn, buttonAnimationSpeed, nullptr); }

void CareerMapManager::playSfx(const eng::AudioClip* _sfx) { playSfxOn(gameObject(), _sfx); }

}  // namespace game
