// Frame times, start-up and memory of the desktop window, and of the bare windows that are their
// limits on the same display. Run it on a display, or on a virtual one:
//   tools/with-xvfb.sh build/release/window_bench          a busy shift: window beside headless
//   window_bench shift [FRAMES]   the busy shift in the window, as figures for tools/bench-table.sh
//   window_bench bare [FRAMES]    a window that only clears and swaps
//   window_bench quad [FRAMES]    a window that also draws one full-screen textured quad
// Each figure mode prints `NAME VALUE` lines: the busy frames' median and p99 (ms), the longest
// frame after the first and the number of frames over twice the median (from the first frame on,
// warm-up included), the time from the program's start to its first frame on screen (ms) and the
// peak resident memory (KB). One mode per process, so that start-up and memory are its own.
// The busy shift: every seat taken, customers bobbing and waiting, a patty on the grill, at
// 1280 x 720. Frames are unpaced, so each one is the whole work of a frame (game, draw list, GL
// draw, swap, sound).
#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/InputScript.h"
#include "engine/platform/desktop/DesktopPlatform.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/Game.h"
#include "game/shift/CustomerController.h"
#include "game/shift/MainGameController.h"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point programStart;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Candies keep the seated customers from leaving, so the seats stay taken.
void calmEveryone(app::Session& s) {
    for (eng::GameObject* o : s.engine().scene().findAllWithTag("customer"))
        if (auto* c = o->getComponent<game::CustomerController>())
            if (c->currentCustomerPatience < 5) c->receiveCandy();
}

int seated(app::Session& s) {
    int n = 0;
    for (eng::GameObject* o : s.engine().scene().findAllWithTag("customer"))
        if (auto* c = o->getComponent<game::CustomerController>()) n += c->isOnSeat && !c->isLeaving;
    return n;
}

long peakRssKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
    std::fclose(f);
    return kb;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(double(v.size()) * p))];
}

struct Figures {
    double median = 0, p99 = 0;
    // Over every frame from the first one on (warm-up included), the first one left out.
    double maxAfterFirst = 0;
    int overTwiceMedian = 0;
    double firstFrameMs = 0;
    int seats = 0;
};

// Frames from the first: the busy ones are the last `busy`.
Figures summarise(const std::vector<double>& all, std::size_t busy) {
    Figures f;
    const std::vector<double> tail(all.end() - std::ptrdiff_t(std::min(busy, all.size())), all.end());
    f.median = percentile(tail, 0.5);
    f.p99 = percentile(tail, 0.99);
    for (std::size_t i = 1; i < all.size(); ++i) {
        f.maxAfterFirst = std::max(f.maxAfterFirst, all[i]);
        f.overTwiceMedian += all[i] > 2 * f.median;
    }
    return f;
}

// Fills every seat, then times `frames` frames; every frame is timed from the first.
Figures measureShift(std::unique_ptr<eng::Platform> platform, int frames, bool window) {
    app::Options o;
    // The store stays in memory: the bench never touches the player's save.
    o.headless = true;
    o.screen = "Game-qv";
    o.content = GAME_CONTENT_DIR;
    o.seed = 3;
    o.textPrefs = {{"gameMode", "FREEPLAY"}};
    app::Session s(o, game::registerGame, std::move(platform));
    s.engine().setInputScript(eng::InputScript::parse("20 drag @Dispenser-Patty @Grill 8\n", "bench"));
    std::vector<double> ms;
    ms.reserve(std::size_t(frames) + 10000);
    double firstFrame = 0;
    auto step = [&] {
        const auto t0 = Clock::now();
        s.run(1);
        ms.push_back(msSince(t0));
        if (ms.size() == 1) firstFrame = msSince(programStart);
    };
    for (int i = 0; i < 100 && seated(s) < 4; ++i) {
        for (int k = 0; k < 100; ++k) step();
        calmEveryone(s);
    }
    for (int i = 0; i < frames; ++i) {
        step();
        if (i % 100 == 0) calmEveryone(s);
    }
    Figures f = summarise(ms, std::size_t(frames));
    f.firstFrameMs = window ? firstFrame : 0;
    f.seats = seated(s);
    return f;
}

std::unique_ptr<eng::DesktopPlatform> openGameWindow() {
    auto desktop = std::make_unique<eng::DesktopPlatform>();
    eng::DesktopPlatform::Config config;
    const app::DataDirs dirs = app::findDataDirs();
    config.assetRoot = dirs.assets;
    config.fontFile = dirs.assets + "/fonts/Comfortaa-Bold.ttf";
    config.fixedFrameSeconds = 0.02;
    std::string error;
    if (!desktop->open(config, error)) {
        std::fprintf(stderr, "window_bench: %s\n", error.c_str());
        std::exit(2);
    }
    desktop->setTargetFrameRate(0);
    return desktop;
}

// The limits: a GLES 3 window like the game's, that clears and swaps, and with `quad` also
// draws one full-screen quad of a 1280 x 720 picture each frame.
Figures measureBare(int frames, bool quad) {
    if (!glfwInit()) {
        std::fprintf(stderr, "window_bench: no display\n");
        std::exit(2);
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    GLFWwindow* w = glfwCreateWindow(1280, 720, "bare", nullptr, nullptr);
    if (!w) {
        std::fprintf(stderr, "window_bench: no GLES 3 window\n");
        std::exit(2);
    }
    glfwMakeContextCurrent(w);
    glfwSwapInterval(0);
    GLuint program = 0, vao = 0, vbo = 0, tex = 0;
    if (quad) {
        const char* vs = "#version 300 es\nlayout(location=0) in vec2 p;out vec2 uv;"
                         "void main(){uv=p*0.5+0.5;gl_Position=vec4(p,0.0,1.0);}";
        const char* fs = "#version 300 es\nprecision mediump float;in vec2 uv;uniform sampler2D t;out vec4 c;"
                         "void main(){c=texture(t,uv);}";
        auto shader = [](GLenum kind, const char* src) {
            const GLuint s = glCreateShader(kind);
            glShaderSource(s, 1, &src, nullptr);
            glCompileShader(s);
            return s;
        };
        program = glCreateProgram();
        glAttachShader(program, shader(GL_VERTEX_SHADER, vs));
        glAttachShader(program, shader(GL_FRAGMENT_SHADER, fs));
        glLinkProgram(program);
        const float pts[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof pts, pts, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        std::vector<std::uint8_t> px(1280 * 720 * 4);
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = std::uint8_t((i * 7) ^ (i >> 11));
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1280, 720, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glUseProgram(program);
    }
    std::vector<double> ms;
    double firstFrame = 0;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        glfwPollEvents();
        int fw = 0, fh = 0;
        glfwGetFramebufferSize(w, &fw, &fh);
        glViewport(0, 0, fw, fh);
        glClearColor(0.23f, 0.16f, 0.13f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (quad) glDrawArrays(GL_TRIANGLES, 0, 6);
        glfwSwapBuffers(w);
        ms.push_back(msSince(t0));
        if (i == 0) firstFrame = msSince(programStart);
    }
    Figures f = summarise(ms, ms.size());
    f.firstFrameMs = firstFrame;
    glfwDestroyWindow(w);
    glfwTerminate();
    return f;
}

void printFigures(const Figures& f) {
    std::printf("median_ms %.4f\np99_ms %.4f\nmax_after_first_ms %.4f\nover_twice_median %d\n", f.median, f.p99,
                f.maxAfterFirst, f.overTwiceMedian);
    std::printf("first_frame_ms %.2f\npeak_rss_kb %ld\n", f.firstFrameMs, peakRssKb());
}

}  // namespace

int main(int argc, char** argv) {
    programStart = Clock::now();
    const std::string mode = argc > 1 ? argv[1] : "";
    const int frames = argc > 2 ? std::max(10, std::atoi(argv[2])) : 2000;
    if (mode == "shift") {
        const Figures f = measureShift(openGameWindow(), frames, true);
        printFigures(f);
        std::printf("seats %d\n", f.seats);
        return 0;
    }
    if (mode == "bare" || mode == "quad") {
        printFigures(measureBare(frames, mode == "quad"));
        return 0;
    }
    if (!mode.empty()) {
        std::fprintf(stderr, "usage: window_bench [shift|bare|quad [FRAMES]]\n");
        return 2;
    }
    const Figures w = measureShift(openGameWindow(), frames, true);
    const Figures h = measureShift(std::make_unique<eng::HeadlessPlatform>(0.02, eng::Vec2{1280, 720}), frames, false);
    std::printf("busy shift, 1280 x 720, %d frames, %d and %d seats taken\n", frames, w.seats, h.seats);
    std::printf("  window (GLES 3, this display):  median %.3f ms   p99 %.3f ms\n", w.median, w.p99);
    std::printf("  headless:                       median %.3f ms   p99 %.3f ms\n", h.median, h.p99);
    return 0;
}
