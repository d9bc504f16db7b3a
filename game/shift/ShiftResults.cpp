#include "game/shift/ShiftResults.h"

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

void setActive(eng::GameObject* obj, bool active) {
    if (obj) obj->setActive(active);
}

}  // namespace

int starsFor(double timeLeft, double availableTime) {
    if (!(availableTime > 0)) return 1;
    // Compared as multiples, so that exactly a half or a quarter left counts as reached.
    if (timeLeft * 2 >= availableTime) return 3;
    if (timeLeft * 4 >= availableTime) return 2;
    return 1;
}

void ShiftResults::fields(eng::FieldList<ShiftResults>& f) {
    f.add("results", &ShiftResults::results).required();
    f.add("title", &ShiftResults::title);
    f.add("score", &ShiftResults::score);
    f.add("prize", &ShiftResults::prize);
    f.add("best", &ShiftResults::best);
    f.add("stars", &ShiftResults::stars);
    f.add("starEarned", &ShiftResults::starEarned);
    f.add("starOpen", &ShiftResults::starOpen);
    f.add("completeCard", &ShiftResults::completeCard);
    f.add("relaxedMark", &ShiftResults::relaxedMark);
    f.add("lastLevel", &ShiftResults::lastLevel);
    f.add("earnedStars", &ShiftResults::earnedStars);
}

void ShiftResults::awake() {
    setActive(results, false);
    setActive(completeCard, false);
    setActive(relaxedMark, false);
}

void ShiftResults::lateUpdate() {
    // The shift is decided in a routine of its controller, before the after-all pass of the frame:
    // the time read here is the time of the deciding frame.
    if (!shown_ && MainGameController::gameIsFinished && MainGameController::gameMode == mode::CAREER) show();

    if (completeCard && completeCard->activeInHierarchy() && input().buttonReleased) {
        const eng::RayHit hit = engine().raycastScreen(input().pointer);
        for (eng::GameObject* o = hit.object; o; o = o->parent())
            if (o == completeCard) {
                completeCard->setActive(false);
                break;
            }
    }
}

void ShiftResults::show() {
    shown_ = true;
    const int made = MainGameController::totalMoneyMade;
    const int goal = MainGameController::requiredBalance;
    const bool won = made >= goal;
    const int level = prefs().getInt(prefkey::careerLevelID);

    // Texts built by appending: GCC 12 at -O3 warns about a literal plus a string here.
    std::string titleText = "Time's up";
    if (won) titleText = std::string("Level ").append(std::to_string(level)).append(" complete!");
    setText(title, titleText);
    setText(score, std::string("Made ").append(eng::prefixed("$", made)).append(" of ").append(eng::prefixed("$", goal)));
    const int coins = prefs().getInt(prefkey::careerPrize);
    std::string prizeText;
    if (won && coins > 0) prizeText = std::string("+").append(std::to_string(coins)).append(" coins");
    setText(prize, prizeText);

    int bestBefore = 0;
    const bool relaxed = prefs().getInt(prefkey::relaxedPatience, 0) == 1;
    if (won) {
        const MainGameController* shift = nullptr;
        for (eng::GameObject* o : engine().scene().objects())
            if ((shift = o->getComponent<MainGameController>())) break;
        const double available = shift ? shift->availableTime : 0;
        earnedStars = starsFor(available - time().sinceScreenLoad, available);
        const std::string key = prefkey::bestStars(level);
        const bool firstWin = !prefs().hasKey(key);
        bestBefore = std::clamp(prefs().getInt(key), 0, 3);
        if (earnedStars > bestBefore) prefs().setInt(key, earnedStars);
        // The best stars carry a mark when they were won with relaxed patience; the same stars won
        // again without it take the mark away. A store that never had the assist gets no key.
        const std::string mark = prefkey::relaxedStars(level);
        if (relaxed && earnedStars > bestBefore) prefs().setInt(mark, 1);
        else if (!relaxed && earnedStars >= bestBefore && prefs().getInt(mark, 0) == 1) prefs().setInt(mark, 0);
        if (firstWin && level == lastLevel) setActive(completeCard, true);
    }
    for (size_t i = 0; i < stars.size(); ++i) {
        if (!stars[i]) continue;
        stars[i]->setActive(won);
        if (eng::Renderer* r = stars[i]->renderer()) r->setMaterial(static_cast<int>(i) < earnedStars ? starEarned : starOpen);
    }
    setText(best, won && bestBefore > earnedStars ? "Best: " + std::to_string(bestBefore) + " stars" : "");
    setActive(relaxedMark, won && relaxed);
    setActive(results, true);
}

}  // namespace game
