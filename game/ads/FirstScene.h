// The start-up screen: starts advertising service A on its first frame and moves on to the screen
// that scene data names through ChangeScenes.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class FirstScene : public eng::ComponentOf<FirstScene> {
public:
    void start() override;
    // Loads the screen named `sceneName`.
    void ChangeScenes(const std::string& sceneName);

    static void fields(eng::FieldList<FirstScene>&) {}
};

}  // namespace game
