/*
 * Advances the offset by damper times the frame's time: 5 over 0.02 seconds adds 0.1.
 */
#include "game/shift/TextureScroller.h"

#include "engine/Engine.h"

namespace game {

void TextureScroller::lateUpdate() {
    offset += damper * time().frameTime;
    if (eng::Renderer* r = gameObject().renderer()) r->material.textureOffset = {0, offset};
}

}  // namespace game
