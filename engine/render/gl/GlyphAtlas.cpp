/*
 * Fills a square one-byte-per-pixel image with distance-field glyphs and turns UTF-8 text into
 * centred quads that sample it. Laying out a text decodes it, splits it into lines and looks up
 * each character, which rasterises it into the image on first use and caches its metrics. Glyphs
 * are placed left to right on shelves, and rows written widen a dirty band that the take calls
 * hand over and reset. Loading a font must come first; it also empties the cache and the image.
 */
#include "engine/render/gl/GlyphAtlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <utility>

namespace eng::gl {

// stbtt_fontinfo keeps a pointer into the font bytes, so both live and die together here.
struct GlyphAtlas::Font {
    std::vector<std::uint8_t> data;
    stbtt_fontinfo info{};
};

GlyphAtlas::GlyphAtlas() : pixels_(std::size_t(kSide) * kSide, 0) {}
GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::load(std::vector<std::uint8_t> fontData) {
    auto f = std::make_unique<Font>();
    f->data = std::move(fontData);
    // stb_truetype is given no length, so data too short for the 12-byte header is refused before
    // it is read.
    if (f->data.size() < 12) return false;
    const int offset = stbtt_GetFontOffsetForIndex(f->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->info, f->data.data(), offset)) return false;
    // Replaced only after parsing succeeds: a failed load leaves the previous font and its glyphs
    // in use.
    font_ = std::move(f);
    scale_ = stbtt_ScaleForPixelHeight(&font_->info, float(kPixelHeight));
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&font_->info, &a, &d, &g);
    ascent_ = float(a) * scale_;
    descent_ = float(d) * scale_;
    lineGap_ = float(g) * scale_;
    glyphs_.clear();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    changed_ = true;
    dirtyFirst_ = 0;
    dirtyEnd_ = kSide;
    return true;
}

// Either take call clears both the flag and the band, so whichever runs first leaves nothing for
// the other.
bool GlyphAtlas::takeChanged() {
    dirtyFirst_ = kSide;
    dirtyEnd_ = 0;
    return std::exchange(changed_, false);
}

bool GlyphAtlas::takeChangedRows(int& first, int& count) {
    changed_ = false;
    if (dirtyEnd_ <= dirtyFirst_) return false;
    first = dirtyFirst_;
    count = dirtyEnd_ - dirtyFirst_;
    dirtyFirst_ = kSide;
    dirtyEnd_ = 0;
    return true;
}

const Glyph& GlyphAtlas::glyph(std::uint32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    if (!font_) return glyphs_[cp] = g;
    g.index = stbtt_FindGlyphIndex(&font_->info, int(cp));
    // Excluding '?' itself ends the recursion; a font without one gets its glyph 0. The copy below
    // shares the question mark's atlas rectangle.
    if (g.index == 0 && cp != '?') {
        // A character the font lacks is drawn as the font's question mark.
        Glyph q = glyph('?');
        return glyphs_[cp] = q;
    }
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&font_->info, g.index, &adv, &lsb);
    g.advance = float(adv) * scale_;
    int w = 0, h = 0, xo = 0, yo = 0;
    // The outline is stored as 128 and each pixel of distance changes it by 128 / 6, about 21.3: 3
    // pixels inside gives 192, 6 pixels outside gives 0.
    unsigned char* bmp = stbtt_GetGlyphSDF(&font_->info, scale_, g.index, kSpread, 128, 128.0f / kSpread, &w, &h, &xo, &yo);
    if (bmp && w > 0 && h > 0 && w < kSide - 2 && h < kSide - 2) {
        // With shelfX_ at 1000, a glyph 30 wide would end past 1024, so a new shelf starts below
        // the tallest glyph of this one, leaving a blank pixel between them.
        if (shelfX_ + w + 1 > kSide) {
            shelfX_ = 1;
            shelfY_ += shelfH_ + 1;
            shelfH_ = 0;
        }
        if (shelfY_ + h + 1 <= kSide) {
            for (int row = 0; row < h; ++row)
                std::copy_n(bmp + row * w, w, pixels_.begin() + std::ptrdiff_t(shelfY_ + row) * kSide + shelfX_);
            g.x = shelfX_;
            g.y = shelfY_;
            g.w = w;
            g.h = h;
            g.xoff = float(xo);
            g.yoff = float(yo);
            shelfX_ += w + 1;
            shelfH_ = std::max(shelfH_, h);
            changed_ = true;
            dirtyFirst_ = std::min(dirtyFirst_, g.y);
            dirtyEnd_ = std::max(dirtyEnd_, g.y + h);
        }
        // A full atlas leaves later glyphs as blank advances rather than failing the text.
    }
    if (bmp) stbtt_FreeSDF(bmp, nullptr);
    return glyphs_[cp] = g;
}

std::vector<GlyphQuad> GlyphAtlas::layout(const std::string& text) {
    std::vector<GlyphQuad> quads;
    if (!font_) return quads;
    const std::vector<std::uint32_t> cps = decodeUtf8(text);
    // Lines first, to centre each one and the block.
    std::vector<std::vector<std::uint32_t>> lines(1);
    for (std::uint32_t c : cps) {
        if (c == '\n') lines.emplace_back();
        else if (c != '\r') lines.back().push_back(c);
    }
    const float lineHeight = ascent_ - descent_ + lineGap_;
    const float unit = 1.0f / float(kPixelHeight);
    // With ascent 38, descent -10 and one line, the block is 48 high and the baseline -14, so the
    // line spans 24 to -24.
    const float blockHeight = lineHeight * float(lines.size() - 1) + (ascent_ - descent_);
    // Baseline of the first line, in pixels, y up, with the block centred on 0.
    float baseline = blockHeight / 2 - ascent_;
    for (const auto& line : lines) {
        // Measured with the same kerning as the placing pass below, or the line would be off
        // centre.
        float width = 0;
        int prev = 0;
        for (std::uint32_t c : line) {
            const Glyph& g = glyph(c);
            if (prev) width += float(stbtt_GetGlyphKernAdvance(&font_->info, prev, g.index)) * scale_;
            width += g.advance;
            prev = g.index;
        }
        float pen = -width / 2;
        prev = 0;
        for (std::uint32_t c : line) {
            const Glyph& g = glyph(c);
            if (prev) pen += float(stbtt_GetGlyphKernAdvance(&font_->info, prev, g.index)) * scale_;
            if (g.w > 0) {
                GlyphQuad q;
                q.x0 = (pen + g.xoff) * unit;
                q.x1 = (pen + g.xoff + float(g.w)) * unit;
                // yoff counts down from the baseline, hence the subtraction; v0 takes the larger
                // row because row 0 is the top.
                q.y1 = (baseline - g.yoff) * unit;
                q.y0 = (baseline - g.yoff - float(g.h)) * unit;
                q.u0 = float(g.x) / kSide;
                q.u1 = float(g.x + g.w) / kSide;
                q.v0 = float(g.y + g.h) / kSide;
                q.v1 = float(g.y) / kSide;
                quads.push_back(q);
            }
            pen += g.advance;
            prev = g.index;
        }
        baseline -= lineHeight;
    }
    return quads;
}

std::vector<std::uint32_t> decodeUtf8(const std::string& s) {
    std::vector<std::uint32_t> out;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        // The lead byte gives the length, 0 for a stray continuation byte. E2 82 AC has length 3
        // and builds 2, 0x82, then 0x20AC.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        std::uint32_t cp = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        bool ok = len > 0 && i + std::size_t(len) <= n;
        for (int k = 1; ok && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr std::uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips just one byte, so a valid character after a broken sequence survives: E2 41
            // yields U+FFFD, then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(len);
    }
    return out;
}

}  // namespace eng::gl
