// The smaller levels of a picture, the same at build time (atlas pages, tools/art_atlas.cpp) and
// at run time (a picture without built levels): plain CPU work, no graphics library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng::gl {

// Averages each 2 x 2 block of an RGBA picture into one pixel (an odd last row or column is
// averaged with itself), weighting colour by alpha so that transparent pixels do not darken edges.
inline void halve(const std::vector<std::uint8_t>& src, int w, int h, std::vector<std::uint8_t>& out) {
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

}  // namespace eng::gl
