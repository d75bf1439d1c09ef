#pragma once
// What one frame draws, as plain data: the render model of a world flattened into ordered camera
// passes with their draw lists. The client turns it into GL calls; tests read it directly.
//
// Per camera (in draw order): opaque meshes (near to far, so nearer surfaces hide what is behind
// them before it is shaded), then transparent items — meshes, lines,
// billboards and particle systems together — sorted back to front by distance from the camera,
// ties in creation order. The particles of a blended (not additive) system are back to front too.
// Culling: inactive objects and disabled components are skipped, objects on layers outside the
// camera's mask, and objects whose bounding sphere lies wholly beyond the draw distance.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"

namespace fl {

class World;

struct MeshDraw {
    std::shared_ptr<const Mesh> mesh;  // never null
    bool primitive = true;             // a unit primitive: the pattern is laid by position, not uv
    Mat4 model{1.f};
    Vec4 color{1.f};
    Vec3 emission{0.f};
    float roughness = 0.75f, metalness = 0;
    SurfacePattern pattern = SurfacePattern::None;
    float patternScale = 1;
    bool castShadows = true;
    float distance = 0;  // from the camera
};

struct LineDraw {
    std::vector<Vec3> points;  // world space, at least two
    float width = 0;
    Vec4 color{1.f}, endColor{1.f};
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
    Vec3 color{1.f};                  // colour × intensity
};

struct PointLightData {
    Vec3 position{0.f};
    Vec3 color{1.f};  // colour × intensity
    float range = 10;
    // Spot lights: the cone's axis and the cosines of its outer and inner edges (a point light has
    // an outer cosine of -2: no cone).
    Vec3 direction{0.f, 0.f, 1.f};
    float cosOuter = -2.f, cosInner = -1.f;
};

inline constexpr int kMaxDirectionalLights = 2;
inline constexpr int kMaxPointLights = 8;

struct CameraPass {
    Mat4 view{1.f}, projection{1.f};
    Vec3 position{0.f};
    CameraClear clear = CameraClear::Sky;
    Vec4 background{0.f};
    std::vector<MeshDraw> opaque;
    std::vector<MeshDraw> transparentMeshes;
    std::vector<LineDraw> lines;
    std::vector<BillboardDraw> billboards;
    std::vector<ParticleBatchDraw> particles;
    std::vector<TransparentItem> transparent;  // back to front
    std::vector<PointLightData> pointLights;   // the nearest ones this camera sees, at most kMaxPointLights
};

struct RenderFrame {
    std::vector<CameraPass> passes;  // in draw order
    std::vector<DirectionalLightData> directionalLights;  // brightest first, at most kMaxDirectionalLights
    Vec3 ambient{0.f};
    bool fog = false;
    Vec3 fogColor{0.f};
    float fogDensity = 0;
    Vec3 skyTop{0.f}, skyHorizon{0.f}, skyGround{0.f};
};

// Flattens the world's render model for a viewport of that size (pixels; the aspect of the
// projection). Uses the world's RenderSettings and QualitySettings when present, their defaults
// otherwise. A world without an active camera gives no passes.
RenderFrame buildRenderFrame(const World& world, Vec2 viewportSize);

}  // namespace fl
