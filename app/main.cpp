// tavernola: the game's command line (see app/Runner.h); the game hands over its registration.
#include <string>
#include <vector>

#include "app/Runner.h"
#include "game/Game.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return app::runMain(args, game::registerGame);
}
