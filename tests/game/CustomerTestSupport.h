// What the customer tests on the real shift screen share: the kitchen's calls (receiveOrder,
// receiveSideRequest, receiveCandy) are made on a customer found in the scene, exactly as the
// plate, a side request and a candy make them, and these read what the customer did about it.
#pragma once

#include "engine/scene/Attachments.h"
#include "engine/scene/GameObject.h"
#include "game/shift/CustomerController.h"

namespace customer_test {

// The clip the customer's own audio source played last.
inline const eng::AudioClip* clipOf(const game::CustomerController& c) { return c.gameObject().audio()->clip; }

}  // namespace customer_test
