// A floating money text: shows myText, grows and rises for a number of frames, then drifts up for
// two seconds of game time and destroys itself. The creator clones the template and sets myText
// before the clone's first frame.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class TextMeshController : public eng::ComponentOf<TextMeshController> {
public:
    // The text to show ("$128", "- $15").
    std::string myText;

    void start() override;

    static void fields(eng::FieldList<TextMeshController>& f) { f.add("myText", &TextMeshController::myText); }

private:
    eng::Routine scaleUp();
};

}  // namespace game
