// Opening a store page: first as a deep link in the store's own app through an Android intent,
// and when any step of that fails, the store's web page in the system browser.
#pragma once

#include <string>

namespace eng {
class Engine;
}

namespace game {

// The two stores, as whereRateing holds them.
enum class whereRate { bazar = 0, myket = 1 };

// The Bazaar store app's package.
inline constexpr const char* bazaarPackage = "com.farsitel.bazaar";
// One of the maker's games, which names the maker on Myket.
inline constexpr const char* myketMakerApplicationId = "com.brixwel.plomvek";

// One deep link: the intent action field, the link, the package ("" for none) and the fallback.
struct StoreLink {
    std::string action;
    std::string link;
    std::string package;
    std::string webPage;
};

// Tries the intent; on any failure opens `webPage` instead. Nothing is logged.
void openStoreLink(eng::Engine& engine, const StoreLink& link);

}  // namespace game
