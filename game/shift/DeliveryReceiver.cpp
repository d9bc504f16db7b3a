/*
 * Picks the one customer who gets a plate, drink or candy, either dropped by hand or sent by a
 * tap. deliveryReceiver() serves the drop and judges by reach, seat and distance; the three Wanter
 * functions serve the tap and share mostImpatient(), each passing only its own test of what the
 * customer waits for. The functions read the customers and change nothing, so marking an order as
 * served is left to the caller.
 */
#include "game/shift/DeliveryReceiver.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "game/shift/CustomerController.h"

namespace game {

namespace {

// Whether the customer is within reach of `what`, and how far it is (its nearer measure).
bool inReach(const CustomerController& c, Delivery what, double& distance) {
    // Reach comes from the customer's own flag, while the distance only serves to rank customers.
    // Plates and side requests have two measures and the smaller counts; a candy has one.
    switch (what) {
        case Delivery::Plate:
            distance = std::min(c.distanceToDelivery, c.frameDistanceToDelivery);
            return c.isCloseEnoughToDelivery;
        case Delivery::SideRequest:
            distance = std::min(c.distanceToSideRequest, c.frameDistanceToSideRequest);
            return c.isCloseEnoughToSideRequest;
        case Delivery::Candy:
            distance = c.distanceToCandy;
            return c.isCloseEnoughToCandy;
    }
    return false;
}

// Keeps the lowest patience seen so far. The comparison is strict, so of two equally impatient
// customers the earlier in the list wins. Null objects and objects without a CustomerController
// are skipped.
template <class Wants>
CustomerController* mostImpatient(const std::vector<eng::GameObject*>& customers, Wants wants) {
    CustomerController* best = nullptr;
    for (eng::GameObject* o : customers) {
        auto* c = o ? o->getComponent<CustomerController>() : nullptr;
        if (!c || !c->isOnSeat || c->isLeaving || !wants(*c)) continue;
        if (!best || c->currentCustomerPatience < best->currentCustomerPatience) best = c;
    }
    return best;
}

}  // namespace

CustomerController* plateWanter(const std::vector<eng::GameObject*>& customers, const std::vector<int>& stack) {
    return mostImpatient(customers, [&](const CustomerController& c) {
        // The vectors must match in ids and order: a stack of 1, 2 does not serve a product of 2,
        // 1. An empty stack matches nobody.
        return !c.mainOrderIsFulfilled && !stack.empty() && c.productIngredientsIDs == stack;
    });
}

CustomerController* drinkWanter(const std::vector<eng::GameObject*>& customers, int sideReqID) {
    return mostImpatient(customers, [&](const CustomerController& c) {
        // customerSideReq counts from 0 with -1 for no request, sideReqID from 1: request 2
        // matches id 3. Without the -1 test, id 0 would match a customer who wants nothing.
        return !c.sideRequestIsFulfilled && c.customerSideReq != -1 && c.customerSideReq + 1 == sideReqID;
    });
}

CustomerController* candyWanter(const std::vector<eng::GameObject*>& customers) {
    return mostImpatient(customers, [](const CustomerController&) { return true; });
}

CustomerController* deliveryReceiver(const std::vector<eng::GameObject*>& customers, Delivery what) {
    CustomerController* seated = nullptr;
    CustomerController* walking = nullptr;
    double nearest = 0;
    for (eng::GameObject* o : customers) {
        auto* c = o ? o->getComponent<CustomerController>() : nullptr;
        double d = 0;
        if (!c || !inReach(*c, what, d)) continue;
        if (!c->isOnSeat) {
            // Overwritten by each later walker, so the last one in the list remains.
            walking = c;
        } else if (!seated || d <= nearest) {
            seated = c;
            nearest = d;
        }
    }
    return seated ? seated : walking;
}

}  // namespace game
