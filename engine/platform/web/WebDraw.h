// A stand-in drawer for the browser until the shared GLES 3 renderer is in: every visible
// renderer as its mesh's outline in flat colour (the material's tint, toned by its texture's name
// so that textured objects stay apart), far to near, through one WebGL 2 draw call per frame.
#pragma once

#include <vector>

namespace eng {

class Engine;

class WebDraw {
public:
    // Builds the shader and buffer on the current WebGL 2 context.
    WebDraw();
    ~WebDraw();
    WebDraw(const WebDraw&) = delete;
    WebDraw& operator=(const WebDraw&) = delete;
    // Draws the engine's scene into a `width` x `height` drawing buffer.
    void frame(Engine& engine, int width, int height);

private:
    unsigned program_ = 0, buffer_ = 0, vao_ = 0;
    std::vector<float> vertices_;
};

}  // namespace eng
