// A button of the main menu as scene data describes it: the screen a tap on it opens and the
// game mode that screen plays in. A new entry of the menu is one more button object with this
// component, no code. The menu's four buttons name theirs in content/screens/Menu-qv.json.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class MenuButton : public eng::ComponentOf<MenuButton> {
public:
    // The screen loaded 1 second after the tap; a screen that does not exist is refused at load.
    std::string screen;
    // The game mode written before it loads, "FREEPLAY" or "CAREER"; "" leaves the mode as it is.
    std::string mode;

    static void fields(eng::FieldList<MenuButton>& f);
};

}  // namespace game
