// Packs the rendered pictures into atlas pages, so that a screen draws from few textures:
//   art_atlas LIST OUT_DIR
// LIST has one "GROUP FILE SOURCE" line per picture: FILE is the name the content gives it
// ("art/candy.png"), SOURCE the rendered PNG. Pictures of one group (drawn together: the shift,
// the menus) share pages; a picture larger than kLargest on a side keeps a file of its own. Writes
// into OUT_DIR (whose art/ folder it owns and empties first):
//   art/atlas-GROUP-N.png   the pages, each picture surrounded by kPad pixels repeating its own
//                           edge (so filtering at its edge sees what a clamped texture of its own
//                           would), placed on a grid of kAlign pixels so that the first levels
//                           below keep every picture apart
//   art/NAME.png            the pictures of their own, as rendered
//   art/X.mipN.png          level N of each page and picture (half the size of level N - 1, down
//                           to 1 x 1), averaged as the renderer would (engine/render/gl/Mipmap.h)
//   art/atlas.txt           "page FILE WIDTH HEIGHT" per page, then "FILE PAGE X Y WIDTH HEIGHT
//                           OPAQUE" per packed picture (pixels, top-left origin; OPAQUE 1 when no
//                           pixel is transparent), read by the renderer
// Levels are averaged bottom row first, as the renderer holds pictures, so an odd row falls
// where its own averaging would drop it. Exit status 2 with one line on stderr on bad input.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include "engine/render/gl/Mipmap.h"

namespace {

namespace fs = std::filesystem;
constexpr int kPage = 2048;     // the widest texture every GLES 3 device takes
constexpr int kLargest = 1024;  // larger pictures stay files of their own
constexpr int kPad = 8;
constexpr int kAlign = 8;

struct Image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;  // RGBA, bottom row first
};

struct Entry {
    std::string file, source;
    Image image;
    int page = -1, x = 0, y = 0;  // top-left of the picture itself on its page, top row first
    int bottom = 0;               // the page row (bottom row first) of its bottom row
};

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "art_atlas: %s\n", message.c_str());
    std::exit(2);
}

Image load(const std::string& path) {
    Image im;
    int n = 0;
    stbi_set_flip_vertically_on_load(1);
    unsigned char* px = stbi_load(path.c_str(), &im.w, &im.h, &n, 4);
    if (!px) fail(path + ": not a readable PNG");
    im.px.assign(px, px + std::size_t(im.w) * std::size_t(im.h) * 4);
    stbi_image_free(px);
    return im;
}

void write(const fs::path& path, const Image& im) {
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.string().c_str(), im.w, im.h, 4, im.px.data(), im.w * 4)) fail(path.string() + ": cannot be written");
}

// Level 0 is written by the caller; levels 1.. beside it as NAME.mipN.png.
void writeLevels(const fs::path& level0, Image im) {
    const std::string stem = (level0.parent_path() / level0.stem()).string();
    for (int n = 1; im.w > 1 || im.h > 1; ++n) {
        Image next;
        eng::gl::halve(im.px, im.w, im.h, next.px);
        next.w = std::max(1, im.w / 2);
        next.h = std::max(1, im.h / 2);
        write(std::string(stem).append(".mip").append(std::to_string(n)).append(".png"), next);
        im = std::move(next);
    }
}

bool opaque(const Image& im) {
    for (std::size_t i = 3; i < im.px.size(); i += 4)
        if (im.px[i] != 255) return false;
    return true;
}

int roundUp(int v, int to) { return (v + to - 1) / to * to; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: art_atlas LIST OUT_DIR\n");
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list) fail(std::string(argv[1]) + ": cannot be read");
    std::map<std::string, std::vector<Entry>> groups;
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream in(line);
        std::string group;
        Entry e;
        if (!(in >> group >> e.file >> e.source)) continue;
        if (e.file.find("..") != std::string::npos || e.file.rfind("art/", 0) != 0) fail(e.file + ": not a file under art/");
        e.image = load(e.source);
        groups[group].push_back(std::move(e));
    }

    const fs::path out = argv[2];
    const fs::path art = out / "art";
    std::error_code ec;
    fs::remove_all(art, ec);
    fs::create_directories(art, ec);
    if (ec) fail(art.string() + ": cannot be made");

    std::ostringstream index;
    int pages = 0;
    for (auto& [group, entries] : groups) {
        std::vector<Entry*> waiting;
        for (Entry& e : entries) {
            if (e.image.w <= kLargest && e.image.h <= kLargest) {
                waiting.push_back(&e);
                continue;
            }
            fs::copy_file(e.source, out / e.file, fs::copy_options::overwrite_existing, ec);
            if (ec) fail(e.file + ": cannot be written");
            writeLevels(out / e.file, e.image);
        }
        for (int n = 0; !waiting.empty(); ++n) {
            std::vector<stbrp_rect> rects(waiting.size());
            for (std::size_t i = 0; i < waiting.size(); ++i) {
                rects[i].id = int(i);
                rects[i].w = roundUp(waiting[i]->image.w + 2 * kPad, kAlign);
                rects[i].h = roundUp(waiting[i]->image.h + 2 * kPad, kAlign);
            }
            std::vector<stbrp_node> nodes(kPage);
            stbrp_context ctx;
            stbrp_init_target(&ctx, kPage, kPage, nodes.data(), int(nodes.size()));
            stbrp_pack_rects(&ctx, rects.data(), int(rects.size()));
            // The page as small as what went on it, on the same grid.
            int pw = 0, ph = 0;
            std::vector<Entry*> placed, left;
            for (const stbrp_rect& r : rects) {
                Entry* e = waiting[std::size_t(r.id)];
                if (!r.was_packed) {
                    left.push_back(e);
                    continue;
                }
                e->page = pages;
                // Rows are counted from the bottom here, so that the picture's bottom row, where
                // its own averaging starts, lies on the grid.
                e->x = r.x + kPad;
                e->bottom = r.y + kPad;
                pw = std::max(pw, r.x + r.w);
                ph = std::max(ph, r.y + r.h);
                placed.push_back(e);
            }
            if (placed.empty()) fail(group + ": a picture does not fit on a page");
            Image page;
            page.w = roundUp(pw, 16);
            page.h = roundUp(ph, 16);
            page.px.assign(std::size_t(page.w) * std::size_t(page.h) * 4, 0);
            for (Entry* e : placed) {
                const Image& im = e->image;
                const int bottom = e->bottom;
                e->y = page.h - bottom - im.h;
                for (int y = -kPad; y < im.h + kPad; ++y)
                    for (int x = -kPad; x < im.w + kPad; ++x) {
                        const int sx = std::clamp(x, 0, im.w - 1), sy = std::clamp(y, 0, im.h - 1);
                        const std::uint8_t* s = &im.px[(std::size_t(sy) * std::size_t(im.w) + std::size_t(sx)) * 4];
                        std::uint8_t* d = &page.px[(std::size_t(bottom + y) * std::size_t(page.w) + std::size_t(e->x + x)) * 4];
                        std::copy_n(s, 4, d);
                    }
            }
            const std::string file = std::string("art/atlas-").append(group).append("-").append(std::to_string(n)).append(".png");
            write(out / file, page);
            writeLevels(out / file, page);
            index << "page " << file << " " << page.w << " " << page.h << "\n";
            ++pages;
            waiting = left;
        }
    }
    for (const auto& [group, entries] : groups)
        for (const Entry& e : entries)
            if (e.page >= 0)
                index << e.file << " " << e.page << " " << e.x << " " << e.y << " " << e.image.w << " " << e.image.h << " "
                      << (opaque(e.image) ? 1 : 0) << "\n";
    std::ofstream(art / "atlas.txt") << index.str();
    return 0;
}
