/*
 * Binds a menu button's two scene-data fields and refuses a mode that is neither empty nor one of
 * the two game modes.
 */
#include "game/menus/MenuButton.h"

#include "game/common/Vocabulary.h"

namespace game {

void MenuButton::fields(eng::FieldList<MenuButton>& f) {
    f.add("screen", &MenuButton::screen);
    f.add("mode", &MenuButton::mode, [](const std::string& v, const eng::FieldContext&) {
        if (!v.empty() && v != mode::FREEPLAY && v != mode::CAREER)
            throw eng::FieldError("expected \"FREEPLAY\", \"CAREER\" or \"\"");
    });
}

}  // namespace game
