#pragma once
// What one frame draws, as plain data: the render model of a world flattened into ordered camera
// passes with their draw lists. The client turns it into GL calls; tests read it directly.
//
// Every colour here is linear light (the model's sRGB colours already converted), so the client
// only shades. Per camera (in draw order): opaque meshes (near to far, so nearer surfaces hide
// what is behind them before it is shaded), then transparent items — meshes, lines, billboards
// and particle systems together — sorted back to front by distance from the camera, ties in
// creation order. The particles of a blended (not additive) system are back to front too.
// Culling: inactive objects and disabled components are skipped, objects on layers outside the
// camera's mask, and objects whose bounding sphere lies wholly beyond the draw distance.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "engine/render/static_batches.h"

namespace fl {

class World;

inline constexpr int kMaxDirectionalLights = 2;
inline constexpr int kMaxObjectLights = 4;   // point and spot lights on one object
inline constexpr int kMaxFrameLights = 64;   // point and spot lights in one frame, nearest first
inline constexpr int kMaxReachLights = 16;   // point and spot lights listed as reaching one object

// The colour as linear light (gamma 2, alpha kept); values over 1 stay brighter than white.
Vec3 linearColor(Vec4 srgb);

// The pixels (x0, y0, x1, y1; y up, as GL counts) of a viewport that a sphere can cover, from the
// corners of the box around it. The whole viewport when part of the box is behind the eye; false
// when the sphere is wholly off screen.
bool sphereScreenRect(const Mat4& viewProj, Vec3 centre, float radius, Vec2 viewport, Vec4& rect);

struct MeshDraw {
    std::shared_ptr<const Mesh> mesh;  // never null
    bool primitive = true;             // a unit primitive: the pattern is laid by position, not uv
    Mat4 model{1.f};
    Vec4 color{1.f};                   // linear, alpha as given
    Vec3 emission{0.f};                // linear
    float roughness = 0.75f, metalness = 0;
    SurfacePattern pattern = SurfacePattern::None;
    float patternScale = 1;
    float distance = 0;                // from the camera
    float radius = 0;                  // of its bounding sphere, world units
    uint8_t directionalMask = 0b11;    // which of the frame's directional lights reach it
    uint8_t lightCount = 0;            // the point and spot lights reaching it: indices into RenderFrame::lights
    std::array<uint8_t, kMaxObjectLights> lights{};
    // Every point and spot light that reaches it (its layer allowing), not only those it is shaded
    // with: what the client may carry at its vertices instead. Indices into RenderFrame::lights,
    // in ascending order.
    uint8_t reachCount = 0;
    std::array<uint8_t, kMaxReachLights> reach{};
    bool streamed = false;             // made for this frame only: sent anew, not kept by the client
};

struct LineDraw {
    std::vector<Vec3> points;  // world space, at least two
    float width = 0;
    Vec4 color{1.f}, endColor{1.f};
    bool additive = false;
};

// A mark on a surface: the quad's centre, its two half-edge vectors along the surface, and the
// colour it multiplies what is already on the screen by, already faded (white: no mark).
struct DecalDraw {
    Vec3 centre{0.f}, axisU{0.f}, axisV{0.f}, normal{0.f, 1.f, 0.f};
    Vec3 color{1.f};
    DecalShape shape = DecalShape::BulletHole;
    float seed = 0;
};

struct BillboardDraw {
    Vec3 position{0.f};
    Vec2 size{0.f};
    Vec4 color{1.f};
    float rotation = 0;
    bool additive = true;
};

// One particle as a camera-facing quad, in world space.
struct ParticleQuad {
    Vec3 position{0.f};
    Vec2 size{0.f};      // across and up; a streak: across and along its travel
    Vec4 color{1.f};     // lit systems already carry the scene's light
    float rotation = 0;  // degrees about the view axis (not streaks)
    Vec3 axis{0.f};      // streaks: the unit direction of travel
    float seed = 0;      // in [0, 1): varies the look of each puff
};

struct ParticleBatchDraw {
    ParticleTexture texture = ParticleTexture::Glow;
    bool additive = true;
    std::vector<ParticleQuad> quads;
};

enum class TransparentKind : uint8_t { Mesh, Line, Billboard, Particles };

struct TransparentItem {
    TransparentKind kind;
    uint32_t index;  // into the pass's transparentMeshes, lines, billboards or particles
    float distance;  // from the camera, for the back-to-front order
};

struct DirectionalLightData {
    Vec3 direction{0.f, -1.f, 0.f};  // the way the light travels, unit length
    Vec3 color{1.f};                  // linear colour × intensity
    bool shadows = false;             // this one casts the sun's shadows
};

// A point light, or a spot light when cosOuter > -1.
struct LocalLightData {
    Vec3 position{0.f};
    Vec3 direction{0.f, 0.f, 1.f};  // spot lights: the way the cone points
    Vec3 color{1.f};                 // linear colour × intensity
    float range = 10;
    float cosOuter = -2, cosInner = -1;  // of the half angles
};

// Something that casts the sun's shadow. `id` names the renderer and `version` changes whenever
// it moves, so the client can keep what stands still from one frame to the next.
struct ShadowCaster {
    std::shared_ptr<const Mesh> mesh;
    Mat4 model{1.f};
    Vec3 centre{0.f};
    float radius = 0;
    uint64_t id = 0, version = 0;
    bool streamed = false;  // made for this frame only (MeshDraw::streamed)
};

// What moves casts its shadow only this far from the camera, as a share of the shadow distance.
inline constexpr float kMovingShadowReach = 0.6f;

struct ShadowSettings {
    bool enabled = false;
    int resolution = 0;
    int softness = 0;
    float distance = 0;     // from the main camera
    Vec3 eye{0.f};          // the main camera's position and its forward
    Vec3 forward{0.f, 0.f, 1.f};
};

struct SkyData {
    Vec3 top{0.f}, horizon{0.f}, ground{0.f}, cloud{1.f};  // linear
    float rotation = 0;     // degrees, the cloud layer about +Y
    float cloudCover = 0;   // 0 clear to 1 overcast
    float sunSize = 1;      // degrees
    float exposure = 1;
};

struct CameraPass {
    Mat4 view{1.f}, projection{1.f};
    Vec3 position{0.f};
    CameraClear clear = CameraClear::Sky;
    Vec4 background{0.f};  // linear
    std::vector<MeshDraw> opaque;
    std::vector<DecalDraw> decals;  // drawn over the opaque surfaces, before anything blended
    std::vector<MeshDraw> transparentMeshes;
    std::vector<LineDraw> lines;
    std::vector<BillboardDraw> billboards;
    std::vector<ParticleBatchDraw> particles;
    std::vector<TransparentItem> transparent;  // back to front
};

struct RenderFrame {
    std::vector<CameraPass> passes;  // in draw order
    std::vector<DirectionalLightData> directionalLights;  // brightest first, at most kMaxDirectionalLights
    std::vector<LocalLightData> lights;  // point and spot lights, nearest the main camera first
    Vec3 ambientSky{0.f}, ambientGround{0.f};
    bool fog = false;
    bool fogFromSky = true;
    Vec3 fogColor{0.f};
    float fogDensity = 0;
    SkyData sky;
    ShadowSettings shadow;
    std::vector<ShadowCaster> shadowCasters;  // opaque casters the main camera's world holds, near it
};

// Flattens the world's render model for a viewport of that size (pixels; the aspect of the
// projection). Uses the world's RenderSettings and QualitySettings when present, their defaults
// otherwise. A world without an active camera gives no passes. With `batches` (kept by the
// caller from frame to frame), the small solid things that stand still are drawn merged.
RenderFrame buildRenderFrame(const World& world, Vec2 viewportSize, StaticBatches* batches = nullptr);

}  // namespace fl
