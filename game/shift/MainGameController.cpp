/*
 * Drives a shift from its reset to its result. awake() resets the shared state through Init(),
 * start() begins the wait for the first customer, and update() then moves the clock, refreshes the
 * texts, starts a win check and seats a customer when one is due. Two flags steer the flow:
 * canCreateNewCustomer is lowered by each new customer and raised by a timer, and gameIsFinished
 * stops the clock, the checks and new customers for good once a career shift is decided.
 */
#include "game/shift/MainGameController.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Format.h"
#include "game/common/Sound.h"
#include "game/common/Vocabulary.h"
#include "game/shift/CustomerController.h"

namespace game {

namespace {

// Where every customer comes in, and which way it faces.
const eng::Vec3 kCustomerSpawn{-11, 0.8, 0.2};
const eng::Vec3 kCustomerFacing{0, 180, 0};

// Scene objects may be left unset, so this and setActive() ignore null.
void setText(eng::GameObject* obj, const std::string& text) {
    if (obj && obj->text()) obj->text()->text = text;
}

void setActive(eng::GameObject* obj, bool active) {
    if (obj) obj->setActive(active);
}

}  // namespace

void MainGameController::fields(eng::FieldList<MainGameController>& f) {
    f.add("freeplayGoalBallance", &MainGameController::freeplayGoalBallance);
    f.add("availableTime", &MainGameController::availableTime);
    f.add("customers", &MainGameController::customers);
    f.add("availableSeatForCustomers", &MainGameController::availableSeatForCustomers);
    f.add("seatPositions", &MainGameController::seatPositions);
    f.add("additionalItems", &MainGameController::additionalItems);
    f.add("endGamePlane", &MainGameController::endGamePlane);
    f.add("endGameStatus", &MainGameController::endGameStatus);
    f.add("endGameTextures", &MainGameController::endGameTextures);
    f.add("nextButton", &MainGameController::nextButton);
    f.add("remainingTime", &MainGameController::remainingTime);
    f.add("seconds", &MainGameController::seconds);
    f.add("minutes", &MainGameController::minutes);
    f.add("delay", &MainGameController::delay);
    f.add("canCreateNewCustomer", &MainGameController::canCreateNewCustomer);
    f.add("moneyText", &MainGameController::moneyText);
    f.add("missionText", &MainGameController::missionText);
    f.add("timeText", &MainGameController::timeText);
    f.add("timeEndSfx", &MainGameController::timeEndSfx);
    f.add("winSfx", &MainGameController::winSfx);
    f.add("loseSfx", &MainGameController::loseSfx);
    f.add("freeSeatIndex", &MainGameController::freeSeatIndex);
}

void MainGameController::awake() { Init(); }

void MainGameController::Init() {
    // Customers' patience drains in per-frame steps scaled by this rate, so it must be set before
    // the first customer exists.
    engine().time().targetFrameRate = 50;

    deliveryQueueIsFull = false;
    maxSlotState = 6;
    deliveryQueueItems = 0;
    deliveryQueueItemsContent.clear();
    totalMoneyMade = 0;
    gameIsFinished = false;

    setActive(nextButton, false);
    seconds = 0;
    minutes = 0;
    delay = 11;
    canCreateNewCustomer = false;
    for (size_t i = 0; i < availableSeatForCustomers.size(); ++i) availableSeatForCustomers[i] = true;

    for (size_t i = 0; i < additionalItems.size(); ++i)
        setActive(additionalItems[i], prefs().getInt(prefkey::shopItem(static_cast<int>(i) + 1)) == 1);

    // Without a stored mode the shift is freeplay. The mode has to be known before the goal, the
    // time and the candy rule are chosen below.
    gameMode = prefs().hasKey(prefkey::gameMode) ? prefs().getString(prefkey::gameMode) : mode::FREEPLAY;

    if (gameMode == mode::FREEPLAY) {
        gameTime = 0;
        requiredBalance = freeplayGoalBallance;
        canUseCandy = true;
    } else if (gameMode == mode::CAREER) {
        // gameTime is not set for a career here; the first manageClock() does that, before the
        // first win check reads it.
        requiredBalance = prefs().getInt(prefkey::careerGoalBallance);
        availableTime = prefs().getInt(prefkey::careerAvailableTime);
        canUseCandy = prefs().getInt(prefkey::canUseCandy) == 1;
    }
}

void MainGameController::start() { startRoutine(firstCustomerDelay()); }

eng::Routine MainGameController::firstCustomerDelay() {
    co_await eng::seconds(2);
    canCreateNewCustomer = true;
}

void MainGameController::update() {
    // Derived afresh from the item count in each frame, also after the shift has ended.
    deliveryQueueIsFull = deliveryQueueItems >= maxSlotState;

    if (!gameIsFinished) {
        // The clock must come before the win check: gameTime may still hold the value of an
        // earlier shift, and a 0 left there would count as time run out.
        manageClock();
        manageGuiTexts();
        startRoutine(checkGameWinState());
    }

    // monitorAvailableSeats() stands last because it rebuilds freeSeatIndex, which the next lines
    // use; the scan runs only when a customer is due.
    if (canCreateNewCustomer && !gameIsFinished && monitorAvailableSeats()) {
        // k is a place in the list of free seats, not a seat number: with seats 1 and 3 free, k =
        // 1 means seat 3.
        const int k = random().range(0, static_cast<int>(freeSeatIndex.size()));
        createCustomer(freeSeatIndex[k]);
    }
}

void MainGameController::manageClock() {
    if (gameIsFinished) return;
    const bool freeplay = gameMode == mode::FREEPLAY;
    if (!freeplay && gameMode != mode::CAREER) return;

    const double t = time().sinceScreenLoad;
    // Freeplay counts up, a career counts down. With 90 seconds available and 14.6 gone, v is
    // 75.4: gameTime becomes 75 and the clock reads 01 : 16.
    const double v = freeplay ? t : availableTime - t;
    gameTime = static_cast<int>(std::trunc(v));

    // The clock shows the ceiling while gameTime is the truncation: a career clock still reads
    // 00 : 01 in the frame in which gameTime reaches 0.
    const int shown = static_cast<int>(std::ceil(v));
    seconds = shown % 60;
    minutes = shown / 60;
    remainingTime = eng::zeroPad2(minutes) + " : " + eng::zeroPad2(seconds);
    setText(timeText, remainingTime);
}

void MainGameController::manageGuiTexts() {
    setText(moneyText, eng::prefixed("$", totalMoneyMade));
    setText(missionText, eng::prefixed("$", requiredBalance));
}

// update() starts a new instance in each frame until the shift is finished. Loss is tested first
// but only below the goal, so a goal met as time runs out falls through to the win.
eng::Routine MainGameController::checkGameWinState() {
    if (gameIsFinished) co_return;
    const bool career = gameMode == mode::CAREER;

    if (career && gameTime <= 0 && totalMoneyMade < requiredBalance) {
        log("Time is up! You have failed :(");
        // Set before the 2 second wait below. Otherwise the checks of the following frames would
        // find the same loss and end the shift again.
        gameIsFinished = true;
        setActive(endGamePlane, true);
        if (endGameStatus && endGameStatus->renderer() && endGameTextures.size() > 1)
            endGameStatus->renderer()->material.texture = endGameTextures[1];
        playNormalSfx(timeEndSfx);
        co_await eng::seconds(2);
        playNormalSfx(loseSfx);
        co_return;
    }

    // A career goal reached with time left wins; so does one reached in the very frame in which
    // the time runs out (gameTime first reads 0 while the clock still shows 00 : 01). Without the
    // second case such a shift would be neither won nor lost and its clock would run on below zero.
    if (career && totalMoneyMade >= requiredBalance) {
        saveCareerProgress();
        // The player's coins grow by the level's fixed prize, not by the money made in the shift.
        // gameIsFinished, set just below, keeps this from being paid twice.
        prefs().addInt(prefkey::PlayerMoney, prefs().getInt(prefkey::careerPrize));
        log("Wow, You beat the level! :)");
        gameIsFinished = true;
        setActive(endGamePlane, true);
        if (endGameStatus && endGameStatus->renderer() && !endGameTextures.empty())
            endGameStatus->renderer()->material.texture = endGameTextures[0];
        playNormalSfx(winSfx);
        setActive(nextButton, true);
        co_return;
    }

    // Freeplay never sets gameIsFinished, so this branch is entered in each frame in which the
    // money is at or above the goal.
    if (gameMode == mode::FREEPLAY && totalMoneyMade >= requiredBalance) {
        log("Wow, You beat the goal in freeplay mode. But You can continue... :)");
        playNormalSfx(winSfx);
    }
}

void MainGameController::saveCareerProgress() {
    const int level = prefs().getInt(prefkey::careerLevelID);
    const int advance = prefs().getInt(prefkey::userLevelAdvance);
    // Progress moves by one step and only for a level beyond it: with advance 4, winning level 5
    // stores 5, while winning level 3 again changes nothing.
    if (advance < level) prefs().setInt(prefkey::userLevelAdvance, advance + 1);
}

bool MainGameController::monitorAvailableSeats() {
    // Emptied first, or seats from the previous scan would stay in the list.
    freeSeatIndex.clear();
    for (size_t i = 0; i < availableSeatForCustomers.size(); ++i)
        if (availableSeatForCustomers[i]) freeSeatIndex.push_back(static_cast<int>(i));
    return !freeSeatIndex.empty();
}

// Expects a free seat's index that is valid in seatPositions too, and at least one customer
// template.
void MainGameController::createCustomer(int _seatIndex) {
    // Lowered before the timer starts, so that it cannot undo the timer's raise.
    canCreateNewCustomer = false;
    startRoutine(reactiveCustomerCreation());

    const int k = random().range(0, static_cast<int>(customers.size()));
    // The seat is taken as soon as the customer is created, not on arrival, so no second one is
    // sent there. Apart from Init(), this class does not free it again.
    availableSeatForCustomers[_seatIndex] = false;

    eng::GameObject* obj = engine().scene().clone(*customers[k], kCustomerSpawn, kCustomerFacing);
    if (auto* customer = obj ? obj->getComponent<CustomerController>() : nullptr) {
        // Seat and destination are assigned after clone() returns, so customer code that runs
        // inside that call cannot see them yet.
        customer->mySeat = _seatIndex;
        customer->destination = seatPositions[_seatIndex];
    }
}

eng::Routine MainGameController::reactiveCustomerCreation() {
    co_await eng::seconds(delay);
    canCreateNewCustomer = true;
}

void MainGameController::playNormalSfx(const eng::AudioClip* _sfx) { playSfxOn(gameObject(), _sfx); }

}  // namespace game
