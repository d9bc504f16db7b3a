// From the scene's state to what a backend draws: an ordered list of plain items, the same for
// the desktop (GLES 3) and the browser (WebGL 2). Building it needs no graphics library, so the
// headless build and the tests can look at exactly what would be drawn.
//
// The view (one orthographic camera looking toward +z, the main camera of the scene):
//   - `center` is the camera's world position; x right, y up, a smaller z is nearer the viewer.
//   - The camera's size is half the visible height in world units; the visible width follows
//     the screen's aspect (half width = size x width / height), so a wider screen shows more at
//     the sides and never stretches. A camera with a play-area `width` keeps that width whole:
//     a screen too narrow for it shows more height instead (half height = width / 2 / aspect).
//     Without a camera: size 5 at (0, 0, -10).
//   - A world point p is on screen at pixel ((p.x - c.x) / hw + 1) / 2 x W, ((p.y - c.y) / hh + 1)
//     / 2 x H, origin bottom-left (`worldToScreen`); depth does not scale anything.
//
// The items, one per visible thing, back to front: larger world z first; equal z in creation
// order (the object made later is drawn over the earlier one). A backend draws them in list order
// with alpha blending, depth test off, and gets the intended overlaps.
//   - Mesh: an object whose renderer is visible, the object active in the hierarchy. `mesh` is
//     Plane (10 x 10 in local x-z, normal +y), Quad (1 x 1 in local x-y, facing -z) or Cube (1
//     across), centred on the origin; `model` places it in the world (the object's world
//     matrix; for a held button squashed as Scene::setDrawSquash says, for a posed subtree
//     moved, scaled and faded as Scene::setDrawPose says: its depth in the order is the posed one).
//     Colour with alpha multiplies the texture (white when `texture` is null); texture
//     coordinates run 0..1 across the mesh's face, plus `textureOffset`; a texture with an
//     offset wraps (repeats), one without is clamped at its edges.
//   - Text: an object's 3D text (when the object is active in the hierarchy and the text is not
//     empty), centred on the object's origin in its local x-y plane, characters `size` world
//     units high before the model's scale, in `color`. A text is an item of its own, ordered by
//     the same rule as meshes; an object with both draws its mesh first.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace eng {

class Scene;
class GameObject;

// The primitive meshes scene data names ("plane", "quad", "cube").
enum class Mesh { Plane, Quad, Cube };

// The main camera as a backend sets up its projection.
struct View {
    // The camera's world position.
    Vec3 center{0, 0, -10};
    // Half the visible width and height in world units.
    Vec2 halfExtent{5, 5};
    // The drawable size in device pixels.
    Vec2 screen;

    // World point to pixels (origin bottom-left), and a pixel to the world point on the camera plane.
    Vec2 worldToScreen(Vec3 p) const;
    Vec3 screenToWorld(Vec2 p) const;
};

// One thing to draw.
struct DrawItem {
    enum Kind { MeshItem, TextItem } kind = MeshItem;
    // The object it comes from (ids follow creation order).
    int objectId = 0;
    // Local to world: position, rotation and scale of the object, its parents' included.
    Mat4 model;
    // Meshes: the primitive. Texts: unused.
    Mesh mesh = Mesh::Quad;
    // The material instance's tint with alpha, or the text's colour.
    Color color;
    // Meshes: the main texture, null for a plain colour. Texts: null.
    const Texture* texture = nullptr;
    // Meshes: added to the texture coordinates (textures wrap).
    Vec2 textureOffset;
    // Texts: what is written and the character height in world units.
    std::string text;
    double textSize = 1;
};

// What a backend draws in one frame.
struct DrawList {
    View view;
    // Back to front; see the order above.
    std::vector<DrawItem> items;
};

// The view of the scene's main camera on a screen of `screen` pixels.
View viewOf(const Scene& scene, Vec2 screen);
// The view of one camera object (an object without a camera: the default view).
View viewOf(const GameObject& camera, Vec2 screen);
// Fills `out` (reusing its memory) with the scene's view and items.
void buildDrawList(const Scene& scene, Vec2 screen, DrawList& out);
// Adds a small note over everything in the top-right corner of the view: ink text on a cream
// panel (the engine's own "Not saved" while the preference store cannot write).
void addScreenNote(DrawList& list, const std::string& text);
// The mesh named in scene data; false for an unknown name.
bool meshFromName(const std::string& name, Mesh& out);

}  // namespace eng
