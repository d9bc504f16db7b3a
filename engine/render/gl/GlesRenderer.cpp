#include "engine/render/gl/GlesRenderer.h"

#include <GLES3/gl3.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "engine/render/gl/GlyphAtlas.h"
#include "engine/render/gl/Mipmap.h"

namespace eng::gl {

namespace {

// Meshes and texts share one vertex layout: world position, texture coordinates, colour.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
out highp vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uView * vec4(aPos, 1.0);
}
)";

const char* kMeshFragment = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
}
)";

// The atlas holds distances (0.5 on the outline); the ramp is one screen pixel wide at any size.
const char* kTextFragment = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    float d = texture(uTex, vUv).r;
    float w = max(fwidth(d) * 0.75, 0.001);
    float a = smoothstep(0.5 - w, 0.5 + w, d);
    fragColor = vec4(vColor.rgb, vColor.a * a);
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

// The primitives' corners in local units: position, uv, shade (cube faces turned away from the
// viewer are drawn a little darker). Flat meshes are two triangles of four corners.
struct Corner {
    float x, y, z, u, v, shade;
};
// Quad: 1 x 1 in x-y, facing the camera, the picture upright.
const Corner kQuad[4] = {{-0.5f, -0.5f, 0, 0, 0, 1}, {0.5f, -0.5f, 0, 1, 0, 1}, {0.5f, 0.5f, 0, 1, 1, 1}, {-0.5f, 0.5f, 0, 0, 1, 1}};
// Plane: 10 x 10 in x-z; u runs against x and v against z, so that a plane turned by Euler
// (90, 180, 0) faces the camera with its picture upright.
const Corner kPlane[4] = {{-5, 0, -5, 1, 1, 1}, {5, 0, -5, 0, 1, 1}, {5, 0, 5, 0, 0, 1}, {-5, 0, 5, 1, 0, 1}};
// Cube: six faces, each with the whole picture, wound counter-clockwise seen from outside.
constexpr float H = 0.5f;
const Corner kCube[6][4] = {
    {{-H, -H, -H, 0, 0, 1}, {H, -H, -H, 1, 0, 1}, {H, H, -H, 1, 1, 1}, {-H, H, -H, 0, 1, 1}},              // front (-z)
    {{H, -H, H, 0, 0, .6f}, {-H, -H, H, 1, 0, .6f}, {-H, H, H, 1, 1, .6f}, {H, H, H, 0, 1, .6f}},         // back
    {{-H, H, -H, 0, 0, .9f}, {H, H, -H, 1, 0, .9f}, {H, H, H, 1, 1, .9f}, {-H, H, H, 0, 1, .9f}},         // top
    {{-H, -H, H, 0, 0, .7f}, {H, -H, H, 1, 0, .7f}, {H, -H, -H, 1, 1, .7f}, {-H, -H, -H, 0, 1, .7f}},     // bottom
    {{H, -H, -H, 0, 0, .8f}, {H, -H, H, 1, 0, .8f}, {H, H, H, 1, 1, .8f}, {H, H, -H, 0, 1, .8f}},         // right
    {{-H, -H, H, 0, 0, .8f}, {-H, -H, -H, 1, 0, .8f}, {-H, H, -H, 1, 1, .8f}, {-H, H, H, 0, 1, .8f}},     // left
};

// A local point through an object's world matrix.
Vec3 toWorld(const Mat4& m, double x, double y, double z) {
    return {m.m[0][0] * x + m.m[0][1] * y + m.m[0][2] * z + m.m[0][3], m.m[1][0] * x + m.m[1][1] * y + m.m[1][2] * z + m.m[1][3],
            m.m[2][0] * x + m.m[2][1] * y + m.m[2][2] * z + m.m[2][3]};
}

// A built smaller level of a picture file: "art/x.png", level 2 -> "art/x.mip2.png".
std::string levelFile(const std::string& path, int level) {
    const std::size_t dot = path.rfind('.');
    const std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
    return std::string(stem).append(".mip").append(std::to_string(level)).append(".png");
}

// Level `n` of a picture file from its built file, when there is one of the size `w` x `h`; rows
// bottom first, as GL holds them.
bool readLevel(const std::string& path, int n, int w, int h, std::vector<std::uint8_t>& out) {
    if (path.empty()) return false;
    int lw = 0, lh = 0, c = 0;
    stbi_set_flip_vertically_on_load(1);
    unsigned char* px = stbi_load(levelFile(path, n).c_str(), &lw, &lh, &c, 4);
    if (!px) return false;
    const bool fits = lw == w && lh == h;
    if (fits) out.assign(px, px + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(px);
    return fits;
}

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
    meshProgram_ = link(kVertex, kMeshFragment, error);
    if (!meshProgram_) return false;
    textProgram_ = link(kVertex, kTextFragment, error);
    if (!textProgram_) return false;
    meshView_ = glGetUniformLocation(meshProgram_, "uView");
    meshTex_ = glGetUniformLocation(meshProgram_, "uTex");
    textView_ = glGetUniformLocation(textProgram_, "uView");
    textTex_ = glGetUniformLocation(textProgram_, "uTex");
    // Both programs read texture unit 0, for good.
    glUseProgram(meshProgram_);
    glUniform1i(meshTex_, 0);
    glUseProgram(textProgram_);
    glUniform1i(textTex_, 0);
    glUseProgram(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Pictures are drawn clamped, so that a quad's edge never picks up the opposite edge's
    // pixels (an atlas page's padding repeats each picture's edge for the same effect); a texture
    // with an offset scrolls, and wraps.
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

    // Every frame's vertices go into one buffer, uploaded once before its draw calls.
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    if (glGetError() != GL_NO_ERROR) {
        error = "the GL context refused the renderer's buffers";
        return false;
    }
    return true;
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

// The atlas index the asset build writes beside the pages (art/atlas.txt): "page FILE WIDTH
// HEIGHT" lines in page order, then "FILE PAGE X Y WIDTH HEIGHT OPAQUE" per packed picture
// (pixels, top-left origin). Without an index every picture is a file of its own.
void GlesRenderer::readAtlasIndex() {
    indexRead_ = true;
    const std::string path = assetRoot_.empty() ? std::string("art/atlas.txt") : assetRoot_ + "/art/atlas.txt";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;
    std::vector<int> pageW, pageH;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        char name[400] = {};
        int a = 0, b = 0, c = 0, d = 0, e = 0, o = 0;
        if (std::sscanf(line, "page %399s %d %d", name, &a, &b) == 3 && a > 0 && b > 0) {
            pageFiles_.push_back(name);
            pageW.push_back(a);
            pageH.push_back(b);
        } else if (std::sscanf(line, "%399s %d %d %d %d %d %d", name, &a, &b, &c, &d, &e, &o) == 7 && a >= 0 &&
                   a < int(pageFiles_.size()) && b >= 0 && c >= 0 && d > 0 && e > 0 && b + d <= pageW[std::size_t(a)] &&
                   c + e <= pageH[std::size_t(a)]) {
            packed_[name] = Packed{a, b, c, d, e, o != 0};
        }
    }
    std::fclose(f);
    pages_.assign(pageFiles_.size(), 0);
    pageSize_.clear();
    for (std::size_t i = 0; i < pageW.size(); ++i) pageSize_.push_back({pageW[i], pageH[i]});
}

// Uploads a picture with its smaller levels; `pixels` is level 0 (empty when a built level
// stands in for it: then the first level kept is read from its own file). Levels larger than this
// screen can show are left out (pictures are made for a 2560 x 1440 screen); a level built with
// the data (FILE.mipN.png) is read, any other averaged here (a software renderer's own mipmap
// generation costs more than the picture's decoding).
unsigned GlesRenderer::uploadLevels(const std::string& path, std::vector<std::uint8_t> level, int lw, int lh, int start) {
    std::vector<std::uint8_t> next;
    int n = start;
    for (; n < skipLevels_ && (lw > 1 || lh > 1); ++n) {
        const int nw = std::max(1, lw / 2), nh = std::max(1, lh / 2);
        if (!readLevel(path, n + 1, nw, nh, next)) halve(level, lw, lh, next);
        lw = nw;
        lh = nh;
        level.swap(next);
    }
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    for (int k = 1; lw > 1 || lh > 1; ++k) {
        const int nw = std::max(1, lw / 2), nh = std::max(1, lh / 2);
        if (!readLevel(path, n + k, nw, nh, next)) halve(level, lw, lh, next);
        lw = nw;
        lh = nh;
        glTexImage2D(GL_TEXTURE_2D, k, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
        level.swap(next);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

// The first level this screen draws, read from its built file when there is one: the larger
// levels are then never decoded. `w` x `h` is level 0's size.
bool GlesRenderer::firstBuiltLevel(const std::string& path, int w, int h, std::vector<std::uint8_t>& out, int& lw, int& lh) const {
    lw = w;
    lh = h;
    for (int n = 0; n < skipLevels_; ++n) {
        lw = std::max(1, lw / 2);
        lh = std::max(1, lh / 2);
    }
    return skipLevels_ > 0 && readLevel(path, skipLevels_, lw, lh, out);
}

unsigned GlesRenderer::loadPage(int page) {
    unsigned& id = pages_[std::size_t(page)];
    if (id) return id;
    const std::string& file = pageFiles_[std::size_t(page)];
    const std::string path = assetRoot_.empty() ? file : assetRoot_ + "/" + file;
    const auto [pw, ph] = pageSize_[std::size_t(page)];
    std::vector<std::uint8_t> first;
    int fw = 0, fh = 0;
    if (firstBuiltLevel(path, pw, ph, first, fw, fh)) return id = uploadLevels(path, std::move(first), fw, fh, skipLevels_);
    // GL's first row is the bottom one.
    stbi_set_flip_vertically_on_load(1);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (px && w == pw && h == ph) {
        id = uploadLevels(path, std::vector<std::uint8_t>(px, px + std::size_t(w) * std::size_t(h) * 4), w, h, 0);
    } else {
        id = white_;
        if (onMissingFile) onMissingFile(path);
    }
    if (px) stbi_image_free(px);
    return id;
}

const GlesRenderer::Picture& GlesRenderer::picture(const std::string& file) {
    auto it = pictures_.find(file);
    if (it != pictures_.end()) return it->second;
    if (!indexRead_) readAtlasIndex();
    Picture p;
    p.id = white_;
    if (file.empty()) return pictures_[file] = p;
    const auto packed = packed_.find(file);
    if (packed != packed_.end()) {
        const Packed& k = packed->second;
        p.id = loadPage(k.page);
        const auto [pw, ph] = pageSize_[std::size_t(k.page)];
        // The page is stored top row first and uploaded bottom row first.
        p.u0 = float(k.x) / float(pw);
        p.u1 = float(k.x + k.w) / float(pw);
        p.v0 = float(ph - k.y - k.h) / float(ph);
        p.v1 = float(ph - k.y) / float(ph);
        p.opaque = k.opaque;
        p.packed = true;
        if (p.id == white_) p = Picture{white_};
    } else {
        const std::string path = assetRoot_.empty() ? file : assetRoot_ + "/" + file;
        int w = 0, h = 0, n = 0;
        std::vector<std::uint8_t> first;
        int fw = 0, fh = 0;
        if (stbi_info(path.c_str(), &w, &h, &n) && firstBuiltLevel(path, w, h, first, fw, fh)) {
            for (std::size_t i = 3; p.opaque && i < first.size(); i += 4) p.opaque = first[i] == 255;
            p.id = uploadLevels(path, std::move(first), fw, fh, skipLevels_);
            return pictures_[file] = p;
        }
        stbi_set_flip_vertically_on_load(1);
        unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
        p.id = white_;
        if (px) {
            for (std::size_t i = 3; p.opaque && i < std::size_t(w) * std::size_t(h) * 4; i += 4) p.opaque = px[i] == 255;
            p.id = uploadLevels(path, std::vector<std::uint8_t>(px, px + std::size_t(w) * std::size_t(h) * 4), w, h, 0);
            stbi_image_free(px);
        } else if (onMissingFile) {
            onMissingFile(path);
        }
    }
    return pictures_[file] = p;
}

// A packed picture drawn with an offset wraps across its own edges, which a page cannot do: it
// gets a texture of its own, cut from its page.
unsigned GlesRenderer::wrappedTexture(const std::string& file) {
    const Picture& p = picture(file);
    if (!p.packed) return p.id;
    auto it = wrapped_.find(file);
    if (it != wrapped_.end()) return it->second;
    const Packed& k = packed_[file];
    const std::string& page = pageFiles_[std::size_t(k.page)];
    const std::string path = assetRoot_.empty() ? page : assetRoot_ + "/" + page;
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(0);
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    unsigned id = white_;
    if (px && k.x + k.w <= w && k.y + k.h <= h) {
        std::vector<std::uint8_t> cut(std::size_t(k.w) * std::size_t(k.h) * 4);
        for (int y = 0; y < k.h; ++y)  // bottom row first, as GL has it
            std::copy_n(px + (std::size_t(k.y + k.h - 1 - y) * std::size_t(w) + std::size_t(k.x)) * 4, std::size_t(k.w) * 4,
                        cut.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(k.w) * 4));
        id = uploadLevels(std::string(), std::move(cut), k.w, k.h, 0);
    }
    if (px) stbi_image_free(px);
    return wrapped_[file] = id;
}

void GlesRenderer::forgetTextures() {
    std::set<unsigned> ids;
    for (const auto& [file, p] : pictures_) ids.insert(p.id);
    for (const auto& [file, id] : wrapped_) ids.insert(id);
    for (unsigned id : pages_) ids.insert(id);
    ids.erase(white_);
    ids.erase(0);
    for (unsigned id : ids) glDeleteTextures(1, &id);
    pictures_.clear();
    wrapped_.clear();
    std::fill(pages_.begin(), pages_.end(), 0u);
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
    forgetTextures();
}

void GlesRenderer::begin(int fbw, int fbh, const View& view, Color clear) {
    setTargetSize(fbw, fbh);
    width_ = fbw;
    height_ = fbh;
    drawCalls_ = 0;
    verts_.clear();
    batches_.clear();
    clear_ = clear;
    needsClear_ = true;
    // Orthographic, column-major: x and y to clip space; z (toward +z, away from the viewer) kept
    // in range for cubes, the draw order itself decides what covers what.
    const float sx = float(1 / view.halfExtent.x), sy = float(1 / view.halfExtent.y);
    const float m[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 0.001f, 0, float(-view.center.x * sx), float(-view.center.y * sy), 0, 1};
    std::copy(std::begin(m), std::end(m), viewMatrix_);
}

// Appends triangles to the frame, to the last batch when it draws with the same state: the
// items stay in their order, consecutive ones sharing a program, texture and blending become one
// draw call.
void GlesRenderer::add(unsigned program, unsigned texture, unsigned sampler, bool blend, const Vertex* v, int n) {
    if (n <= 0) return;
    if (batches_.empty()) {
        // The first thing drawn, opaque over the whole screen, stands in for the clear.
        bool covers = !blend && program == meshProgram_ && n == 6;
        float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
        for (int i = 0; covers && i < n; ++i) {
            const float cx = viewMatrix_[0] * v[i].x + viewMatrix_[12], cy = viewMatrix_[5] * v[i].y + viewMatrix_[13];
            const float cz = viewMatrix_[10] * v[i].z;
            covers = cz >= -1 && cz <= 1;
            x0 = std::min(x0, cx);
            x1 = std::max(x1, cx);
            y0 = std::min(y0, cy);
            y1 = std::max(y1, cy);
        }
        // An axis-aligned rectangle: every corner on its bounds.
        for (int i = 0; covers && i < n; ++i) {
            const float cx = viewMatrix_[0] * v[i].x + viewMatrix_[12], cy = viewMatrix_[5] * v[i].y + viewMatrix_[13];
            covers = (cx == x0 || cx == x1) && (cy == y0 || cy == y1);
        }
        needsClear_ = !(covers && x0 <= -1 && x1 >= 1 && y0 <= -1 && y1 >= 1);
    }
    Batch* last = batches_.empty() ? nullptr : &batches_.back();
    if (!last || last->program != program || last->texture != texture || last->sampler != sampler || last->blend != blend) {
        batches_.push_back(Batch{program, texture, sampler, blend, int(verts_.size()), 0});
        last = &batches_.back();
    }
    verts_.insert(verts_.end(), v, v + n);
    last->count += n;
}

void GlesRenderer::drawMesh(Mesh mesh, const Mat4& world, Color c, const std::string& file, Vec2 offset) {
    if (c.a <= 0) return;
    const bool scrolls = offset.x != 0 || offset.y != 0;
    const Picture& pic = picture(file);
    unsigned tex = pic.id;
    float u0 = pic.u0, v0 = pic.v0, du = pic.u1 - pic.u0, dv = pic.v1 - pic.v0;
    if (scrolls && pic.packed) {
        tex = wrappedTexture(file);
        u0 = v0 = 0;
        du = dv = 1;
    }
    const unsigned sampler = tex == white_ ? 0 : scrolls ? wrapSampler_ : clampSampler_;
    // Opaque pictures in an opaque tint cover what lies behind: no blending, which a software
    // renderer pays for with a read of every pixel.
    const bool solid = c.a >= 1 && (tex == white_ || pic.opaque);
    const float r = float(c.r), g = float(c.g), b = float(c.b), a = float(c.a);
    const float ox = float(offset.x), oy = float(offset.y);
    auto corner = [&](const Corner& k) {
        const Vec3 p = toWorld(world, k.x, k.y, k.z);
        return Vertex{float(p.x), float(p.y), float(p.z), u0 + (k.u + ox) * du, v0 + (k.v + oy) * dv,
                      r * k.shade, g * k.shade, b * k.shade, a};
    };
    Vertex v[36];
    int n = 0;
    auto face = [&](const Corner* k) {
        const Vertex q[4] = {corner(k[0]), corner(k[1]), corner(k[2]), corner(k[3])};
        for (int i : {0, 1, 2, 0, 2, 3}) v[n++] = q[i];
    };
    if (mesh != Mesh::Cube) {
        // Flat meshes show both sides.
        face(mesh == Mesh::Quad ? kQuad : kPlane);
    } else {
        // A mirrored transform (a negative scale) turns the winding around; both sides are drawn
        // then. Otherwise only the faces turned toward the viewer (counter-clockwise on screen).
        const Mat4& m = world;
        const double det = m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
                           m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
                           m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
        const float flip = viewMatrix_[0] * viewMatrix_[5] < 0 ? -1.0f : 1.0f;
        for (const auto& k : kCube) {
            const int start = n;
            face(k);
            if (det < 0) continue;
            // Each triangle on its own, as the rasteriser would cull it.
            int kept = start;
            for (int t = start; t < n; t += 3) {
                const Vertex &p0 = v[t], &p1 = v[t + 1], &p2 = v[t + 2];
                const float area = ((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) * flip;
                if (area > 0) {
                    v[kept] = p0;
                    v[kept + 1] = p1;
                    v[kept + 2] = p2;
                    kept += 3;
                }
            }
            n = kept;
        }
    }
    add(meshProgram_, tex, sampler, !solid, v, n);
}

void GlesRenderer::preloadText(const std::string& text) { atlas_->layout(text); }

void GlesRenderer::drawText(const Mat4& world, const std::string& text, double size, Color c) {
    if (text.empty() || c.a <= 0 || size <= 0) return;
    const std::vector<GlyphQuad> quads = atlas_->layout(text);
    if (quads.empty()) return;
    uploadAtlas();
    const float r = float(c.r), g = float(c.g), b = float(c.b), a = float(c.a);
    textVerts_.clear();
    for (const GlyphQuad& q : quads) {
        auto at = [&](float x, float y, float u, float v) {
            const Vec3 p = toWorld(world, double(x) * size, double(y) * size, 0);
            return Vertex{float(p.x), float(p.y), float(p.z), u, v, r, g, b, a};
        };
        const Vertex k[4] = {at(q.x0, q.y0, q.u0, q.v0), at(q.x1, q.y0, q.u1, q.v0), at(q.x1, q.y1, q.u1, q.v1),
                             at(q.x0, q.y1, q.u0, q.v1)};
        for (int i : {0, 1, 2, 0, 2, 3}) textVerts_.push_back(k[i]);
    }
    add(textProgram_, atlasTex_, 0, true, textVerts_.data(), int(textVerts_.size()));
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

// The frame's state is set once, its vertices uploaded once, then one draw call per batch.
void GlesRenderer::end() {
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // back faces of cubes are left out above
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (needsClear_ || batches_.empty()) {
        glClearColor(float(clear_.r), float(clear_.g), float(clear_.b), 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(meshView_, 1, GL_FALSE, viewMatrix_);
    glUseProgram(textProgram_);
    glUniformMatrix4fv(textView_, 1, GL_FALSE, viewMatrix_);
    unsigned program = textProgram_, texture = ~0u, sampler = ~0u;
    int blend = -1;
    if (!verts_.empty()) {
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts_.size() * sizeof(Vertex)), verts_.data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
    }
    for (const Batch& b : batches_) {
        if (b.program != program) glUseProgram(program = b.program);
        if (b.texture != texture) glBindTexture(GL_TEXTURE_2D, texture = b.texture);
        if (b.sampler != sampler) glBindSampler(0, sampler = b.sampler);
        if (int(b.blend) != blend) {
            if ((blend = int(b.blend))) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
        }
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++drawCalls_;
    }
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
