/*
 * Draws the scene as flat coloured quads in one WebGL draw call. The constructor builds the
 * program and records the vertex layout once; frame() then collects the visible objects, sorts
 * them by depth, turns their corners into clip space on the CPU and uploads the result. The
 * shaders therefore only pass values through, and overlap is settled by drawing order, since each
 * vertex gets depth 0.
 */
#include "engine/platform/web/WebDraw.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/Engine.h"

namespace eng {

namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 position;
layout(location = 1) in vec4 colour;
out vec4 tint;
void main() { tint = colour; gl_Position = vec4(position, 0.0, 1.0); }
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec4 tint;
out vec4 colour;
void main() { colour = tint; }
)";

unsigned compile(unsigned type, const char* source) {
    const unsigned s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// A pastel tone from a texture's name: white-tinted textured objects stay told apart.
Color tone(const std::string& name) {
    // Three separate bytes of the hash drive red, green and blue, each mapped to 0.55 to 0.95: a
    // byte of 0 gives 0.55, 255 gives 0.95. The floor keeps the tint from going dark.
    const size_t h = std::hash<std::string>{}(name);
    return {0.55 + 0.4 * double(h & 255) / 255, 0.55 + 0.4 * double((h >> 8) & 255) / 255,
            0.55 + 0.4 * double((h >> 16) & 255) / 255, 1};
}

}  // namespace

WebDraw::WebDraw() {
    program_ = glCreateProgram();
    const unsigned vs = compile(GL_VERTEX_SHADER, kVertex), fs = compile(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // An attached shader is only marked for deletion here; it goes away together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    // One vertex is six floats, x y r g b a, so the stride is 24 bytes and the colour starts at
    // byte 8. frame() must append vertices in this order.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
}

WebDraw::~WebDraw() {
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

void WebDraw::frame(Engine& engine, int width, int height) {
    glClearColor(0.98f, 0.93f, 0.84f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const GameObject* cam = engine.scene().mainCamera();
    const Vec3 c = cam ? cam->position() : Vec3{0, 0, -10};
    const double halfY = cam && cam->camera() ? cam->camera()->size : 5.0;
    // The camera's size is half the visible height: size 5 at 1280 x 720 shows 5 units up and
    // about 8.89 sideways. The max keeps a height of 0 from dividing by zero.
    const double halfX = halfY * width / std::max(1, height);

    struct Item {
        double z;
        const GameObject* object;
    };
    std::vector<Item> items;
    for (const GameObject* o : engine.scene().objects()) {
        const Renderer* r = o->renderer();
        if (r && r->visible && o->activeInHierarchy()) items.push_back({o->position().z, o});
    }
    // Far to near; equal depths in creation order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.z > b.z; });

    vertices_.clear();
    for (const Item& item : items) {
        const Renderer& r = *item.object->renderer();
        Vec3 corners[4];
        // A plane is 10 x 10 in the xz plane, so it shows only if its object's matrix turns it
        // towards the view; any other mesh is drawn as a unit square in xy.
        if (r.mesh == "plane") {
            corners[0] = {-5, 0, -5}, corners[1] = {5, 0, -5}, corners[2] = {5, 0, 5}, corners[3] = {-5, 0, 5};
        } else {
            corners[0] = {-0.5, -0.5, 0}, corners[1] = {0.5, -0.5, 0}, corners[2] = {0.5, 0.5, 0}, corners[3] = {-0.5, 0.5, 0};
        }
        Color col = r.material.color;
        if (r.material.texture) {
            const Color t = tone(r.material.texture->name);
            col = {col.r * t.r, col.g * t.g, col.b * t.b, col.a};
        }
        float xy[4][2];
        for (int i = 0; i < 4; ++i) {
            const Vec3 w = item.object->worldMatrix().transformPoint(corners[i]);
            // Only the camera's position and size count, not its rotation. With c.x = 2 and halfX
            // = 8, a corner at x = 6 lands at 0.5.
            xy[i][0] = static_cast<float>((w.x - c.x) / halfX);
            xy[i][1] = static_cast<float>((w.y - c.y) / halfY);
        }
        // Two triangles share the diagonal from corner 0 to corner 2, giving 6 vertices, or 36
        // floats, per object.
        for (int i : {0, 1, 2, 0, 2, 3})
            vertices_.insert(vertices_.end(), {xy[i][0], xy[i][1], float(col.r), float(col.g), float(col.b), float(col.a)});
    }
    if (vertices_.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / 6));
}

}  // namespace eng
