/*
 * Fills and shows the opening banner of a career shift from the stored level record, then slides
 * it off. start() needs the game mode that MainGameController::awake() sets, so it has to run
 * after that. It also remembers the highest product announced, so that a replayed level does not
 * call it new again.
 */
#include "game/shift/LevelBanner.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Format.h"
#include "game/common/Vocabulary.h"
#include "game/shift/MainGameController.h"

namespace game {

namespace {

void setText(eng::GameObject* obj, const std::string& text) {
    if (obj && obj->text()) obj->text()->text = text;
}

// Keys of our own: the highest product number a banner has announced.
constexpr const char* kProductShown = "bannerProductShown";
// The most product entries read from the level record (a damaged store may claim millions).
constexpr int kMaxProducts = 256;

}  // namespace

void LevelBanner::fields(eng::FieldList<LevelBanner>& f) {
    // The banner is used without a null check and so is required; the texts go through setText(),
    // which skips missing ones.
    f.add("banner", &LevelBanner::banner).required();
    f.add("title", &LevelBanner::title);
    f.add("goal", &LevelBanner::goal);
    f.add("product", &LevelBanner::product);
    f.add("products", &LevelBanner::products);
    f.add("showFor", &LevelBanner::showFor);
    f.add("slideFor", &LevelBanner::slideFor).above(0);
    f.add("slideBy", &LevelBanner::slideBy);
}

void LevelBanner::start() {
    if (MainGameController::gameMode != mode::CAREER) {
        banner->setActive(false);
        return;
    }
    eng::PrefStore& p = prefs();
    const int time = std::max(0, p.getInt(prefkey::careerAvailableTime));
    setText(title, "Level " + std::to_string(p.getInt(prefkey::careerLevelID)));
    // Whole minutes and the remaining seconds: a time of 125 reads 02 : 05.
    setText(goal, "Make " + eng::prefixed("$", p.getInt(prefkey::careerGoalBallance)) + " in " + eng::zeroPad2(time / 60) +
                      " : " + eng::zeroPad2(time % 60));
    // The level's newest product, announced the first time a level brings it.
    int newest = 0;
    // A negative count becomes 0, which leaves newest at 0 and announces nothing.
    const int listed = std::clamp(p.getInt(prefkey::availableProducts), 0, kMaxProducts);
    for (int i = 0; i < listed; ++i) newest = std::max(newest, p.getInt(prefkey::careerProduct(i)));
    std::string news;
    // Listed products 1, 4, 2 with 3 already shown give newest = 4: products[3] is named and 4 is
    // stored, so next time 4 > 4 fails. A number without a template is not stored and can still be
    // announced later.
    if (newest > p.getInt(kProductShown) && newest <= static_cast<int>(products.size()) && products[newest - 1]) {
        news = "New: " + products[newest - 1]->root->name();
        p.setInt(kProductShown, newest);
    }
    // Set even when news is empty, which clears whatever text the scene had there.
    setText(product, news);
    banner->setActive(true);
    startRoutine(showAndGo());
}

eng::Routine LevelBanner::showAndGo() {
    co_await eng::seconds(showFor);
    // The resting place is read once, before the slide, since each step is computed from it and
    // not from the moved position.
    const eng::Vec3 rest = banner->localPosition();
    for (double t = 0; t < slideFor;) {
        t += time().frameTime;
        // Capped at 1 so a long last frame does not overshoot. The square makes the slide start
        // slowly: at half the time it has covered a quarter of the way, 0.75 of 3.
        const double u = std::min(1.0, t / slideFor);
        banner->setLocalPosition({rest.x, rest.y + slideBy * u * u, rest.z});
        co_await eng::nextFrame();
    }
    banner->setActive(false);
}

}  // namespace game
