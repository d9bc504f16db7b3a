// Who takes a plate, a drink or a candy let go over the customers: of those within reach, a
// customer on its seat before one still walking in (a walker passing a seated customer used to
// take the seated one's plate and leave angry), the nearest if several are seated; a customer
// still walking takes it only when no seated one is within reach (then, as ever, the last one in
// tag-search order).
#pragma once

#include <vector>

namespace eng {
class GameObject;
}

namespace game {

class CustomerController;

enum class Delivery { Plate, SideRequest, Candy };

// The customer `what` goes to, or null when no customer is within reach.
CustomerController* deliveryReceiver(const std::vector<eng::GameObject*>& customers, Delivery what);

// Who a plate or a drink sent by a tap goes to ("Tap to send"): of the customers on their seats
// and not leaving, those waiting for exactly this (the plate's stack is their product and they
// have not had it yet; the drink, by its id from 1, is their side request still open), the one
// with the least patience left; null when nobody waits for it.
CustomerController* plateWanter(const std::vector<eng::GameObject*>& customers, const std::vector<int>& stack);
CustomerController* drinkWanter(const std::vector<eng::GameObject*>& customers, int sideReqID);
// Who a candy sent by a tap goes to: of the customers on their seats and not leaving, the one with
// the least patience left; null when nobody is seated.
CustomerController* candyWanter(const std::vector<eng::GameObject*>& customers);

}  // namespace game
