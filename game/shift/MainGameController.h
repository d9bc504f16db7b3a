// Runs one shift: resets the shared shift state when the screen is created, keeps the clock and
// the money texts, seats customers at free seats (the first after 2 seconds, then at most one per
// `delay` seconds), and decides a career shift: won when the goal is reached, lost when the time
// runs out below it. Freeplay has no time limit and never ends by itself.
//
// The shared state below is static: the kitchen, the customers and the pause menu reach it through
// the class. Statics outlive screen loads; Init() puts the shift's part of them back each time.
//
// Every shared static of the game (each in the dump's "statics"; a new run starts them from the
// first value given in its folder's Register.cpp). Reset: what puts it back within a run.
//   static                              written by                         read by        reset
//   MainGameController::
//     gameMode, gameTime, requiredBalance,
//     maxSlotState                      MainGameController                 (itself)       Init()
//     canUseCandy                       MainGameController                 Candy          Init()
//     globalTrashLoss                   (never: a constant, 15)            Plate, ProductMover  -
//     totalMoneyMade                    MainGame, Customer (pay), and      (itself)       Init()
//                                       changeMoney (Money.h): Plate,
//                                       ProductMover, Candy
//     deliveryQueueIsFull               MainGame, Plate                    Ingredients,   Init()
//                                                                          ProductMover
//     deliveryQueueItems, ...Content    MainGame, Plate, ProductMover      -              Init()
//     gameIsFinished                    MainGameController                 Candy, Ingredients,  Init()
//                                                                          SideRequests
//   IngredientsController::itemIsInHand Ingredients, ProductMover, Candy,  Plate          its awake()
//                                       SideRequests, SideRequestMover
//   PlateController::canDeliverOrder    Plate                              Customer, TrashBin  its awake()
//   SideRequestsController::
//     canDeliverSideRequest             SideRequests, SideRequestMover     Customer       its awake()
//   CandyController::canDeliverCandy,
//     availableCandy                    Candy, CandyMover                  Customer       its awake()
//   GrillController::grillTimer,
//     grillKeepWarmTimer                (never: constants, 3 and 5 s)      ProductMover   -
//   CoffeeMakerController::processTimer (never: a constant, 5 s)           SideRequestMover  -
// (Names without "Controller" are the kitchen's and the shift's components of that name.)
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class MainGameController : public eng::ComponentOf<MainGameController> {
public:
    // Money goal of a freeplay shift.
    int freeplayGoalBallance = 10000;
    // Time limit of a career shift in seconds (career: taken from the level record).
    int availableTime = 0;
    // Customer templates, each with a CustomerController and the tag "customer".
    std::vector<const eng::Template*> customers;
    // Seat i is free; the scene data gives the length, Init() frees them all.
    std::vector<bool> availableSeatForCustomers;
    // World position of seat i; a customer walks until its x reaches this x.
    std::vector<eng::Vec3> seatPositions;
    // Extra kitchen items sold in the upgrade shop; entry i is shop item i + 1.
    std::vector<eng::GameObject*> additionalItems;
    // End-of-shift panel, its won/lost picture, the two pictures (won, lost) and its next button.
    eng::GameObject* endGamePlane = nullptr;
    eng::GameObject* endGameStatus = nullptr;
    std::vector<const eng::Texture*> endGameTextures;
    eng::GameObject* nextButton = nullptr;
    // The clock text last shown, and its parts.
    std::string remainingTime;
    int seconds = 0;
    int minutes = 0;
    // Seconds after a customer is created before the next may come.
    int delay = 11;
    // A new customer may be created now.
    bool canCreateNewCustomer = false;
    // 3D texts: money made, money goal, clock.
    eng::GameObject* moneyText = nullptr;
    eng::GameObject* missionText = nullptr;
    eng::GameObject* timeText = nullptr;
    // Time up, goal reached, and 2 seconds after a career loss.
    const eng::AudioClip* timeEndSfx = nullptr;
    const eng::AudioClip* winSfx = nullptr;
    const eng::AudioClip* loseSfx = nullptr;
    // Seats found free by the last scan, ascending.
    std::vector<int> freeSeatIndex;

    // Candies may be used in this shift.
    inline static bool canUseCandy = false;
    // "FREEPLAY" or "CAREER".
    inline static std::string gameMode;
    // Freeplay: whole seconds since the screen was loaded; career: whole seconds left.
    inline static int gameTime = 0;
    // Money goal of the shift.
    inline static int requiredBalance = 0;
    // Money taken away when food is thrown away.
    inline static int globalTrashLoss = 15;
    // The serving plate holds maxSlotState ingredients.
    inline static bool deliveryQueueIsFull = false;
    // Ingredients on the serving plate.
    inline static int deliveryQueueItems = 0;
    // Ingredient ids on the plate, in the order they were put there.
    inline static std::vector<int> deliveryQueueItemsContent;
    // Money made in this shift; may go below 0. Never added to the player's coins.
    inline static int totalMoneyMade = 0;
    // A career shift has been won or lost.
    inline static bool gameIsFinished = false;
    // Capacity of the serving plate.
    inline static int maxSlotState = 0;

    void awake() override;
    void start() override;
    void update() override;

    // The shift reset, run at creation.
    void Init();
    // Clock value, gameTime, minutes, seconds and the clock text.
    void manageClock();
    // Money and goal texts.
    void manageGuiTexts();
    // Decides a career win or loss, or notes a freeplay goal; one instance per frame.
    eng::Routine checkGameWinState();
    // Rebuilds freeSeatIndex; true when a seat is free.
    bool monitorAvailableSeats();
    // Clones a random customer template for seat `_seatIndex`.
    void createCustomer(int _seatIndex);
    // Waits `delay` seconds, then allows the next customer.
    eng::Routine reactiveCustomerCreation();
    // Makes `_sfx` the current clip and starts it unless the source is already playing.
    void playNormalSfx(const eng::AudioClip* _sfx);
    // Opens the next career level when the level just won was the newest open one.
    void saveCareerProgress();

    static void fields(eng::FieldList<MainGameController>& f);

private:
    // Waits 2 seconds after the first frame, then allows the first customer.
    eng::Routine firstCustomerDelay();
};

}  // namespace game
