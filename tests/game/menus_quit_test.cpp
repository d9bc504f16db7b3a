// The main menu's Quit button: where the platform can quit, a tap writes "Exit" and the game ends
// after that frame; where it cannot (a browser page) the button is not there to tap.
#include "engine/platform/headless/HeadlessPlatform.h"
#include "tests/game/MenuTestSupport.h"

namespace menu_test {
namespace {

struct PageLike : eng::HeadlessPlatform {
    PageLike() : eng::HeadlessPlatform(kDt, {1280, 720}) {}
    bool canQuit() const override { return false; }
};

TEST(MenuQuit, ATapQuitsWhereThePlatformCanAndTheButtonHidesWhereItCannot) {
    {
        Menu m(Start().input("20 tap @QuitButton\n"));
        m.step(21);
        EXPECT_FALSE(m.logged("Exit"));
        m.step(1);
        EXPECT_TRUE(m.logged("Exit"));
        EXPECT_TRUE(m.session->platform().quitRequested());
    }
    app::Options o;
    o.headless = true;
    o.screen = "Menu-qv";
    o.content = game_test::contentDir();
    app::Session s(o, game::registerGame, std::make_unique<PageLike>());
    s.run(2);
    const eng::GameObject* quit = nullptr;
    for (const eng::GameObject* obj : s.engine().scene().objects())
        if (obj->name() == "QuitButton") quit = obj;
    ASSERT_NE(quit, nullptr);
    EXPECT_FALSE(quit->activeInHierarchy());
}

}  // namespace
}  // namespace menu_test
