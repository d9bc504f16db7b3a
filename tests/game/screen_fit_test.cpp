// Every screen shape from 4:3 to 21:9 shows the whole kitchen: each dispenser, the machines, the
// plate, the bin and every seated customer with its bubble and patience bar lie inside the
// screen, measured from the draw list a backend is given (each item's mesh corners through the
// list's view).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "game/shift/CustomerController.h"
#include "tests/game/GameTestSupport.h"

namespace {

// The screen rectangle a renderer covers: its mesh's corners through the world matrix and camera.
struct Rect {
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
};

Rect onScreen(const eng::View& view, const eng::DrawItem& d) {
    Rect r;
    const bool plane = d.mesh == eng::Mesh::Plane;
    for (double a : {-0.5, 0.5})
        for (double b : {-0.5, 0.5}) {
            const eng::Vec3 local = plane ? eng::Vec3{a * 10, 0, b * 10} : eng::Vec3{a, b, 0};
            const eng::Vec2 p = view.worldToScreen(d.model.transformPoint(local));
            r.x0 = std::min(r.x0, p.x), r.x1 = std::max(r.x1, p.x);
            r.y0 = std::min(r.y0, p.y), r.y1 = std::max(r.y1, p.y);
        }
    return r;
}

bool mustShow(const eng::GameObject& o) {
    const std::string& n = o.name();
    if (n.rfind("Dispenser-", 0) == 0) return true;
    for (const char* k : {"CandyDispenser", "CandyIcon", "ServingPlate", "Grill", "CoffeeMaker", "TrashBin", "PauseBtn"})
        if (n == k) return true;
    // A seated customer, its bubble and the frame of its patience bar.
    for (const eng::GameObject* p = &o; p; p = p->parent())
        if (auto* c = p->getComponent<game::CustomerController>())
            return c->isOnSeat && !c->isLeaving && (p == &o || n == "RequestBubble" || n == "PatienceBarBG");
    return false;
}

}  // namespace

TEST(ScreenFit, EveryShapeFrom4By3To21By9ShowsTheWholeKitchen) {
    struct Case {
        const char* shape;
        int w, h;
    };
    const Case cases[] = {{"4:3", 1024, 768}, {"16:10", 1280, 800}, {"16:9", 1280, 720}, {"21:9", 1680, 720},
                          {"16:9 phone, high DPI", 2400, 1350}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.shape);
        app::Options o;
        o.headless = true;
        o.screen = "Game-qv";
        o.content = game_test::contentDir();
        o.seed = 3;
        o.dt = 0.25;
        o.width = k.w;
        o.height = k.h;
        app::Session s(o, game::registerGame);
        eng::Engine& e = s.engine();
        // Until every seat is taken and each customer has sat down.
        auto seated = [&] {
            int n = 0;
            for (eng::GameObject* c : e.scene().findAllWithTag("customer"))
                n += c->getComponent<game::CustomerController>()->isOnSeat;
            return n;
        };
        for (int i = 0; i < 2000 && seated() < 4; ++i) s.run(1);
        ASSERT_EQ(seated(), 4);
        eng::DrawList list;
        eng::buildDrawList(e.scene(), {double(k.w), double(k.h)}, list);
        std::map<int, const eng::GameObject*> byId;
        for (const eng::GameObject* obj : e.scene().objects()) byId[obj->id()] = obj;
        int checked = 0;
        for (const eng::DrawItem& d : list.items) {
            const eng::GameObject* obj = byId[d.objectId];
            if (d.kind != eng::DrawItem::MeshItem || !obj || !mustShow(*obj)) continue;
            const Rect r = onScreen(list.view, d);
            EXPECT_GE(r.x0, 0) << obj->name();
            EXPECT_GE(r.y0, 0) << obj->name();
            EXPECT_LE(r.x1, k.w) << obj->name();
            EXPECT_LE(r.y1, k.h) << obj->name();
            ++checked;
        }
        // Nine dispensers, the candy, plate, grill, coffee maker, bin, pause button; four customers
        // with bubble and bar.
        EXPECT_EQ(checked, 15 + 4 * 3);
    }
}
