/*
 * Connects the browser to the engine: DOM callbacks turn touches, mouse, keys and page state into
 * InputEvents in queue_, which pollEvents() hands over once per frame, and present() sends the
 * frame to the GL renderer and the sound player. run() stores the frame function that the
 * browser's animation loop calls through loopThunk(). Context loss drops the renderer and
 * restoration rebuilds it, so renderer_ can be null at any frame. Canvas size and pixel ratio,
 * kept by fitCanvas(), also scale the input positions.
 */
#include "engine/platform/web/WebPlatform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/audio/openal/OpenAlPlayer.h"
#include "engine/platform/web/LocalPrefStorage.h"
#include "engine/render/gl/GlesRenderer.h"

namespace eng {

namespace {

const char* kCanvas = "#canvas";

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    long ids[32], xs[32], ys[32];
    int changed[32];
    // The local arrays hold 32 touches; further ones are ignored rather than written past the end.
    const int n = std::min(e->numTouches, 32);
    for (int i = 0; i < n; ++i) {
        ids[i] = e->touches[i].identifier;
        xs[i] = e->touches[i].clientX;
        ys[i] = e->touches[i].clientY;
        changed[i] = e->touches[i].isChanged;
    }
    static_cast<WebPlatform*>(self)->touch(type, n, ids, xs, ys, changed);
    return EM_TRUE;  // no emulated mouse events, no scrolling or zooming
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    static_cast<WebPlatform*>(self)->mouse(type, e->button, e->clientX, e->clientY);
    // Returning true suppresses the browser's default action for presses and releases, while moves
    // keep theirs.
    return type != EMSCRIPTEN_EVENT_MOUSEMOVE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    static_cast<WebPlatform*>(self)->key(type == EMSCRIPTEN_EVENT_KEYDOWN, e->key, e->repeat);
    return EM_FALSE;  // the page keeps its own keys (reload, devtools)
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* self) {
    static_cast<WebPlatform*>(self)->fitCanvas();
    return EM_FALSE;
}

EM_BOOL onContextLost(int, const void*, void* self) {
    static_cast<WebPlatform*>(self)->contextLost();
    return EM_TRUE;  // the default action would keep the context from coming back
}

EM_BOOL onContextRestored(int, const void*, void* self) {
    static_cast<WebPlatform*>(self)->contextRestored();
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    static_cast<WebPlatform*>(self)->visibility(e->hidden);
    return EM_FALSE;
}

// clang-format off
EM_JS(void, webOpenUrl, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});
// The lock is granted asynchronously, so it is kept on Module, where a later call with 0 finds it
// to release. A browser without wake locks, or one that refuses, simply leaves the display to its
// usual timeout.
EM_JS(void, webKeepScreenOn, (int on), {
    if (!navigator.wakeLock) return;
    if (on && !Module.wakeLock) {
        navigator.wakeLock.request("screen").then(function(l) { Module.wakeLock = l; }).catch(function() {});
    } else if (!on && Module.wakeLock) {
        Module.wakeLock.release();
        Module.wakeLock = null;
    }
});
// clang-format on

}  // namespace

// The context comes first because the renderer needs a current one, and the listeners come last,
// so that no callback meets a half-built object. They keep `this` as a raw pointer, so the object
// must stay at its address while they are registered.
WebPlatform::WebPlatform(const Config& config) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    // An opaque canvas: whatever alpha the drawing leaves behind, the page does not shine through.
    attrs.alpha = EM_FALSE;
    attrs.antialias = EM_TRUE;
    attrs.premultipliedAlpha = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(kCanvas, &attrs);
    // Handles are positive and failures are zero or negative, so context_ > 0 serves as the test
    // for a usable context from here on.
    if (ctx > 0 && emscripten_webgl_make_context_current(ctx) == EMSCRIPTEN_RESULT_SUCCESS)
        context_ = static_cast<int>(ctx);
    fitCanvas();
    assetRoot_ = config.assetRoot;
    fontFile_ = config.fontFile;
    if (context_ > 0) buildRenderer();
    else error_ = "no WebGL 2 context";
    audio_ = std::make_unique<openal::OpenAlPlayer>();
    audio_->setAssetRoot(config.assetRoot);
    audio_->onBadFile = [this](const std::string& m) { notes_.push_back("Sound not played: " + m); };
    std::string message;
    // A failed open only leaves a note. audio_ stays non-null, which lets present() ask isOpen()
    // without a null check.
    if (!audio_->open(message)) notes_.push_back("Audio: " + message);

    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
    // Moves and the release are followed on the whole page, so a drag that leaves the canvas ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onResize);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibility);
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE, onContextRestored);
    // The callback reports changes only, so a page opened in a background tab has to be asked for
    // its state once; run() uses the answer.
    EmscriptenVisibilityChangeEvent v;
    if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = v.hidden;
}

WebPlatform::~WebPlatform() {
    // This removes the listeners registered through Emscripten's HTML5 API for the whole page, not
    // just this object's. It goes first because they point at this object; the renderer goes
    // before the context that its GL objects live in.
    emscripten_html5_remove_all_event_listeners();
    renderer_.reset();
    audio_.reset();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

// Used at start and again after a context loss, which is why the asset root and font file are kept
// as members. renderer_ is set only after init() succeeds, so a non-null renderer_ is an
// initialised one. A missing font costs the texts, not the renderer.
bool WebPlatform::buildRenderer() {
    auto renderer = std::make_unique<gl::GlesRenderer>();
    if (!renderer->init(error_)) return false;
    renderer->setAssetRoot(assetRoot_);
    renderer->onMissingFile = [this](const std::string& f) { notes_.push_back("Missing picture: " + f); };
    std::string fontError;
    if (!renderer->loadFont(fontFile_, fontError)) notes_.push_back("Texts are not drawn: " + fontError);
    renderer_ = std::move(renderer);
    return true;
}

void WebPlatform::contextLost() {
    if (contextLost_) return;
    contextLost_ = true;
    // What the renderer held went with the context; letting go of it now, while every call is
    // a no-op, leaves the restored context without stale errors.
    renderer_.reset();
    notes_.push_back("The picture was lost (WebGL context); waiting for it");
    // The game is told it lost focus, since the player can no longer see what happens;
    // contextRestored() sends the matching event.
    InputEvent e;
    e.kind = InputEvent::Focus;
    e.on = false;
    queue_.push_back(e);
}

void WebPlatform::contextRestored() {
    if (!contextLost_) return;
    contextLost_ = false;
    // The context must be current before buildRenderer() makes GL calls, hence the order of the
    // two tests. On failure focus is not given back and present() goes on without drawing.
    if (emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS || !buildRenderer()) {
        notes_.push_back("The picture did not come back: " + (error_.empty() ? std::string("no context") : error_));
        return;
    }
    notes_.push_back("The picture is back (WebGL context restored)");
    InputEvent e;
    e.kind = InputEvent::Focus;
    e.on = true;
    queue_.push_back(e);
}

void WebPlatform::fitCanvas() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    const double ratio = emscripten_get_device_pixel_ratio();
    if (w < 1 || h < 1) return;  // not laid out yet
    // Called each frame by pollEvents(), so an unchanged layout leaves early: setting a canvas's
    // size clears it, even to the same value.
    if (w == cssWidth_ && h == cssHeight_ && ratio == ratio_ && width_ > 1) return;
    cssWidth_ = w;
    cssHeight_ = h;
    ratio_ = ratio > 0 ? ratio : 1;
    // The buffer gets whole device pixels: 411 CSS pixels at a ratio of 2.625 are 1078.875,
    // rounded to 1079. The lower bound of 1 avoids an empty buffer.
    width_ = std::max(1, static_cast<int>(std::lround(w * ratio_)));
    height_ = std::max(1, static_cast<int>(std::lround(h * ratio_)));
    emscripten_set_canvas_element_size(kCanvas, width_, height_);
}

Vec2 WebPlatform::toPixels(long cssX, long cssY) const {
    // The canvas fills the page from its top-left corner: page (CSS) pixels, y down, to drawing
    // buffer pixels from the bottom-left corner, y up.
    const double sx = width_ / cssWidth_, sy = height_ / cssHeight_;
    // The half aims at the middle of the CSS pixel. With a 640 x 360 canvas and a 1280 x 720
    // buffer, (0, 0) becomes (1, 719), just inside the top-left corner.
    return {(static_cast<double>(cssX) + 0.5) * sx, height_ - (static_cast<double>(cssY) + 0.5) * sy};
}

// The browser lists fingers that did not change as well, and these are skipped. activeTouches_
// holds the ids that have begun and not ended, so a move or end without a known start is dropped,
// and a repeated start adds no second entry.
void WebPlatform::touch(int type, int count, const long* ids, const long* xs, const long* ys, const int* changed) {
    for (int i = 0; i < count; ++i) {
        if (!changed[i]) continue;
        InputEvent e;
        e.kind = InputEvent::TouchEvent;
        e.touchId = static_cast<int>(ids[i]);
        e.position = toPixels(xs[i], ys[i]);
        auto active = std::find(activeTouches_.begin(), activeTouches_.end(), ids[i]);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                e.phase = TouchPhase::Began;
                if (active == activeTouches_.end()) activeTouches_.push_back(ids[i]);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                e.phase = TouchPhase::Moved;
                if (active == activeTouches_.end()) continue;  // began before we listened
                break;
            default:
                e.phase = type == EMSCRIPTEN_EVENT_TOUCHEND ? TouchPhase::Ended : TouchPhase::Canceled;
                if (active == activeTouches_.end()) continue;
                activeTouches_.erase(active);
                break;
        }
        queue_.push_back(e);
    }
}

void WebPlatform::mouse(int type, int button, long x, long y) {
    // A finger on the screen drives the pointer; a mouse meanwhile would fight it.
    if (!activeTouches_.empty()) return;
    InputEvent e;
    e.position = toPixels(x, y);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        if (button != 0) return;
        mouseDown_ = true;
        e.kind = InputEvent::PointerDown;
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
        // Releases are heard on the whole page, so one counts only if its press began on the
        // canvas.
        if (button != 0 || !mouseDown_) return;
        mouseDown_ = false;
        e.kind = InputEvent::PointerUp;
    } else {
        e.kind = InputEvent::PointerMove;
    }
    queue_.push_back(e);
}

// Lets through single ASCII letters and digits, Escape, Enter and Space. Letters are raised to
// upper case, so "a" and "A" both arrive as "A" whatever Shift does; names such as "ArrowLeft" are
// dropped. Auto-repeat is dropped too, so a held key gives one KeyDown.
void WebPlatform::key(bool down, const char* name, bool repeat) {
    if (repeat || !name || !*name) return;
    std::string k = name;
    if (k.size() == 1 && std::isalnum(static_cast<unsigned char>(k[0])))
        k[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
    else if (k != "Escape" && k != "Enter" && k != " ")
        return;
    if (k == " ") k = "Space";
    InputEvent e;
    e.kind = down ? InputEvent::KeyDown : InputEvent::KeyUp;
    e.key = k;
    queue_.push_back(e);
}

void WebPlatform::visibility(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    // Releases made while the page is hidden may not arrive, so held touches and the button are
    // forgotten here. A late touch end then finds no active id and is ignored.
    activeTouches_.clear();
    mouseDown_ = false;
    InputEvent e;
    e.kind = InputEvent::Visibility;
    e.on = !hidden;
    queue_.push_back(e);
    if (hidden) {
        // A hidden page gets no animation frames: the game sees the loss in one frame now (it lets
        // go of what was held and pauses a running shift), then the loop waits.
        if (frame_ && !stopped_) frame_();
        if (frame_) emscripten_pause_main_loop();
    } else {
        lastNow_ = -1;  // the hidden span is no game time
        if (frame_) emscripten_resume_main_loop();
    }
}

double WebPlatform::frameSeconds() {
    const double now = emscripten_get_now() / 1000.0;
    // lastNow_ below 0 means there is no previous frame, at the start or after a hidden span, and
    // a nominal 1/60 s is used. Otherwise the step is the difference in seconds: 2.033 to 2.050
    // gives 0.017.
    const double dt = lastNow_ < 0 ? 1.0 / 60.0 : now - lastNow_;
    lastNow_ = now;
    return std::max(0.0, dt);
}

void WebPlatform::pollEvents(std::vector<InputEvent>& out) {
    // Rotation and resizes that came without a resize event (browser zoom, a CSS change).
    fitCanvas();
    // Events are appended in arrival order and then cleared, so each is delivered once.
    out.insert(out.end(), queue_.begin(), queue_.end());
    queue_.clear();
}

void WebPlatform::draw(const DrawList& list) {
    renderer_->begin(width_, height_, list.view, Color{0.23, 0.16, 0.13, 1});
    // Items are drawn in the order of the list; nothing is sorted here.
    for (const DrawItem& d : list.items) {
        if (d.kind == DrawItem::MeshItem)
            renderer_->drawMesh(d.mesh, d.model, d.color, d.texture ? d.texture->file : std::string(), d.textureOffset);
        else
            renderer_->drawText(d.model, d.text, d.textSize, d.color);
    }
    renderer_->end();
}

void WebPlatform::present(const Frame& frame) {
    // Without a renderer, as during a context loss, only the picture is skipped and the sound
    // below still gets its update.
    if (renderer_ && frame.drawList) draw(*frame.drawList);
    if (audio_->isOpen() && frame.voices) {
        voices_.clear();
        for (const Voice& v : *frame.voices)
            if (v.clip) voices_.push_back({v.objectId, v.clip->file, v.start, true, v.volume});
        // Muting still passes the voices on, with a master volume of 0, so the player keeps
        // following which ones exist.
        audio_->update(voices_, muted_ ? 0.0 : frame.masterVolume);
    }
}

bool WebPlatform::openUrl(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    webOpenUrl(url.c_str());
    return true;
}

void WebPlatform::keepScreenOn(bool on) { webKeepScreenOn(on ? 1 : 0); }

std::shared_ptr<PrefStorage> WebPlatform::defaultPrefsStorage() { return std::make_shared<LocalPrefStorage>(); }

// A static function because Emscripten takes a plain function pointer; the object travels as the
// argument. stopped_ is checked before the frame, so once it is set no further frame runs from
// here and the loop is cancelled.
void WebPlatform::loopThunk(void* self) {
    auto* p = static_cast<WebPlatform*>(self);
    if (p->stopped_) {
        emscripten_cancel_main_loop();
        return;
    }
    if (p->frame_) p->frame_();
}

void WebPlatform::run(std::function<void()> frame) {
    // Set before the loop starts, because visibility() takes a non-empty frame_ as the sign that
    // there is a loop to pause or resume.
    frame_ = std::move(frame);
    // Animation frames (fps 0): the browser paces the loop to the display and stops it in
    // background tabs; no simulated infinite loop, so the caller's objects must outlive main().
    emscripten_set_main_loop_arg(&WebPlatform::loopThunk, this, 0, EM_FALSE);
    // A page that starts hidden waits here until visibility(false) resumes the loop.
    if (hidden_) emscripten_pause_main_loop();
}

}  // namespace eng
