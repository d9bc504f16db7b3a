// Draws textured, tinted planes, quads, cubes and 3D texts with OpenGL ES 3.0 (WebGL 2 in the
// browser). It knows nothing of the scene: a backend hands it a draw list's items in their
// back-to-front order, each with its world matrix, and reads the pixels back for screenshots.
//
// Meshes match the engine's primitives: a "plane" is 10 x 10 units in its local x-z plane, a
// "quad" and a "cube" 1 unit across. A texture with an offset wraps, so the offset scrolls it;
// one without is clamped at its edges. Texts are
// drawn from a signed-distance glyph atlas, so they stay crisp at any size on screen.
// A frame is drawn in few calls: every item's corners are placed in the world here and go into one
// buffer; consecutive items that share a program, a texture (pictures are packed into atlas
// pages at build time, art/atlas.txt) and blending are one draw call. Items are never reordered.
// The frame's state is set once; an opaque first item that covers the screen stands in for the
// clear. Needs a current GLES 3.0 context for every call after init().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace eng::gl {

class GlyphAtlas;

class GlesRenderer {
public:
    GlesRenderer();
    ~GlesRenderer();
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    // Compiles the shaders and builds the meshes; false with `error` set when the context cannot.
    bool init(std::string& error);
    // The widest framebuffer side this context draws and reads back (its viewport, renderbuffer
    // and texture limits, the smallest of them).
    int largestSide() const;
    // Where texture files are found (their names are relative to it).
    void setAssetRoot(std::string root) { assetRoot_ = std::move(root); }
    // Loads the font used for every text; false with `error` set when it cannot be read.
    bool loadFont(const std::string& file, std::string& error);
    // Called once per file that cannot be loaded (the draw goes on untextured).
    std::function<void(const std::string&)> onMissingFile;

    // Draws a whole draw list on the default framebuffer of this size, back to front, over the
    // game's background colour: the one way every backend puts a frame on screen (the caller
    // swaps buffers, or reads the pixels first for a screenshot).
    void draw(const DrawList& list, int framebufferWidth, int framebufferHeight);
    // The drawable size pictures are loaded for: at half of 2560 x 1440 or less their largest
    // level is left out (it would never be drawn); a change across that line loads them again.
    void setTargetSize(int framebufferWidth, int framebufferHeight);
    // Decodes and uploads a texture file now (a screen's pictures before its first frame).
    void preloadTexture(const std::string& file) { picture(file); }
    // Renders the glyphs of a text into the atlas now; they are uploaded with the next text.
    void preloadText(const std::string& text);

    // Starts a frame on the default framebuffer of this size, cleared to `clear`.
    void begin(int framebufferWidth, int framebufferHeight, const View& view, Color clear);
    // One mesh; `texture` is a file under the asset root ("" for none).
    void drawMesh(Mesh mesh, const Mat4& world, Color color, const std::string& texture, Vec2 offset);
    // A text centred on the object's origin; `size` is the character height in local units.
    void drawText(const Mat4& world, const std::string& text, double size, Color color);
    // Ends the frame (flushes pending work; the caller swaps buffers).
    void end();

    // The current framebuffer as RGBA rows from the top, alpha set opaque. Call before swapping.
    std::vector<std::uint8_t> readPixels(int& width, int& height) const;

    // Draw calls of the last frame, for benchmarks and tests.
    int drawCalls() const { return drawCalls_; }

private:
    // One vertex as the batches carry it: world position, texture coordinates (already in the
    // atlas page's space), colour (tint times the face's shade, with alpha).
    struct Vertex {
        float x, y, z, u, v, r, g, b, a;
    };
    // A run of consecutive items drawn with one call: same program, texture, sampler, blending.
    struct Batch {
        unsigned program = 0, texture = 0, sampler = 0;
        bool blend = true;
        int first = 0, count = 0;
    };
    // A picture as the renderer draws it: its GL texture and where it lies in it (a picture of
    // its own covers 0..1; one packed into an atlas page, its rectangle there).
    struct Picture {
        unsigned id = 0;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        bool opaque = true;
        bool packed = false;
    };
    // Where the atlas index puts a picture: page, rectangle in page pixels (top-left origin).
    struct Packed {
        int page = 0, x = 0, y = 0, w = 0, h = 0;
        bool opaque = false;
    };
    const Picture& picture(const std::string& file);
    unsigned wrappedTexture(const std::string& file);
    unsigned uploadLevels(const std::string& path, std::vector<std::uint8_t> pixels, int w, int h, int start);
    bool firstBuiltLevel(const std::string& path, int w, int h, std::vector<std::uint8_t>& out, int& lw, int& lh) const;
    unsigned loadPage(int page);
    void readAtlasIndex();
    void forgetTextures();
    void uploadAtlas();
    void add(unsigned program, unsigned texture, unsigned sampler, bool blend, const Vertex* v, int n);
    void flush();

    std::string assetRoot_;
    unsigned meshProgram_ = 0, textProgram_ = 0;
    int meshView_ = -1, meshTex_ = -1;
    int textView_ = -1, textTex_ = -1;
    unsigned white_ = 0;
    unsigned atlasTex_ = 0;
    unsigned clampSampler_ = 0, wrapSampler_ = 0;
    unsigned vao_ = 0, vbo_ = 0;
    std::map<std::string, Picture> pictures_;
    std::map<std::string, unsigned> wrapped_;  // packed pictures drawn scrolling: copies of their own
    bool indexRead_ = false;
    std::vector<std::string> pageFiles_;
    std::vector<unsigned> pages_;
    std::vector<std::pair<int, int>> pageSize_;
    std::map<std::string, Packed> packed_;
    std::unique_ptr<GlyphAtlas> atlas_;
    float viewMatrix_[16] = {};
    int width_ = 0, height_ = 0;
    int drawCalls_ = 0;
    int skipLevels_ = 0;
    bool needsClear_ = true;
    Color clear_;
    std::vector<Vertex> verts_, textVerts_;
    std::vector<Batch> batches_;
};

}  // namespace eng::gl
