#pragma once
// The scene render model: components that say what the scene looks like. Game code adds them
// without a window; the desktop client draws them (engine/render/gl), the headless runner ignores them.
//
// Sections: camera · light · mesh renderer · line renderer · billboard · decal.
//
// Conventions: colours are "r g b a" as a colour picker shows them (sRGB; the renderer shades in
// linear light and turns them into it); values over 1 are brighter than white (glows). An alpha
// below 1 makes a surface transparent (blended, drawn back to front after the opaque ones).
// Emission adds light of its own that ignores the scene's lights. Layers: an object on layer L is seen by a camera whose
// cullingMask has bit L set.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/surface_look.h"

namespace fl {

class World;

// ---- Camera ----

enum class CameraClear {
    Sky,         // the render settings' sky gradient
    SolidColor,  // backgroundColor
    DepthOnly,   // keep the colour of cameras drawn before, clear depth (weapon cameras)
    Nothing,     // draw over everything as it is
};

struct Ray {
    Vec3 origin{0.f};
    Vec3 direction{0.f, 0.f, 1.f};  // unit length
};

// A view of the scene from the object's transform, looking along its forward (+Z). Cameras draw
// in ascending depth (ties: creation order), each over the previous one, so a weapon camera with
// a higher depth, DepthOnly clear and its own field of view draws over the main camera.
class Camera : public Behaviour<Camera> {
public:
    static constexpr bool kWorldIndexed = true;  // main() asks every frame
    float fieldOfView = 60.f;  // vertical, degrees; used clamped to [1, 179]
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000.f;
    CameraClear clearFlags = CameraClear::Sky;
    Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    float depth = 0.f;
    int cullingMask = -1;  // bit per layer; -1 sees every layer

    bool seesLayer(int layer) const;
    // World to view: the camera at the origin looking along +Z, +Y up, +X right.
    Mat4 viewMatrix() const;
    // Left-handed perspective for a width / height aspect, depth mapped to [-1, 1] (OpenGL).
    // Bad planes (near ≤ 0, far ≤ near) or aspect fall back to sane values rather than NaNs.
    Mat4 projectionMatrix(float aspect) const;
    // The screen pixel (origin top left, +y down) of a world point, and its distance along the
    // view; nullopt when the point is behind the camera.
    std::optional<Vec3> worldToScreenPoint(Vec3 world, Vec2 screenSize) const;
    // The ray from the camera through a screen pixel (origin top left, +y down).
    Ray screenPointToRay(Vec2 screen, Vec2 screenSize) const;

    // The game's main camera: the first active, enabled camera tagged "MainCamera", else the active
    // enabled camera of lowest depth; null when there is none.
    static Camera* main(const World& world);

    static void reflect(Reflector<Camera>& r);
};

// ---- Light ----

enum class LightType { Directional, Point, Spot };

// A directional light shines along the object's forward everywhere (the sun); a point light
// shines from the object's position in every direction and a spot light along its forward in a
// cone (a torch), soft at its edge; both fade to nothing at `range`. A light reaches only objects on the layers of its
// cullingMask. The brightest directional light with `shadows` on casts the sun's shadows (when the
// quality level has them); the client uses the two brightest directional lights, and for each
// object the point and spot lights nearest to it (QualityLevel::lightsPerObject).
class Light : public Behaviour<Light> {
public:
    static constexpr bool kWorldIndexed = true;  // every frame's drawing lists them
    LightType type = LightType::Directional;
    Vec4 color{1.f, 0.96f, 0.9f, 1.f};
    float intensity = 1.f;        // negative acts as 0
    float range = 10.f;           // point and spot lights, metres
    float spotAngle = 30.f;       // spot lights: the full width of the cone, degrees in (0, 179]
    float innerSpotAngle = -1.f;  // spot lights: full brightness inside this; negative: 80% of spotAngle
    int cullingMask = -1;         // bit per layer it lights; -1 lights every layer
    bool shadows = true;          // directional lights: may cast the sun's shadows

    bool lightsLayer(int layer) const;

    static void reflect(Reflector<Light>& r);
};

// ---- Mesh renderer ----

// Draws a mesh: one of the unit primitives (scale the transform for other sizes) or a shared
// model from code (sharedMesh, drawn instead when set). The material is colour, roughness,
// metalness, emission and pattern; a model whose vertices carry their own paint
// (Mesh::vertexMaterials) takes its roughness, metalness and pattern from them, and its vertex
// colours are multiplied by `color` (leave it white to see them as painted).
class MeshRenderer : public Behaviour<MeshRenderer> {
public:
    static constexpr bool kWorldIndexed = true;  // every frame's drawing lists them
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    std::shared_ptr<const Mesh> sharedMesh;
    Vec4 color{0.8f, 0.8f, 0.8f, 1.f};  // alpha below 1: transparent
    Vec3 emission{0.f};                 // added after lighting, unaffected by fog's darkening
    float roughness = 0.75f;
    float metalness = 0.f;
    SurfacePattern pattern = SurfacePattern::None;
    float patternScale = 1.f;
    bool castShadows = true;
    // A closed solid that fills its mesh's bounds (a container, a plain wall): it hides what
    // stands wholly behind it, so that is not drawn. Box primitives always count as such.
    bool occluder = false;

    bool transparent() const { return color.a < 0.999f; }
    // Draws this mesh as the given kind of surface.
    void setLook(const SurfaceLook& look);
    // The mesh drawn: sharedMesh when set, else the primitive (never null).
    const std::shared_ptr<const Mesh>& drawnMesh() const { return sharedMesh ? sharedMesh : primitiveMesh(mesh); }

    static void reflect(Reflector<MeshRenderer>& r);
};

// ---- Line renderer ----

// A camera-facing ribbon through two or more points (tracers, laser sights). Unlit; fades from
// color to endColor along the points. Fewer than two points draw nothing.
class LineRenderer : public Behaviour<LineRenderer> {
public:
    static constexpr bool kWorldIndexed = true;  // every frame's drawing lists them
    std::vector<Vec3> points;   // world space, or the object's local space when useWorldSpace is false
    bool useWorldSpace = true;
    float width = 0.05f;        // metres; negative acts as 0
    Vec4 color{1.f, 0.9f, 0.5f, 1.f};
    Vec4 endColor{1.f, 0.9f, 0.5f, 1.f};
    // Glows: a bright core in a soft halo that brightens what is behind (tracers, lasers);
    // otherwise the ribbon blends over it.
    bool additive = false;

    void setPositions(std::vector<Vec3> p) { points = std::move(p); }
    // The points in world space.
    std::vector<Vec3> worldPoints() const;

    static void reflect(Reflector<LineRenderer>& r);
};

// ---- Billboard ----

// A soft round sprite that always faces the camera (muzzle flashes, impacts, glows), at the
// object's position. Unlit; additive brightens what is behind it, otherwise alpha blends.
class Billboard : public Behaviour<Billboard> {
public:
    static constexpr bool kWorldIndexed = true;  // every frame's drawing lists them
    Vec2 size{0.5f, 0.5f};  // metres, scaled by the object's largest scale axis
    Vec4 color{1.f, 0.8f, 0.4f, 1.f};
    float rotation = 0.f;   // degrees about the view axis
    bool additive = true;

    static void reflect(Reflector<Billboard>& r);
};

// ---- Decal ----

enum class DecalShape { BulletHole, Splat, Scorch, Crack };

// A mark lying on a surface: a square of `size` in the object's X-Z plane, facing its +Y (the
// surface normal, as the shots place their impacts). It darkens and tints what lies under it
// (multiplies it by `color`; white leaves it as it is), so it reads right in sun or shade, and it
// fades to nothing over its last `fadeTime` seconds of `lifetime` (counted from its creation, in
// game time). A lifetime of 0 or less keeps it for good.
class Decal : public Behaviour<Decal> {
public:
    static constexpr bool kWorldIndexed = true;  // every frame's drawing lists them
    float size = 0.12f;  // metres, scaled by the object's largest scale axis
    Vec4 color{0.18f, 0.17f, 0.16f, 1.f};
    DecalShape shape = DecalShape::BulletHole;
    float lifetime = 10.f;
    float fadeTime = 3.f;

    void awake() override;
    // How much of the mark is left at game time `now`: 1 fresh, 0 gone.
    float strengthAt(float now) const;

    static void reflect(Reflector<Decal>& r);

private:
    float born_ = 0;
};

}  // namespace fl
