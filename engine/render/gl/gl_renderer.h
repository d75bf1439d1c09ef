#pragma once
// The OpenGL 3.3 scene renderer: draws a RenderFrame (engine/render/render_frame.h) with per-pixel
// lighting (two directional lights, ambient, eight point lights), exponential fog, a sky gradient,
// and blended lines, billboards and particles, into its own colour target at the quality level's render scale
// and multisample count. The UI is drawn over the target afterwards at window resolution; the
// target is then shown in the window and can be read back for screenshots.
//
// Needs a current GL 3.3 core context for every call after construction, on one thread.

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

    // Compiles the shaders and builds the primitive meshes. False with a log line when the
    // context cannot (a compile or link failure).
    bool init();

    // Draws the scene into the output target of windowSize pixels, the scene itself at
    // renderScale × windowSize with `samples` multisampling (clamped to what the GL offers).
    // Leaves the output target bound for the UI to draw over.
    void drawScene(const RenderFrame& frame, Vec2 windowSize, float renderScale, int samples);
    // Copies the output target to the window's framebuffer (call before the buffer swap).
    void present();
    // The last finished output (scene and UI), rows top to bottom.
    RgbaImage readOutput();
    Vec2 outputSize() const { return Vec2(float(outW_), float(outH_)); }

    // Counts GL errors raised since the last call, logging each one once ("render", with `where`).
    int checkErrors(const char* where);
    int totalErrors() const { return totalErrors_; }

    struct Stats {
        int drawCalls = 0, triangles = 0;
    };
    const Stats& stats() const { return stats_; }

private:
    struct GpuMesh {
        std::weak_ptr<const Mesh> owner;  // the buffers go when the mesh does
        uint32_t vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct Target {
        uint32_t fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0, samples = 0;
    };
    struct LitUniforms {
        int model, viewProj, normalMat, color, emission, eye, ambient, dirCount, dirDir, dirColor, pointCount,
            pointPos, pointColor, pointRange, fog, fogColor, fogDensity, pointDir, pointCone;
    };

    void ensureTarget(Target& t, int w, int h, int samples, bool depth);
    void releaseTarget(Target& t);
    void drawSky(const CameraPass& pass, const RenderFrame& frame);
    void setLitFrameUniforms(const CameraPass& pass, const RenderFrame& frame);
    void drawMesh(const MeshDraw& d);
    // The GL buffers of a mesh, uploaded on first sight.
    const GpuMesh* gpuMesh(const std::shared_ptr<const Mesh>& mesh);
    void releaseMesh(GpuMesh& m);
    void collectMeshes();
    void buildUnlitGeometry(const CameraPass& pass);

    uint32_t litProgram_ = 0, skyProgram_ = 0, unlitProgram_ = 0;
    LitUniforms lit_{};
    int skyInvViewProj_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyGround_ = -1, skySunDir_ = -1, skySunColor_ = -1;
    int unlitViewProj_ = -1, unlitEye_ = -1, unlitFog_ = -1, unlitFogColor_ = -1, unlitFogDensity_ = -1;
    std::unordered_map<const Mesh*, GpuMesh> meshCache_;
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
    Target scene_, resolve_, output_;
    int outW_ = 0, outH_ = 0;
    int maxSamples_ = 0;
    Mat4 viewProj_{1.f};
    Stats stats_;
    int totalErrors_ = 0;
    std::vector<uint32_t> reportedErrors_;
};

}  // namespace fl
