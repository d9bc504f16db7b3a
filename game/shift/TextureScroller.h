// Scrolls its renderer's main texture vertically, after all components have run each frame.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class TextureScroller : public eng::ComponentOf<TextureScroller> {
public:
    // Current vertical texture offset; grows without bound, the texture wraps.
    double offset = 0;
    // Scroll speed in texture units per second.
    double damper = 5;

    void lateUpdate() override;

    static void fields(eng::FieldList<TextureScroller>& f) {
        f.add("offset", &TextureScroller::offset);
        f.add("damper", &TextureScroller::damper);
    }
};

}  // namespace game
