/*
 * Dresses the shop's items once in start() and answers taps that buy nothing in update(). Both
 * find the ShopController in the scene and read its item list and coins, while ownership comes
 * from the preference store. Nothing here changes coins or purchases, and a new sale shows its
 * look only when the screen loads again.
 */
#include "game/menus/ShopLooks.h"

#include <string>

#include "engine/Engine.h"
#include "game/common/Vocabulary.h"
#include "game/menus/RefusalNote.h"
#include "game/menus/ShopController.h"
#include "game/menus/ShopItemProperties.h"

namespace game {

namespace {

// Searches the scene's objects in order and returns the first shop, or null when there is none;
// both callers then do nothing.
const ShopController* findShop(eng::Scene& scene) {
    for (eng::GameObject* o : scene.objects())
        if (auto* c = o->getComponent<ShopController>()) return c;
    return nullptr;
}

}  // namespace

void ShopLooks::fields(eng::FieldList<ShopLooks>& f) {
    // The tick and veil are required because start() dereferences them unchecked. The refusal note
    // may be missing: update() then stays silent.
    f.add("tick", &ShopLooks::tick).required();
    f.add("ownedTint", &ShopLooks::ownedTint);
    f.add("veil", &ShopLooks::veil).required();
    f.add("shortPrice", &ShopLooks::shortPrice);
    f.add("refusal", &ShopLooks::refusal);
}

void ShopLooks::start() {
    // The shop has set its coins and its bought items' looks at creation; this runs after.
    const ShopController* shop = findShop(engine().scene());
    if (!shop) return;
    for (eng::GameObject* item : shop->totalItemsForSale) {
        const ShopItemProperties* props = item ? item->getComponent<ShopItemProperties>() : nullptr;
        if (!props) continue;
        eng::TextMesh* price = props->priceTag ? props->priceTag->text() : nullptr;
        // Ownership is tested before the price, so a bought item that now costs more than the
        // remaining coins gets the tick and not the veil.
        if (prefs().getInt(prefkey::shopItem(props->itemIndex)) == 1) {
            if (item->renderer()) item->renderer()->material.color = ownedTint;
            if (price) price->text = "Owned";
            const eng::Vec3 at = item->position();
            const eng::Vec3 s = item->localScale();
            // Offsets grow with the item's scale: at x = 2 with a scale of 2 the tick sits at x =
            // 2.86, near the upper right corner.
            if (eng::GameObject* t = engine().scene().clone(*tick, {at.x + s.x * 0.43, at.y + s.y * 0.45, at.z - 0.1}, {0, 0, 0}))
                t->setParent(item, true);
        } else if (shop->availableMoney < props->itemPrice) {
            // A veil over the picture, under the texts: the item's own tint stays as the shop set it.
            if (eng::GameObject* v = engine().scene().clone(*veil, {item->position().x, item->position().y, item->position().z - 0.02}, {0, 0, 0})) {
                v->setParent(item, true);
            }
            if (price) price->color = shortPrice;
        }
    }
}

void ShopLooks::update() {
    const ShopController* shop = findShop(engine().scene());
    eng::Vec2 p;
    if (!shop || !shop->canTap || !menuTapPoint(*this, p)) return;
    const eng::Vec3 world = engine().screenRay(p).origin;
    for (eng::GameObject* item : shop->totalItemsForSale) {
        const ShopItemProperties* props = item ? item->getComponent<ShopItemProperties>() : nullptr;
        if (!props || !item->activeInHierarchy() || !onQuad(*item, world)) continue;
        auto* note = refusal ? refusal->getComponent<RefusalNote>() : nullptr;
        if (!note) return;
        // With 400 coins and a price of 1000 the note says "600 more coins". An affordable item
        // gets no note, since ShopController handles that tap.
        if (prefs().getInt(prefkey::shopItem(props->itemIndex)) == 1)
            note->refuse(item, "Owned");
        else if (shop->availableMoney < props->itemPrice)
            note->refuse(item, std::to_string(props->itemPrice - shop->availableMoney) + " more coins");
        return;
    }
}

}  // namespace game
