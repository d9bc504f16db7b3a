// A customer: cloned by the shift controller at the left edge, it chooses a product (and seven
// times in ten a side request), walks to its seat, shows its request bubble and waits while its
// patience drains. The kitchen hands it the plate, side requests and candies; it checks them, pays
// when both wishes are met, leaves angry on a wrong delivery or when its patience runs out, and
// frees its seat once it has walked off to the right.
//
// After all components have run each frame it measures its distance to the serving plate, the
// carried candy and the carried side request and publishes the isCloseEnoughTo* flags, by which
// the kitchen chooses whom to hand a thing. Once it has begun to leave (paid, angry or out of
// patience, on its seat or still on its way in) the flags stay down: it takes nothing more and only
// walks off.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class CustomerController : public eng::ComponentOf<CustomerController> {
public:
    // Full patience in seconds.
    double customerPatience = 30;
    // Index of the ordered product in availableProducts; chosen in Init when 0.
    int customerNeeds = 0;
    // Anchor that places the product picture and the side-request icon.
    eng::GameObject* positionDummy = nullptr;
    // The ingredient icons are visible.
    bool showProductIngredientHelpers = true;
    // Paid; wrong delivery; a right part delivery or a candy.
    const eng::AudioClip* orderIsOkSfx = nullptr;
    const eng::AudioClip* orderIsNotOkSfx = nullptr;
    const eng::AudioClip* receivedSomethingGoodSfx = nullptr;
    // Mood looks: 0 patient, 1 impatient, 2 served, 3 angry.
    std::vector<const eng::Material*> customerMoods;
    int moodIndex = 0;
    // Seat index and seat position, set by the shift controller right after cloning.
    int mySeat = 0;
    eng::Vec3 destination;
    // The shift controller's object and the serving plate.
    eng::GameObject* gameController = nullptr;
    eng::GameObject* deliveryPlate = nullptr;
    // Closeness flags read by the plate, the candy and the side request when they are released.
    bool isCloseEnoughToDelivery = false;
    bool isCloseEnoughToCandy = false;
    bool isCloseEnoughToSideRequest = false;
    // Product templates (each with a ProductManager).
    std::vector<const eng::Template*> availableProducts;
    // Ingredient templates, indexed by ingredient id - 1.
    std::vector<const eng::Template*> availableIngredients;
    // One anchor per ingredient icon, in the product's ingredient order.
    std::vector<eng::GameObject*> helperIngredientDummies;
    // Side-request templates, indexed by side-request id - 1.
    std::vector<const eng::Template*> availableSideReqs;
    // "Customer_" + a number; also the object name.
    std::string customerName;
    // The ordered product's ingredient count and ids.
    int productIngredients = 0;
    std::vector<int> productIngredientsIDs;
    // Patience left, in seconds.
    double currentCustomerPatience = 0;
    // Reached the seat.
    bool isOnSeat = false;
    // Index of the wished side request, or -1 for none.
    int customerSideReq = -1;
    // The right side request was received.
    bool sideRequestIsFulfilled = false;
    // The right product was received while a side request is still open.
    bool mainOrderIsFulfilled = false;
    // The draining bar and its background.
    eng::GameObject* patienceBarFG = nullptr;
    eng::GameObject* patienceBarBG = nullptr;
    // Start the patience routine in the next frame.
    bool patienceBarSliderFlag = false;
    // Game time at creation; the payment counts from here.
    double creationTime = 0;
    // The leave routine has begun.
    bool isLeaving = false;
    // Bubble holding the request pictures.
    eng::GameObject* requestBubble = nullptr;
    // Floating money text template.
    const eng::Template* money3dText = nullptr;
    // Position at creation; base height of the walking bob.
    eng::Vec3 startingPosition;
    // The product picture, the ingredient icons and the side-request icon in the bubble.
    eng::GameObject* productImage = nullptr;
    std::vector<eng::GameObject*> helperIngredients;
    eng::GameObject* sideReq = nullptr;
    // Walking speed, units per second.
    double speed = 3;
    // Phase offset of the walking bob.
    double timeVariance = 0;
    // Last measured distances (customer and bubble to plate, candy, side request).
    double distanceToDelivery = 0;
    double frameDistanceToDelivery = 0;
    double distanceToCandy = 0;
    eng::GameObject* deliveryCandy = nullptr;
    double distanceToSideRequest = 0;
    double frameDistanceToSideRequest = 0;
    eng::GameObject* deliverySideRequest = nullptr;

    void awake() override;
    void update() override;
    void lateUpdate() override;

    // The plate's ingredient ids in the order they were placed; checked within the call.
    void receiveOrder(const std::vector<int>& _getOrder);
    // A side request, by its id (from 1).
    void receiveSideRequest(int _ID);
    // A candy: patience back to full.
    void receiveCandy();
    // Pops the bar and bubble away, walks off to the right, frees the seat and goes.
    eng::Routine leave();

    static void fields(eng::FieldList<CustomerController>& f);

private:
    void Init();
    // Picks the product index for this customer.
    int chooseProduct();
    eng::Routine goToSeat();
    eng::Routine patienceBar();
    void updateCustomerMood();
    void checkDistanceToDelivery();
    void checkDistanceToCandy();
    void checkDistanceToSideRequest();
    void settle();
    void fillCustomerPatience();
    void orderIsCorrect();
    void OrderIsIncorrect();
    eng::Routine animate(eng::GameObject* _go, double _in, double _out);
    void playSfx(const eng::AudioClip* _sfx);
    // No plate, candy or side request is close (a leaving customer takes nothing).
    void clearCloseness();
    // Grey while the thing being measured is close, white otherwise.
    void tint(bool close);
};

}  // namespace game
