// Glyphs of one TrueType font as signed-distance bitmaps packed into one single-channel atlas.
// Glyphs are rendered on first use; a text then lays out as quads in font units scaled to a
// chosen character height. Pure CPU work: the renderer uploads the atlas when it changed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng::gl {

// One glyph's place in the atlas and its metrics at the atlas's pixel height.
struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;  // atlas rectangle in pixels (w = 0: nothing to draw)
    float xoff = 0, yoff = 0;        // bitmap's top-left corner from the pen, pixels, y down
    float advance = 0;               // pen advance, pixels
    int index = 0;                   // the font's glyph index (for kerning)
};

// One laid-out glyph quad: position in character-height units (y up, centred block) and atlas uv.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

class GlyphAtlas {
public:
    // The atlas's side in pixels and the pixel height glyphs are rendered at.
    static constexpr int kSide = 1024;
    static constexpr int kPixelHeight = 48;
    // Distance, in atlas pixels, that the signed-distance ramp spans on each side of an edge.
    static constexpr int kSpread = 6;

    GlyphAtlas();
    ~GlyphAtlas();
    // Takes the font file's bytes; false when they are not a font.
    bool load(std::vector<std::uint8_t> fontData);
    // Lays out `text` (UTF-8, '\n' breaks lines), each line centred, the block centred on 0;
    // coordinates are in units of the character height.
    std::vector<GlyphQuad> layout(const std::string& text);
    // The atlas pixels (kSide x kSide, one byte each, row 0 at the top).
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // True when glyphs were added since the last call (and clears the flag).
    bool takeChanged();
    // The band of rows written since the last call, as its first row and number of rows (all
    // rows after load()); false, and nothing set, when no row changed. Clears the band.
    bool takeChangedRows(int& first, int& count);

private:
    const Glyph& glyph(std::uint32_t codepoint);

    struct Font;
    std::unique_ptr<Font> font_;
    std::vector<std::uint8_t> pixels_;
    std::map<std::uint32_t, Glyph> glyphs_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    bool changed_ = false;
    int dirtyFirst_ = kSide, dirtyEnd_ = 0;  // rows [first, end) written since the last take
    float scale_ = 1, ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

// Decodes UTF-8; bytes that do not form a character become U+FFFD.
std::vector<std::uint32_t> decodeUtf8(const std::string& s);

}  // namespace eng::gl
