// A product record on a product template: what a customer pays for it and which ingredients, in
// which order, must lie on the serving plate. Pure data.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class ProductManager : public eng::ComponentOf<ProductManager> {
public:
    // Base payment for this product.
    int price = 100;
    // How many entries of ingredientsIDs count.
    int totalIngredients = 0;
    // Ingredient ids (from 1), bottom of the plate first.
    std::vector<int> ingredientsIDs;

    static void fields(eng::FieldList<ProductManager>& f) {
        f.add("price", &ProductManager::price);
        f.add("totalIngredients", &ProductManager::totalIngredients);
        f.add("ingredientsIDs", &ProductManager::ingredientsIDs);
    }
};

}  // namespace game
