// Opening a store page: first as a deep link in the store's own app through an Android intent,
// and when any step of that fails, the store's web page in the system browser.
#pragma once

#include <string>

#include "engine/scene/Fields.h"

namespace eng {
class SceneContext;
}

namespace game {

// The store field of the link components (their own nested whereRate) as scene data gives it: a
// number (0 bazar, 1 myket; any other is kept and makes the link do nothing) or the value's name.
int readStoreNumber(const eng::Json& j);
// The store field in the dump: the value's name, or the number when it is neither store.
eng::Json writeStoreNumber(int store);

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

// Tries the intent; on any failure (a step that reports one or throws) opens `webPage` instead.
// Nothing is logged.
void openStoreLink(eng::SceneContext& engine, const StoreLink& link);

}  // namespace game
