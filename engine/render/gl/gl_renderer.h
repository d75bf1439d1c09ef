#pragma once
// The OpenGL 3.3 scene renderer: draws a RenderFrame (engine/render/render_frame.h).
//
// Per frame: the sun's shadow map (when the quality level has shadows), then each camera pass:
// opaque meshes near to far (patterns, hemispheric ambient, the sun with its shadow, the light of
// still lamps carried at the vertices of what stands still, each object's nearest other point and
// spot lights per pixel, fog matched to the sky, tone mapping and gamma), the sky behind
// whatever they left uncovered, then the blended lines, billboards, particles and see-through
// meshes back to front. The scene goes straight into the window's back buffer, or at the quality
// level's render scale or multisample count into a target of its own that is then copied there;
// the UI draws over it afterwards, and the frame can be read back before the buffers swap.
//
// A lit shader that does not compile falls back to the plain lit shader with one log line. Needs a
// current GL 3.3 core context for every call after construction, on one thread.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/png.h"
#include "engine/render/render_frame.h"

namespace fl {

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and makes the pattern textures. False with a log line when the context
    // cannot (not even the plain lit shader builds). FIRELINE_PLAIN_LIT=1 in the environment
    // draws every lit mesh with the plain fallback program.
    bool init();

    // Draws the scene for a window of windowSize pixels, the scene itself at renderScale ×
    // windowSize with `samples` multisampling (clamped to what the GL offers). Leaves the
    // window's framebuffer bound for the UI to draw over.
    void drawScene(const RenderFrame& frame, Vec2 windowSize, float renderScale, int samples);
    // What the window's back buffer holds now (scene and UI), rows top to bottom. Call before the
    // buffers swap.
    RgbaImage readOutput();
    Vec2 outputSize() const { return Vec2(float(outW_), float(outH_)); }

    // Counts GL errors raised since the last call, logging each one once ("render", with `where`).
    int checkErrors(const char* where);
    int totalErrors() const { return totalErrors_; }

    // While on, drawScene waits for the GL around the shadow pass to time it.
    void setTiming(bool on) { timing_ = on; }

    struct Stats {
        int drawCalls = 0, triangles = 0;
        int shadowCasters = 0;    // drawn into the shadow map this frame (0 when it was kept)
        int bakedDraws = 0;       // drawn with the lamps' light at their vertices
        bool shadowKept = false;  // nothing moved: last frame's shadow map served again
        double shadowMs = 0;      // measured only while timing
    };
    const Stats& stats() const { return stats_; }

private:
    struct GpuMesh {
        std::weak_ptr<const Mesh> owner;  // the buffers go when the mesh does
        uint32_t vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        bool patterned = false;  // some vertex carries its own pattern
    };
    struct Target {
        uint32_t fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0, samples = 0;
    };
    struct LitProgram {
        uint32_t id = 0;
        bool plain = false;
        int model, viewProj, normalMat, scale, uvMode, patternScale, vertexMaterial, pattern, roughMetal, color,
            emission, eye, ambientSky, ambientGround, dirCount, dirMask, dirDir, dirColor, shadowLight,
            lightPos, lightColor, dimmedLamp, lightInvRange, lightDir, lightCone, fog, fogFromSky, fogColor, fogDensity, patterns,
            shadowMap, shadowMatrix, shadowTexelWorld, shadowTexelUv, skyTop, skyHorizon, skyGround, sunDir, sunColor;
    };

    bool buildLit(LitProgram& p, int patterns, int shadows, int lights, bool plain);
    // The lit program with or without patterns, for this shadow quality and number of nearby
    // lights, bound and given this pass's uniforms (once a pass each).
    const LitProgram& useLit(int patterns, int shadows, int lights, const CameraPass& pass, const RenderFrame& frame);
    void ensureTarget(Target& t, int w, int h, int samples, bool depth);
    void releaseTarget(Target& t);
    void buildPatterns();

    // The sun's shadow map for this frame: fitted around the main camera, drawn again only when
    // something in it moved or the view left the region it covers.
    void drawShadows(const RenderFrame& frame);
    struct ShadowMap {
        uint32_t fbo = 0, depth = 0;
        uint64_t signature = 0;  // of what it was last drawn from
    };
    void makeShadowMap(ShadowMap& m, int size);
    void drawCasters(const std::vector<const ShadowCaster*>& casters);
    void buildSkyDome();
    void drawSky(const CameraPass& pass, const RenderFrame& frame);
    void setSkyUniforms(int top, int horizon, int ground, int sunDir, int sunColor, const RenderFrame& frame);
    void setLitFrameUniforms(const LitProgram& p, const CameraPass& pass, const RenderFrame& frame);
    void drawMesh(int shadows, const MeshDraw& d, const CameraPass& pass, const RenderFrame& frame, bool opaque);
    const GpuMesh* gpuMesh(const std::shared_ptr<const Mesh>& mesh);
    // A mesh made for this frame only (MeshDraw::streamed), in buffers refilled every frame.
    const GpuMesh* streamedMesh(const std::shared_ptr<const Mesh>& mesh);
    void uploadMesh(GpuMesh& g, const std::vector<MeshVertex>& vertices, const std::vector<uint32_t>& indices);
    void releaseMesh(GpuMesh& m);

    // Lamp light carried at the vertices of what stands still (engine/render/light_bake.h): a
    // lamp or a mesh counts as standing still once it has been drawn unchanged for kBakeSettleFrames.
    // The lamps' keys for this frame's lights, and which of them stand still.
    void noteLamps(const RenderFrame& frame);
    // The split copy of this draw's mesh with the standing lamps' light at its vertices (and the
    // share of one lamp that stays put but flickers, scaled by its colour each frame); no mesh when
    // none reaches it, it moves, or it is not made yet (a few are made each frame).
    struct Baked {
        const GpuMesh* mesh = nullptr;
        uint64_t lights = 0;  // the lights it carries, a bit for each index into the frame's lights
        int dimmed = -1;      // the index of the flickering one
    };
    Baked bakedFor(const MeshDraw& d, const RenderFrame& frame);
    struct Seen {
        uint64_t first = 0, last = 0;  // frame numbers of an unbroken run of sightings
    };
    static uint64_t sight(std::unordered_map<uint64_t, Seen>& seen, uint64_t key, uint64_t now);
    struct BakedMeshGpu {
        std::weak_ptr<const Mesh> owner;
        GpuMesh mesh;
        uint32_t lightVbo = 0;
        uint64_t lamps = 0;  // the signature of the lamps carried
        uint64_t used = 0;   // the frame it was last drawn
    };
    void releaseBaked(BakedMeshGpu& b);
    static constexpr uint64_t kBakeSettleFrames = 30;
    std::unordered_map<uint64_t, Seen> lampSeen_, receiverSeen_;
    std::unordered_map<uint64_t, BakedMeshGpu> baked_;
    enum LampState : uint8_t { Moving, Placed, Still };  // Placed: stays put, its brightness changes
    std::vector<uint64_t> lampKeys_, placeKeys_;  // by index into the frame's lights: all of it, and where it is
    std::vector<LampState> lampState_;
    double bakeMs_ = 0;                 // spent making baked meshes this frame
    void collectMeshes();
    void buildUnlitGeometry(const CameraPass& pass);

    // Programs: lit by whether patterns show (none on a plain object, or one too far off for its
    // pattern to show), by shadow quality (none, soft, softer) and by how many point and spot lights
    // reach the object (each loop is unrolled: no pixel pays for lights that are not there; a
    // software renderer runs both sides of a branch, so what is left out must be left out of the
    // program), then the others.
    template <class T>
    using LitTable = std::array<std::array<std::array<T, kMaxObjectLights + 1>, 3>, 2>;
    LitTable<LitProgram> lit_{};
    LitTable<uint64_t> litPass_{};  // the pass each last had uniforms for
    uint32_t boundProgram_ = 0;
    uint64_t passSerial_ = 0;
    uint32_t depthProgram_ = 0, skyProgram_ = 0, unlitProgram_ = 0;
    int depthModel_ = -1, depthViewProj_ = -1;
    int skyViewRotProj_ = -1, skyRotation_ = -1, skyCover_ = -1, skyExposure_ = -1, skyCloud_ = -1;
    int skyTop_ = -1, skyHorizon_ = -1, skyGround_ = -1, skySunDir_ = -1, skySunColor_ = -1;
    uint32_t sunProgram_ = 0;
    int sunViewRotProj_ = -1, sunToSun_ = -1, sunRight_ = -1, sunUp_ = -1, sunDir_ = -1, sunCos_ = -1, sunDisc_ = -1;
    int unlitViewProj_ = -1, unlitEye_ = -1, unlitFog_ = -1, unlitFogDensity_ = -1;

    std::unordered_map<const Mesh*, GpuMesh> meshCache_;
    std::vector<GpuMesh> streamPool_;
    std::vector<const Mesh*> streamOf_;  // what each of the pool's buffers holds this frame
    size_t streamUsed_ = 0;
    uint64_t frameCount_ = 0;
    uint32_t emptyVao_ = 0;
    uint32_t unlitVao_ = 0, unlitVbo_ = 0;
    size_t unlitCapacity_ = 0;
    struct UnlitRange {
        int first = 0, count = 0;
        bool additive = false;
    };
    std::vector<float> unlitVerts_;
    std::vector<UnlitRange> lineRanges_, billboardRanges_, particleRanges_;
    UnlitRange decalRange_;
    uint32_t patternTexture_ = 0;

    // The sun's shadow maps: of what stands still, and that with what moves drawn over it.
    ShadowMap staticShadow_, movingShadow_;
    uint32_t shadowTexture_ = 0;  // the one the lit shaders read this frame
    struct CasterHistory {
        uint64_t version = 0, changed = 0, seen = 0;  // frame numbers
    };
    static constexpr uint64_t kSettleFrames = 30;  // unmoved this long: into the still map
    std::unordered_map<uint64_t, CasterHistory> casterHistory_;
    uint64_t movingDrawn_ = 0;  // the frame the moving map was last drawn
    // Texels of a shadow map, x0 and y0 in, x1 and y1 out.
    struct TexelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        TexelRect joined(const TexelRect& o) const {
            if (empty()) return o;
            if (o.empty()) return *this;
            return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
        }
    };
    uint64_t movingBase_ = 0;      // the still map's signature when the moving map was made from it
    TexelRect movingDrawnRect_;    // what the movers drawn into the moving map cover
    bool copyImage_ = false;
    int shadowSize_ = 0;
    Mat4 shadowMatrix_{1.f}, shadowViewProj_{1.f};
    float shadowTexelWorld_ = 0.f;
    bool shadowValid_ = false;

    uint32_t skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0;
    int skyIndexCount_ = 0;
    static constexpr int kSkySlices = 8;  // from pole to pole, each a run of the index buffer
    std::array<std::vector<Vec3>, kSkySlices> skySliceDirs_;

    Target scene_, resolve_;
    int outW_ = 0, outH_ = 0;
    int maxSamples_ = 0;
    Mat4 viewProj_{1.f};
    Vec2 viewport_{1.f};  // pixels of the scene's target
    Stats stats_;
    bool timing_ = false;
    int totalErrors_ = 0;
    std::vector<uint32_t> reportedErrors_;
};

}  // namespace fl
