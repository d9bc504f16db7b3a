#include "game/shift/CustomerController.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Format.h"
#include "game/common/Sound.h"
#include "game/common/Vocabulary.h"
// The one place shift/ includes kitchen/ (the kitchen includes the shift's controller and the
// customer to hand them money and orders): a customer shows its wish with the kitchen's own item
// templates, their movers switched off so the icons cannot be dragged, and it watches the
// kitchen's "can deliver" flags to know when a plate, drink or candy is on its way.
#include "game/kitchen/CandyController.h"
#include "game/kitchen/PlateController.h"
#include "game/kitchen/ProductMover.h"
#include "game/kitchen/SideRequestMover.h"
#include "game/kitchen/SideRequestsController.h"
#include "game/shift/MainGameController.h"
#include "game/shift/ProductManager.h"
#include "game/shift/TextMeshController.h"

namespace game {

namespace {

// Pictures in the request bubble face the camera.
const eng::Vec3 kPictureFacing{90, 180, 0};
const eng::Vec3 kIconFacing{0, 180, 0};

// Patience drained per frame at the target rate, per second of patience.
constexpr double kPatienceStep = 0.02;
// How far the bar sinks per step, per second of patience: its bottom stays put while it shortens.
constexpr double kBarSinkStep = 0.021;

// How much longer customers wait with "Relaxed patience" on.
constexpr double kRelaxedPatience = 1.5;

// Delivery reach: the plate, the candy and the side request.
constexpr double kPlateReach = 1;
constexpr double kCandyReach = 2;
constexpr double kSideRequestReach = 2;

// The most entries of a career product list a customer looks at; the career map writes a few, and a
// damaged store must not make every new customer read millions of keys.
constexpr int kMaxCareerProducts = 256;

// Pay bonus of upgrade-shop items 1, 2 and 3.
constexpr int kShopBonus[] = {2, 5, 8};

const eng::Color kCloseTint{0.5, 0.5, 0.5, 1};
const eng::Color kFarTint{1, 1, 1, 1};

double smooth(double u) {
    u = std::clamp(u, 0.0, 1.0);
    return 3 * u * u - 2 * u * u * u;
}

void setActive(eng::GameObject* obj, bool active) {
    if (obj) obj->setActive(active);
}

void setVisible(eng::GameObject* obj, bool visible) {
    if (obj && obj->renderer()) obj->renderer()->visible = visible;
}

void setScaleX(eng::GameObject* obj, double x) {
    eng::Vec3 s = obj->localScale();
    s.x = x;
    obj->setLocalScale(s);
}

}  // namespace

void CustomerController::fields(eng::FieldList<CustomerController>& f) {
    f.add("customerPatience", &CustomerController::customerPatience).above(0);
    f.add("customerNeeds", &CustomerController::customerNeeds);
    f.add("positionDummy", &CustomerController::positionDummy);
    f.add("showProductIngredientHelpers", &CustomerController::showProductIngredientHelpers);
    f.add("orderIsOkSfx", &CustomerController::orderIsOkSfx);
    f.add("orderIsNotOkSfx", &CustomerController::orderIsNotOkSfx);
    f.add("receivedSomethingGoodSfx", &CustomerController::receivedSomethingGoodSfx);
    f.add("customerMoods", &CustomerController::customerMoods);
    f.add("moodIndex", &CustomerController::moodIndex);
    f.add("mySeat", &CustomerController::mySeat);
    f.add("destination", &CustomerController::destination);
    f.add("gameController", &CustomerController::gameController);
    f.add("deliveryPlate", &CustomerController::deliveryPlate);
    f.add("isCloseEnoughToDelivery", &CustomerController::isCloseEnoughToDelivery);
    f.add("isCloseEnoughToCandy", &CustomerController::isCloseEnoughToCandy);
    f.add("isCloseEnoughToSideRequest", &CustomerController::isCloseEnoughToSideRequest);
    f.add("availableProducts", &CustomerController::availableProducts).minSize(1).required();
    f.add("availableIngredients", &CustomerController::availableIngredients).required();
    f.add("helperIngredientDummies", &CustomerController::helperIngredientDummies).required();
    f.add("availableSideReqs", &CustomerController::availableSideReqs).required();
    f.add("customerName", &CustomerController::customerName);
    f.add("productIngredients", &CustomerController::productIngredients);
    f.add("productIngredientsIDs", &CustomerController::productIngredientsIDs);
    f.add("currentCustomerPatience", &CustomerController::currentCustomerPatience);
    f.add("isOnSeat", &CustomerController::isOnSeat);
    f.add("customerSideReq", &CustomerController::customerSideReq);
    f.add("sideRequestIsFulfilled", &CustomerController::sideRequestIsFulfilled);
    f.add("mainOrderIsFulfilled", &CustomerController::mainOrderIsFulfilled);
    f.add("patienceBarFG", &CustomerController::patienceBarFG);
    f.add("patienceBarBG", &CustomerController::patienceBarBG);
    f.add("patienceBarSliderFlag", &CustomerController::patienceBarSliderFlag);
    f.add("creationTime", &CustomerController::creationTime);
    f.add("isLeaving", &CustomerController::isLeaving);
    f.add("requestBubble", &CustomerController::requestBubble);
    f.add("money3dText", &CustomerController::money3dText);
    f.add("startingPosition", &CustomerController::startingPosition);
    f.add("productImage", &CustomerController::productImage);
    f.add("helperIngredients", &CustomerController::helperIngredients);
    f.add("sideReq", &CustomerController::sideReq);
    f.add("speed", &CustomerController::speed);
    f.add("timeVariance", &CustomerController::timeVariance);
    f.add("distanceToDelivery", &CustomerController::distanceToDelivery);
    f.add("frameDistanceToDelivery", &CustomerController::frameDistanceToDelivery);
    f.add("distanceToCandy", &CustomerController::distanceToCandy);
    f.add("deliveryCandy", &CustomerController::deliveryCandy);
    f.add("distanceToSideRequest", &CustomerController::distanceToSideRequest);
    f.add("frameDistanceToSideRequest", &CustomerController::frameDistanceToSideRequest);
    f.add("deliverySideRequest", &CustomerController::deliverySideRequest);
}

void CustomerController::awake() {
    setActive(requestBubble, false);
    setActive(patienceBarFG, false);
    setActive(patienceBarBG, false);

    isCloseEnoughToDelivery = false;
    isCloseEnoughToCandy = false;
    isCloseEnoughToSideRequest = false;
    sideRequestIsFulfilled = false;
    mainOrderIsFulfilled = false;
    isOnSeat = false;
    isLeaving = false;
    moodIndex = 0;
    customerSideReq = -1;
    // The settings' "Relaxed patience": half as long again, the bar and the pay following.
    if (prefs().getInt(prefkey::relaxedPatience, 0) == 1) customerPatience *= kRelaxedPatience;
    currentCustomerPatience = customerPatience;
    creationTime = time().time;
    startingPosition = gameObject().position();

    const eng::Scene& scene = engine().scene();
    gameController = scene.findWithTag(tag::GameController);
    deliveryPlate = scene.findWithTag(tag::serverPlate);

    Init();
    startRoutine(goToSeat());
}

int CustomerController::chooseProduct() {
    const int count = static_cast<int>(availableProducts.size());
    if (prefs().getString(prefkey::gameMode) != mode::CAREER) return random().range(0, count);

    // The level's list, without entries that name no product of the menu: one bad entry must not
    // send customers of that level to products it never offers.
    const int listed = std::min(prefs().getInt(prefkey::availableProducts), kMaxCareerProducts);
    std::vector<int> valid;
    for (int i = 0; i < listed; ++i) {
        const int number = prefs().getInt(prefkey::careerProduct(i));
        if (number >= 1 && number <= count) valid.push_back(number - 1);
    }
    if (!valid.empty()) return valid[random().range(0, static_cast<int>(valid.size()))];

    // A level record without a single usable product would leave this customer with nothing to
    // order: it orders from the whole menu instead.
    const int fallback = random().range(0, count);
    log(customerName + " has no valid career product (" + prefkey::availableProducts + " = " +
        std::to_string(prefs().getInt(prefkey::availableProducts)) + "), orders product " +
        std::to_string(fallback + 1) + " instead");
    return fallback;
}

void CustomerController::Init() {
    eng::Scene& scene = engine().scene();

    customerName = "Customer_" + std::to_string(random().range(100, 10000));
    gameObject().setName(customerName);

    // A template may fix its product; an index the menu does not have is chosen afresh.
    if (customerNeeds == 0 || customerNeeds < 0 || customerNeeds >= static_cast<int>(availableProducts.size()))
        customerNeeds = chooseProduct();

    if (random().value() > 0.3 && !availableSideReqs.empty()) customerSideReq = random().range(0, static_cast<int>(availableSideReqs.size()));
    else customerSideReq = -1;

    const eng::Template& product = *availableProducts[customerNeeds];
    log(customerName + " would like a " + product.root->name() + " and can wait for " +
        eng::formatReal(customerPatience) + " seconds");
    if (customerSideReq != -1)
        log(customerName + " also likes a " + availableSideReqs[customerSideReq]->root->name());

    const eng::Vec3 anchor = positionDummy ? positionDummy->position() : gameObject().position();
    productImage = scene.clone(product, anchor, kPictureFacing);
    productImage->setName("customerNeeds");
    productImage->setLocalScale({0.18, 0.1, 0.13});
    productImage->setParent(requestBubble);

    if (customerSideReq != -1) {
        sideReq = scene.clone(*availableSideReqs[customerSideReq], anchor + eng::Vec3{0, -0.65, 0}, kIconFacing);
        eng::Vec3 p = productImage->position();
        productImage->setPosition({p.x, p.y + 0.4, p.z});
        sideReq->setLocalScale({0.7, 0.7, 0.001});
        sideReq->setParent(requestBubble);
        if (auto* mover = sideReq->getComponent<SideRequestMover>()) {
            if (mover->beforeAfterMat.size() > 1) mover->setMaterial(mover->beforeAfterMat[1]);
            mover->setEnabled(false);
        }
    }

    const ProductManager* record = product.root->getComponent<ProductManager>();
    const int total = record ? std::clamp(record->totalIngredients, 0, static_cast<int>(record->ingredientsIDs.size())) : 0;
    productIngredients = total;
    productIngredientsIDs.clear();
    if (record) productIngredientsIDs.assign(record->ingredientsIDs.begin(), record->ingredientsIDs.begin() + total);

    helperIngredients.assign(productIngredients, nullptr);
    for (int i = 0; i < productIngredients; ++i) {
        const int id = productIngredientsIDs[i];
        if (id < 1 || id > static_cast<int>(availableIngredients.size())) continue;
        if (i >= static_cast<int>(helperIngredientDummies.size())) continue;
        eng::GameObject* icon =
            scene.clone(*availableIngredients[id - 1], helperIngredientDummies[i]->position(), kPictureFacing);
        icon->setTag(tag::ingIcon);
        icon->setName("helperIngredient #" + std::to_string(i));
        if (auto* mover = icon->getComponent<ProductMover>()) mover->setEnabled(false);
        icon->setParent(requestBubble);
        if (!showProductIngredientHelpers) setVisible(icon, false);
        helperIngredients[i] = icon;
    }
}

eng::Routine CustomerController::goToSeat() {
    timeVariance = random().value();
    eng::GameObject& self = gameObject();
    for (;;) {
        // Served or angered on the way in: the leave routine walks it off, the seat is never taken.
        if (isOnSeat || isLeaving) co_return;
        eng::Vec3 p = self.position();
        p.x += time().frameTime * speed;
        p.y = startingPosition.y - 0.25 + 0.125 * std::sin(10 * (time().time + timeVariance));
        self.setPosition(p);
        if (p.x >= destination.x) {
            isOnSeat = true;
            patienceBarSliderFlag = true;
            setActive(requestBubble, true);
            setActive(patienceBarFG, true);
            setActive(patienceBarBG, true);
            co_return;
        }
        co_await eng::nextFrame();
    }
}

void CustomerController::update() {
    if (patienceBarSliderFlag) startRoutine(patienceBar());
    updateCustomerMood();
}

void CustomerController::updateCustomerMood() {
    if (!isLeaving) moodIndex = currentCustomerPatience <= 0.5 * customerPatience ? 1 : 0;
    if (moodIndex >= 0 && moodIndex < static_cast<int>(customerMoods.size()))
        if (eng::Renderer* r = gameObject().renderer()) r->setMaterial(customerMoods[moodIndex]);
}

eng::Routine CustomerController::patienceBar() {
    patienceBarSliderFlag = false;
    while (currentCustomerPatience > 0) {
        const double steps = time().frameTime * engine().time().targetFrameRate;
        currentCustomerPatience -= kPatienceStep * steps;
        if (patienceBarFG) {
            eng::Vec3 s = patienceBarFG->localScale();
            s.x -= kPatienceStep / customerPatience * steps;
            patienceBarFG->setLocalScale(s);
            eng::Vec3 p = patienceBarFG->position();
            p.y -= kBarSinkStep / customerPatience * steps;
            patienceBarFG->setPosition(p);
        }
        co_await eng::nextFrame();
    }
    setVisible(patienceBarFG, false);
    startRoutine(leave());
}

void CustomerController::lateUpdate() {
    // A customer on its way out takes nothing more: a plate, drink or candy released near it stays
    // with the player (or goes where it would go with nobody near), and it never pays twice.
    if (isLeaving) {
        clearCloseness();
        return;
    }
    // deliveryCandy and deliverySideRequest turn null when their owners destroy them.
    if (PlateController::canDeliverOrder) checkDistanceToDelivery();
    if (CandyController::canDeliverCandy) checkDistanceToCandy();
    if (SideRequestsController::canDeliverSideRequest && customerSideReq != -1) checkDistanceToSideRequest();
    if (sideRequestIsFulfilled && mainOrderIsFulfilled && !isLeaving) settle();
}

void CustomerController::clearCloseness() {
    isCloseEnoughToDelivery = false;
    isCloseEnoughToCandy = false;
    isCloseEnoughToSideRequest = false;
}

void CustomerController::tint(bool close) {
    if (eng::Renderer* r = gameObject().renderer()) r->material.color = close ? kCloseTint : kFarTint;
}

void CustomerController::checkDistanceToDelivery() {
    if (!deliveryPlate) return;
    const eng::Vec3 plate = deliveryPlate->position();
    distanceToDelivery = eng::distance(gameObject().position(), plate);
    frameDistanceToDelivery = requestBubble ? eng::distance(requestBubble->position(), plate) : distanceToDelivery;
    isCloseEnoughToDelivery = frameDistanceToDelivery < kPlateReach || distanceToDelivery < kPlateReach;
    tint(isCloseEnoughToDelivery);
}

void CustomerController::checkDistanceToCandy() {
    if (!deliveryCandy) {
        deliveryCandy = engine().scene().findWithTag(tag::deliveryCandy);
    }
    // No candy to measure: nothing is close.
    if (!deliveryCandy) {
        isCloseEnoughToCandy = false;
        return;
    }
    distanceToCandy = eng::distance(gameObject().position(), deliveryCandy->position());
    isCloseEnoughToCandy = distanceToCandy < kCandyReach;
    tint(isCloseEnoughToCandy);
}

void CustomerController::checkDistanceToSideRequest() {
    // A brewed drink put back in the coffee maker is no longer on its way to anyone: look for the
    // drink that is carried now instead.
    if (deliverySideRequest && deliverySideRequest->tag() != tag::deliverySideRequest) deliverySideRequest = nullptr;
    if (!deliverySideRequest) {
        deliverySideRequest = engine().scene().findWithTag(tag::deliverySideRequest);
    }
    if (!deliverySideRequest) {
        isCloseEnoughToSideRequest = false;
        return;
    }
    const eng::Vec3 item = deliverySideRequest->position();
    distanceToSideRequest = eng::distance(gameObject().position(), item);
    frameDistanceToSideRequest = requestBubble ? eng::distance(requestBubble->position(), item) : distanceToSideRequest;
    isCloseEnoughToSideRequest = frameDistanceToSideRequest < kSideRequestReach || distanceToSideRequest < kSideRequestReach;
    tint(isCloseEnoughToSideRequest);
}

void CustomerController::receiveOrder(const std::vector<int>& _getOrder) {
    if (_getOrder == productIngredientsIDs) orderIsCorrect();
    else OrderIsIncorrect();
}

void CustomerController::orderIsCorrect() {
    log("Order is correct.");
    if (customerSideReq == -1) {
        settle();
        return;
    }
    setVisible(productImage, false);
    for (eng::GameObject* icon : helperIngredients) setVisible(icon, false);
    mainOrderIsFulfilled = true;
    playSfx(receivedSomethingGoodSfx);
}

void CustomerController::OrderIsIncorrect() {
    log("Order is not correct.");
    moodIndex = 3;
    playSfx(orderIsNotOkSfx);
    startRoutine(leave());
}

void CustomerController::receiveSideRequest(int _ID) {
    log(gameObject().name() + " received a side-request, ID: " + std::to_string(_ID - 1) +
        " - Original request ID was: " + std::to_string(customerSideReq));
    if (customerSideReq != -1 && _ID == customerSideReq + 1) {
        setVisible(sideReq, false);
        playSfx(receivedSomethingGoodSfx);
        sideRequestIsFulfilled = true;
    } else {
        OrderIsIncorrect();
    }
}

void CustomerController::receiveCandy() {
    log(gameObject().name() + " received a candy!");
    playSfx(receivedSomethingGoodSfx);
    fillCustomerPatience();
}

void CustomerController::fillCustomerPatience() {
    currentCustomerPatience = customerPatience;
    if (!patienceBarFG) return;
    eng::Vec3 s = patienceBarFG->localScale();
    patienceBarFG->setLocalScale({1, s.y, s.z});
    eng::Vec3 p = patienceBarFG->localPosition();
    patienceBarFG->setLocalPosition({0, p.y, p.z});
}

void CustomerController::settle() {
    // Paid already, or on its way out angry or impatient: nothing more to pay.
    if (isLeaving) return;
    moodIndex = 2;
    // The walk-in counts against the patience, and a candy does not buy time back here.
    const double left = customerPatience - (time().time - creationTime);
    int money = eng::roundHalfEven(left);
    for (int n = 1; n <= 3; ++n)
        if (prefs().getInt(prefkey::shopItem(n)) == 1) money += kShopBonus[n - 1];
    if (const ProductManager* record = availableProducts[customerNeeds]->root->getComponent<ProductManager>())
        money += record->price;

    MainGameController::totalMoneyMade += money;

    if (money3dText) {
        // The pay pop-up starts just above the customer's head (the top of its picture).
        const double overHead = gameObject().localScale().y / 2 + 0.1;
        eng::GameObject* text =
            engine().scene().clone(*money3dText, gameObject().position() + eng::Vec3{0, overHead, -0.8}, {0, 0, 0});
        log("FinalMoney: " + std::to_string(money));
        if (auto* floating = text->getComponent<TextMeshController>()) floating->myText = eng::prefixed("$", money);
    } else {
        log("FinalMoney: " + std::to_string(money));
    }
    playSfx(orderIsOkSfx);
    startRoutine(leave());
}

eng::Routine CustomerController::leave() {
    if (isLeaving) co_return;
    isLeaving = true;
    // From now on nobody hands this customer anything: the kitchen chooses by these flags.
    clearCloseness();

    if (patienceBarBG) startRoutine(animate(patienceBarBG, 0.7, 0.8));
    co_await eng::seconds(0.3);
    if (requestBubble) startRoutine(animate(requestBubble, 0.75, 0.95));
    co_await eng::seconds(0.4);

    eng::GameObject& self = gameObject();
    for (;;) {
        eng::Vec3 p = self.position();
        if (p.x >= 10) co_return;
        p.x += time().frameTime * speed;
        p.y = startingPosition.y - 0.25 + 0.125 * std::sin(10 * time().time);
        self.setPosition(p);
        if (p.x >= 10) {
            if (gameController)
                if (auto* shift = gameController->getComponent<MainGameController>())
                    if (mySeat >= 0 && mySeat < static_cast<int>(shift->availableSeatForCustomers.size()))
                        shift->availableSeatForCustomers[mySeat] = true;
            engine().scene().destroy(&self);
            co_return;
        }
        co_await eng::nextFrame();
    }
}

eng::Routine CustomerController::animate(eng::GameObject* _go, double _in, double _out) {
    double t = 0;
    do {
        t += 10 * time().frameTime;
        setScaleX(_go, _out * smooth(t) + _in * (1 - smooth(t)));
        co_await eng::nextFrame();
    } while (t <= 1);

    if (_go->localScale().x < _out) co_return;
    double r = 0;
    do {
        r += 2 * time().frameTime;
        const double x = 0.01 * smooth(r) + _out * (1 - smooth(r));
        setScaleX(_go, x);
        if (x <= 0.01) _go->setActive(false);
        co_await eng::nextFrame();
    } while (r <= 1);
}

void CustomerController::playSfx(const eng::AudioClip* _sfx) { playSfxOn(gameObject(), _sfx); }

}  // namespace game
