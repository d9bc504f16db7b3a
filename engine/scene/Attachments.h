// The engine's own attachments an object may carry besides its components: a renderer (with its
// material instance), a 3D text, a box collider, an audio source and a camera. The draw list and
// the voices are made from them (engine/render, engine/audio); the game only sets their state.
#pragma once

#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace eng {

// The renderer's own material instance: changing it affects only this object.
struct MaterialInstance {
    std::string name;          // the material asset last assigned ("" for none)
    Color color;               // tint, with alpha
    const Texture* texture = nullptr;  // main texture
    Vec2 textureOffset;        // main-texture offset; textures wrap
};

// Shows the object with a primitive mesh ("plane" 10x10 in local x-z, "quad" and "cube" 1 across).
struct Renderer {
    bool visible = true;
    std::string mesh = "quad";
    MaterialInstance material;
    // Replaces the instance's values with the asset's, so a tint lasts until the next assignment.
    void setMaterial(const Material* m) {
        if (!m) return;
        material.name = m->name;
        material.color = m->color;
        material.texture = m->texture;
    }
};

// A text shown in world space, centred on the object.
struct TextMesh {
    std::string text;
    double size = 1;      // character height in world units at scale 1
    Color color;
};

// A box in the object's local space; follows the object's rotation and scale.
struct BoxCollider {
    bool enabled = true;
    Vec3 center;
    Vec3 size{1, 1, 1};
};

// Plays clips. Headless simulates playback so that isPlaying() behaves the same everywhere.
// A looping source plays its clip over and over, joined end to start, until stop(); stop(s)
// with s > 0 fades it out over s seconds of unscaled time and then stops it.
struct AudioSource {
    const AudioClip* clip = nullptr;
    bool playing = false;
    double playedFor = 0;   // unscaled seconds since play(), loops included
    double volume = 1;
    bool loop = false;
    // The fade's own gain on top of volume (1 unless stop(s) is fading it out), and its change
    // per unscaled second.
    double fade = 1;
    double fadeSpeed = 0;
    // Starts the current clip from its beginning.
    void play() {
        if (!clip) return;
        playing = true;
        playedFor = 0;
        fade = 1;
        fadeSpeed = 0;
        ++plays;
    }
    // Stops now, or fades out over `seconds` and stops then.
    void stop(double seconds = 0) {
        if (!playing) return;
        if (seconds > 0) fadeSpeed = -fade / seconds;
        else playing = false;
    }
    bool isPlaying() const { return playing; }
    // How many times play() started a clip: the audio backend starts a voice for each new one.
    unsigned plays = 0;
};

// An orthographic camera looking toward +z; `size` is half the visible height in world units.
// `width` is the play area's full width that must stay whole on any screen shape: a screen too
// narrow for it shows more height instead (the view widens around the play area, never crops it).
// `portrait`: on a screen taller than wide, the camera takes these instead (a screen may be laid
// out twice, once for landscape and once upright; Layout.h).
struct Camera {
    double size = 5;
    double width = 0;
    bool hasPortrait = false;
    double portraitSize = 5, portraitWidth = 0;
    double sizeFor(Vec2 screen) const { return hasPortrait && screen.y > screen.x ? portraitSize : size; }
    double widthFor(Vec2 screen) const { return hasPortrait && screen.y > screen.x ? portraitWidth : width; }
};

// Where an object goes when the screen's shape is not the 16:9 its screen was laid out for; the
// layout step (engine/render/Layout.h) reads it at load and whenever the screen's size changes.
// Per axis: `Centre` stays where it is, `Min` / `Max` keep the distance to the left / bottom or
// right / top edge of the view, `Spread` moves it apart from the camera's centre as the view
// widens (size kept), `Stretch` moves and scales it with the view. `cover` scales it evenly by
// the larger of the two stretches (a background that must fill the view without distortion).
// `minPx`: its collider is at least this many CSS pixels each way on screen (it grows about its
// own position when the screen is small). The rest is the layout step's record of what it did.
struct Anchor {
    enum Mode { Centre, Min, Max, Spread, Stretch };
    Mode x = Centre, y = Centre;
    bool cover = false;
    double minPx = 0;
    // `minTextPx`: its text's characters are at least this many CSS pixels tall (it grows evenly).
    double minTextPx = 0;

    // The other arrangements: on a screen taller than wide the object takes its `portrait` place,
    // on a short landscape screen (a phone held sideways: under kCompactHeight CSS pixels high)
    // its `compact` place, where it has one. A placement says a local position and scale (x and
    // y; z stays) and the anchor rules it follows there; the portrait one is measured against the
    // camera's upright view on 9:16, the compact one against the landscape view on 16:9.
    // `landscape` is its place in the scene data, kept by the layout step.
    struct Placement {
        Vec2 position, scale{1, 1};
        bool hasPosition = false, hasScale = false;  // said in the scene data (else as in landscape)
        Mode x = Centre, y = Centre;
        bool cover = false;
        double minPx = 0, minTextPx = 0;
        // A picture of its own there (a tall card upright); null: the scene data's.
        const Material* material = nullptr;
    };
    enum Arrangement { Landscape, Portrait, Compact };
    static constexpr double kCompactHeight = 600;
    bool hasPortrait = false, hasCompact = false;
    Placement portrait, compact;
    Arrangement in = Landscape;  // the placement in use
    bool placed = false;         // `landscape` holds the scene data's place
    Placement landscape;
    // The renderer's material as the scene data set it, while a placement's own picture is shown.
    MaterialInstance sceneMaterial;

    const Placement& placement(Arrangement which) const {
        return which == Portrait ? portrait : which == Compact ? compact : landscape;
    }
    // Where the layout puts the object's own place from its scene data now (local x, y): a home
    // the game keeps (a plate put back after a drag) follows a turn or resize by the change of it.
    Vec2 place() const {
        const Vec2 p = placement(in).position;
        return {along.x * p.x + offset.x, along.y * p.y + offset.y};
    }
    // What the last layout did: position = along * laid-out-for-16:9 + offset, scale x factor.
    Vec2 along{1, 1};
    Vec2 offset;
    Vec2 factor{1, 1};
};

}  // namespace eng
