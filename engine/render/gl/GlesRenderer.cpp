#include "engine/render/gl/GlesRenderer.h"

#include <GLES3/gl3.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>

#include "engine/render/gl/GlyphAtlas.h"

namespace eng::gl {

namespace {

const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in float aShade;
uniform mat4 uWorld;
uniform mat4 uView;
uniform vec2 uOffset;
out vec2 vUv;
out float vShade;
void main() {
    vUv = aUv + uOffset;
    vShade = aShade;
    gl_Position = uView * uWorld * vec4(aPos, 1.0);
}
)";

const char* kMeshFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in float vShade;
uniform sampler2D uTex;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTex, vUv) * uColor;
    fragColor = vec4(c.rgb * vShade, c.a);
}
)";

const char* kTextVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uWorld;
uniform mat4 uView;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uView * uWorld * vec4(aPos, 0.0, 1.0);
}
)";

// The atlas holds distances (0.5 on the outline); the ramp is one screen pixel wide at any size.
const char* kTextFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    float d = texture(uTex, vUv).r;
    float w = max(fwidth(d) * 0.75, 0.001);
    float a = smoothstep(0.5 - w, 0.5 + w, d);
    fragColor = vec4(uColor.rgb, uColor.a * a);
}
)";

unsigned compile(unsigned kind, const char* src, std::string& error) {
    const unsigned s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned link(const char* vs, const char* fs, std::string& error) {
    const unsigned v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    const unsigned f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) return 0;
    const unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Averages each 2 x 2 block of an RGBA picture into one pixel (an odd last row or column is
// averaged with itself), weighting colour by alpha so that transparent pixels do not darken edges.
void halve(const std::vector<std::uint8_t>& src, int w, int h, std::vector<std::uint8_t>& out) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    out.assign(std::size_t(nw) * std::size_t(nh) * 4, 0);
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = std::min(w - 1, 2 * x + dx), sy = std::min(h - 1, 2 * y + dy);
                    const std::uint8_t* p = &src[(std::size_t(sy) * std::size_t(w) + std::size_t(sx)) * 4];
                    for (int c = 0; c < 3; ++c) sum[c] += unsigned(p[c]) * p[3];
                    sum[3] += p[3];
                }
            std::uint8_t* o = &out[(std::size_t(y) * std::size_t(nw) + std::size_t(x)) * 4];
            for (int c = 0; c < 3; ++c) o[c] = std::uint8_t(sum[3] ? (sum[c] + sum[3] / 2) / sum[3] : 0);
            o[3] = std::uint8_t((sum[3] + 2) / 4);
        }
}

// Vertex: position, uv, shade (cube faces turned away from the viewer are drawn a little darker).
struct Vertex {
    float x, y, z, u, v, shade;
};

}  // namespace

GlesRenderer::GlesRenderer() : atlas_(std::make_unique<GlyphAtlas>()) {}

GlesRenderer::~GlesRenderer() {
    // The context may already be gone when a backend shuts down; the driver frees what is left.
}

int GlesRenderer::largestSide() const {
    GLint viewport[2] = {0, 0}, renderbuffer = 0, texture = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    return std::min({viewport[0], viewport[1], renderbuffer, texture});
}

bool GlesRenderer::init(std::string& error) {
    meshProgram_ = link(kMeshVertex, kMeshFragment, error);
    if (!meshProgram_) return false;
    textProgram_ = link(kTextVertex, kTextFragment, error);
    if (!textProgram_) return false;
    meshWorld_ = glGetUniformLocation(meshProgram_, "uWorld");
    meshView_ = glGetUniformLocation(meshProgram_, "uView");
    meshColor_ = glGetUniformLocation(meshProgram_, "uColor");
    meshOffset_ = glGetUniformLocation(meshProgram_, "uOffset");
    meshTex_ = glGetUniformLocation(meshProgram_, "uTex");
    textWorld_ = glGetUniformLocation(textProgram_, "uWorld");
    textView_ = glGetUniformLocation(textProgram_, "uView");
    textColor_ = glGetUniformLocation(textProgram_, "uColor");
    textTex_ = glGetUniformLocation(textProgram_, "uTex");
    buildMeshes();

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Pictures are drawn clamped, so that a quad's edge never picks up the opposite edge's
    // pixels; a texture with an offset scrolls, and wraps.
    glGenSamplers(1, &clampSampler_);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenSamplers(1, &wrapSampler_);
    glSamplerParameteri(wrapSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(wrapSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(wrapSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(wrapSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);

    glGenVertexArrays(1, &textVao_);
    glGenBuffers(1, &textVbo_);
    glBindVertexArray(textVao_);
    glBindBuffer(GL_ARRAY_BUFFER, textVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    if (glGetError() != GL_NO_ERROR) {
        error = "the GL context refused the renderer's buffers";
        return false;
    }
    return true;
}

void GlesRenderer::buildMeshes() {
    auto upload = [](GlMesh& m, const std::vector<Vertex>& v, const std::vector<unsigned short>& idx) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(Vertex)), v.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(unsigned short)), idx.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(5 * sizeof(float)));
        glBindVertexArray(0);
        m.indices = int(idx.size());
    };
    // Quad: 1 x 1 in x-y, facing the camera, the picture upright.
    upload(meshes_[int(Mesh::Quad)],
           {{-0.5f, -0.5f, 0, 0, 0, 1}, {0.5f, -0.5f, 0, 1, 0, 1}, {0.5f, 0.5f, 0, 1, 1, 1}, {-0.5f, 0.5f, 0, 0, 1, 1}},
           {0, 1, 2, 0, 2, 3});
    // Plane: 10 x 10 in x-z; u runs against x and v against z, so that a plane turned by
    // Euler (90, 180, 0) faces the camera with its picture upright.
    upload(meshes_[int(Mesh::Plane)],
           {{-5, 0, -5, 1, 1, 1}, {5, 0, -5, 0, 1, 1}, {5, 0, 5, 0, 0, 1}, {-5, 0, 5, 1, 0, 1}}, {0, 1, 2, 0, 2, 3});
    // Cube: six faces, each with the whole picture.
    std::vector<Vertex> v;
    std::vector<unsigned short> idx;
    const float h = 0.5f;
    auto face = [&](Vertex a, Vertex b, Vertex c, Vertex d) {
        const auto base = static_cast<unsigned short>(v.size());
        v.insert(v.end(), {a, b, c, d});
        idx.insert(idx.end(), {base, static_cast<unsigned short>(base + 1), static_cast<unsigned short>(base + 2), base,
                               static_cast<unsigned short>(base + 2), static_cast<unsigned short>(base + 3)});
    };
    face({-h, -h, -h, 0, 0, 1}, {h, -h, -h, 1, 0, 1}, {h, h, -h, 1, 1, 1}, {-h, h, -h, 0, 1, 1});          // front (-z)
    face({h, -h, h, 0, 0, .6f}, {-h, -h, h, 1, 0, .6f}, {-h, h, h, 1, 1, .6f}, {h, h, h, 0, 1, .6f});     // back
    face({-h, h, -h, 0, 0, .9f}, {h, h, -h, 1, 0, .9f}, {h, h, h, 1, 1, .9f}, {-h, h, h, 0, 1, .9f});     // top
    face({-h, -h, h, 0, 0, .7f}, {h, -h, h, 1, 0, .7f}, {h, -h, -h, 1, 1, .7f}, {-h, -h, -h, 0, 1, .7f}); // bottom
    face({h, -h, -h, 0, 0, .8f}, {h, -h, h, 1, 0, .8f}, {h, h, h, 1, 1, .8f}, {h, h, -h, 0, 1, .8f});     // right
    face({-h, -h, h, 0, 0, .8f}, {-h, -h, -h, 1, 0, .8f}, {-h, h, -h, 1, 1, .8f}, {-h, h, h, 0, 1, .8f}); // left
    upload(meshes_[int(Mesh::Cube)], v, idx);
}

bool GlesRenderer::loadFont(const std::string& file, std::string& error) {
    // C stdio rather than streams: the browser build then links no iostreams.
    std::vector<std::uint8_t> data;
    if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
        std::uint8_t buf[16384];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) data.insert(data.end(), buf, buf + n);
        if (std::ferror(f)) data.clear();
        std::fclose(f);
    }
    if (data.empty() || !atlas_->load(std::move(data))) {
        error = file + ": not a readable font";
        return false;
    }
    return true;
}

unsigned GlesRenderer::texture(const std::string& file) {
    if (file.empty()) return white_;
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    const std::string path = assetRoot_.empty() ? file : assetRoot_ + "/" + file;
    int w = 0, h = 0, n = 0;
    // GL's first row is the bottom one.
    stbi_set_flip_vertically_on_load(1);
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    unsigned id = white_;
    bool opaque = true;
    if (px) {
        for (std::size_t i = 3; opaque && i < std::size_t(w) * std::size_t(h) * 4; i += 4) opaque = px[i] == 255;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The smaller levels are averaged here: a software renderer's own mipmap generation
        // costs more than the picture's decoding. Levels larger than this screen can show are
        // left out (pictures are made for a 2560 x 1440 screen).
        std::vector<std::uint8_t> level(px, px + std::size_t(w) * std::size_t(h) * 4), next;
        int lw = w, lh = h;
        for (int skip = skipLevels_; skip > 0 && (lw > 1 || lh > 1); --skip) {
            halve(level, lw, lh, next);
            lw = std::max(1, lw / 2);
            lh = std::max(1, lh / 2);
            level.swap(next);
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        for (int n = 1; lw > 1 || lh > 1; ++n) {
            halve(level, lw, lh, next);
            lw = std::max(1, lw / 2);
            lh = std::max(1, lh / 2);
            glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
            level.swap(next);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        stbi_image_free(px);
    } else if (onMissingFile) {
        onMissingFile(path);
    }
    textures_[file] = id;
    if (opaque) opaque_.insert(id);
    return id;
}

void GlesRenderer::draw(const DrawList& list, int fbw, int fbh) {
    // The background behind every screen: the ink of the art's palette.
    begin(fbw, fbh, list.view, Color{0.23, 0.16, 0.13, 1});
    for (const DrawItem& d : list.items) {
        if (d.kind == DrawItem::MeshItem)
            drawMesh(d.mesh, d.model, d.color, d.texture ? d.texture->file : std::string(), d.textureOffset);
        else
            drawText(d.model, d.text, d.textSize, d.color);
    }
    end();
}

void GlesRenderer::setTargetSize(int fbw, int fbh) {
    // Pictures are drawn at most as large as on a 2560 x 1440 screen scaled to this one.
    int skip = 0;
    while (skip < 4 && fbw > 0 && fbh > 0 && fbw * (2 << skip) <= 2560 && fbh * (2 << skip) <= 1440) ++skip;
    if (skip == skipLevels_) return;
    skipLevels_ = skip;
    // Loaded at another screen size: loaded again, at this one, when next used.
    for (const auto& [file, id] : textures_)
        if (id != white_) glDeleteTextures(1, &id);
    textures_.clear();
    opaque_.clear();
}

void GlesRenderer::begin(int fbw, int fbh, const View& view, Color clear) {
    setTargetSize(fbw, fbh);
    width_ = fbw;
    height_ = fbh;
    drawCalls_ = 0;
    // Orthographic, column-major: x and y to clip space; z (toward +z, away from the viewer) kept
    // in range for cubes, the draw order itself decides what covers what.
    const float sx = float(1 / view.halfExtent.x), sy = float(1 / view.halfExtent.y);
    const float m[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 0.001f, 0, float(-view.center.x * sx), float(-view.center.y * sy), 0, 1};
    std::copy(std::begin(m), std::end(m), viewMatrix_);
    glViewport(0, 0, fbw, fbh);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Faces are wound counter-clockwise as the camera (looking toward +z, y up, x right) sees them.
    glFrontFace(GL_CCW);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(float(clear.r), float(clear.g), float(clear.b), 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlesRenderer::setMatrix(int location, const Mat4& w) const {
    const float m[16] = {float(w.m[0][0]), float(w.m[1][0]), float(w.m[2][0]), 0, float(w.m[0][1]), float(w.m[1][1]),
                         float(w.m[2][1]), 0, float(w.m[0][2]), float(w.m[1][2]), float(w.m[2][2]), 0,
                         float(w.m[0][3]), float(w.m[1][3]), float(w.m[2][3]), 1};
    glUniformMatrix4fv(location, 1, GL_FALSE, m);
}

void GlesRenderer::drawMesh(Mesh mesh, const Mat4& world, Color c, const std::string& file, Vec2 offset) {
    if (c.a <= 0) return;
    const unsigned tex = texture(file);
    glUseProgram(meshProgram_);
    setMatrix(meshWorld_, world);
    glUniformMatrix4fv(meshView_, 1, GL_FALSE, viewMatrix_);
    glUniform4f(meshColor_, float(c.r), float(c.g), float(c.b), float(c.a));
    glUniform2f(meshOffset_, float(offset.x), float(offset.y));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBindSampler(0, tex == white_ ? 0 : offset.x != 0 || offset.y != 0 ? wrapSampler_ : clampSampler_);
    glUniform1i(meshTex_, 0);
    // A mirrored transform (a negative scale) turns the winding around; draw both sides then.
    const Mat4& m = world;
    const double det = m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
                       m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
                       m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
    const bool flat = mesh != Mesh::Cube;
    if (flat || det < 0) glDisable(GL_CULL_FACE);
    // Opaque pictures in an opaque tint cover what lies behind: no blending, which a software
    // renderer pays for with a read of every pixel.
    const bool solid = c.a >= 1 && (tex == white_ || opaque_.count(tex));
    if (solid) glDisable(GL_BLEND);
    const GlMesh& gm = meshes_[int(mesh)];
    glBindVertexArray(gm.vao);
    glDrawElements(GL_TRIANGLES, gm.indices, GL_UNSIGNED_SHORT, nullptr);
    if (flat || det < 0) glEnable(GL_CULL_FACE);
    if (solid) glEnable(GL_BLEND);
    ++drawCalls_;
}

void GlesRenderer::preloadText(const std::string& text) { atlas_->layout(text); }

void GlesRenderer::drawText(const Mat4& world, const std::string& text, double size, Color c) {
    if (text.empty() || c.a <= 0 || size <= 0) return;
    const std::vector<GlyphQuad> quads = atlas_->layout(text);
    if (quads.empty()) return;
    uploadAtlas();
    textVerts_.clear();
    const float s = float(size);
    for (const GlyphQuad& q : quads) {
        const float v[6][4] = {{q.x0 * s, q.y0 * s, q.u0, q.v0}, {q.x1 * s, q.y0 * s, q.u1, q.v0}, {q.x1 * s, q.y1 * s, q.u1, q.v1},
                               {q.x0 * s, q.y0 * s, q.u0, q.v0}, {q.x1 * s, q.y1 * s, q.u1, q.v1}, {q.x0 * s, q.y1 * s, q.u0, q.v1}};
        for (const auto& vert : v) textVerts_.insert(textVerts_.end(), std::begin(vert), std::end(vert));
    }
    glUseProgram(textProgram_);
    setMatrix(textWorld_, world);
    glUniformMatrix4fv(textView_, 1, GL_FALSE, viewMatrix_);
    glUniform4f(textColor_, float(c.r), float(c.g), float(c.b), float(c.a));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    glBindSampler(0, 0);
    glUniform1i(textTex_, 0);
    glBindVertexArray(textVao_);
    glBindBuffer(GL_ARRAY_BUFFER, textVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(textVerts_.size() * sizeof(float)), textVerts_.data(), GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(textVerts_.size() / 4));
    glEnable(GL_CULL_FACE);
    ++drawCalls_;
}

// The glyph atlas on the GPU: whole once, then only the band of rows new glyphs were written to.
void GlesRenderer::uploadAtlas() {
    int first = 0, count = 0;
    if (!atlas_->takeChangedRows(first, count)) return;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!atlasTex_) {
        glGenTextures(1, &atlasTex_);
        glBindTexture(GL_TEXTURE_2D, atlasTex_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSide, GlyphAtlas::kSide, 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas_->pixels().data());
        return;
    }
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, GlyphAtlas::kSide, count, GL_RED, GL_UNSIGNED_BYTE,
                    atlas_->pixels().data() + std::size_t(first) * GlyphAtlas::kSide);
}

void GlesRenderer::end() {
    glBindVertexArray(0);
    glFlush();
}

std::vector<std::uint8_t> GlesRenderer::readPixels(int& w, int& h) const {
    w = width_;
    h = height_;
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
    if (px.empty()) return px;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL reads bottom row first; pictures are stored top row first.
    std::vector<std::uint8_t> out(px.size());
    const std::size_t row = std::size_t(w) * 4;
    for (int y = 0; y < h; ++y) std::copy_n(px.begin() + std::ptrdiff_t(std::size_t(h - 1 - y) * row), row, out.begin() + std::ptrdiff_t(std::size_t(y) * row));
    for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

}  // namespace eng::gl
