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

}  // namespace game
