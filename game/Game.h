// Registers every component type of the game with the engine's registry.
#pragma once

namespace eng {
class Registry;
}

namespace game {

// All of the game's components, operations and shared statics.
void registerGame(eng::Registry& registry);

// One per folder, each in that folder's Register.cpp.
void registerCommon(eng::Registry& registry);
void registerShift(eng::Registry& registry);
void registerKitchen(eng::Registry& registry);
void registerMenus(eng::Registry& registry);
void registerAds(eng::Registry& registry);

}  // namespace game
