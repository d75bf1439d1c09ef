#include "engine/render/gl/gl_renderer.h"

// Sections: start-up · targets · the frame · shadows · sky · meshes · unlit geometry · output and errors.

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/light_bake.h"
#include "engine/render/patterns.h"

namespace fl {

namespace {

constexpr int kPatternSize = 256;
constexpr int kSkyFaceSize = 128;

void setVec3(int loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Mixes a value into a running hash (FNV-1a over its bytes).
template <class T>
void mixHash(uint64_t& h, const T& v) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&v);
    for (size_t i = 0; i < sizeof(T); ++i) h = (h ^ p[i]) * 1099511628211ull;
}

}  // namespace

// ---- Start-up ----

GlRenderer::~GlRenderer() {
    // The context may already be gone at exit; the driver frees everything with it then.
    if (!lit_[0][0][0].id) return;  // never started
    for (auto& [key, m] : meshCache_) releaseMesh(m);
    for (GpuMesh& m : streamPool_) releaseMesh(m);
    for (auto& [key, b] : baked_) releaseBaked(b);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &unlitVao_);
    glDeleteBuffers(1, &unlitVbo_);
    bool plainDeleted = false;
    for (auto& table : lit_)
        for (auto& row : table)
            for (const LitProgram& p : row) {
                if (!p.id || (p.plain && plainDeleted)) continue;  // the plain program may fill many slots
                plainDeleted = plainDeleted || p.plain;
                glDeleteProgram(p.id);
            }
    for (uint32_t p : {depthProgram_, skyProgram_, sunProgram_, unlitProgram_})
        if (p) glDeleteProgram(p);
    glDeleteTextures(1, &patternTexture_);
    for (ShadowMap* m : {&staticShadow_, &movingShadow_}) {
        glDeleteTextures(1, &m->depth);
        glDeleteFramebuffers(1, &m->fbo);
    }
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteBuffers(1, &skyVbo_);
    glDeleteBuffers(1, &skyIbo_);
    releaseTarget(scene_);
    releaseTarget(resolve_);
}

bool GlRenderer::buildLit(LitProgram& p, int patterns, int shadows, int lights, bool plain) {
    const std::string name = "lit (patterns " + std::to_string(patterns) + ", shadows " + std::to_string(shadows) + ", lights " +
                             std::to_string(lights) + ")";
    const std::string defines = "#define PATTERNS " + std::to_string(patterns) + "\n#define SHADOWS " + std::to_string(shadows) +
                                "\n#define LIGHTS " + std::to_string(lights) + "\n";
    if (plain) {
        const std::string fragment = std::string(shaders::kFogCode) + shaders::kPlainFragment;
        p.id = buildProgram(shaders::kLitVertex, fragment.c_str(), "#define PATTERNS 0\n#define SHADOWS 0\n#define LIGHTS 0\n", "plain lit");
    } else {
        const std::string fragment = std::string(shaders::kFogCode) + shaders::kLitFragment;
        p.id = buildProgram(shaders::kLitVertex, fragment.c_str(), defines, name.c_str());
    }
    p.plain = plain;
    if (!p.id) return false;
    auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
    p.model = u("uModel"), p.viewProj = u("uViewProj"), p.normalMat = u("uNormalMat"), p.scale = u("uScale");
    p.uvMode = u("uUvMode"), p.patternScale = u("uPatternScale"), p.vertexMaterial = u("uVertexMaterial");
    p.pattern = u("uPattern"), p.roughMetal = u("uRoughMetal"), p.color = u("uColor"), p.emission = u("uEmission");
    p.eye = u("uEye"), p.ambientSky = u("uAmbientSky"), p.ambientGround = u("uAmbientGround");
    p.dirCount = u("uDirCount"), p.dirMask = u("uDirMask"), p.dirDir = u("uDirDir"), p.dirColor = u("uDirColor");
    p.shadowLight = u("uShadowLight"), p.lightPos = u("uLightPos"), p.dimmedLamp = u("uDimmedLamp");
    p.lightColor = u("uLightColor"), p.lightInvRange = u("uLightInvRange"), p.lightDir = u("uLightDir");
    p.lightCone = u("uLightCone"), p.fog = u("uFog"), p.fogFromSky = u("uFogFromSky"), p.fogColor = u("uFogColor");
    p.fogDensity = u("uFogDensity2"), p.patterns = u("uPatterns"), p.shadowMap = u("uShadowMap");
    p.shadowMatrix = u("uShadowMatrix"), p.shadowTexelWorld = u("uShadowTexelWorld"), p.shadowTexelUv = u("uShadowTexelUv");
    p.skyTop = u("uSkyTop"), p.skyHorizon = u("uSkyHorizon"), p.skyGround = u("uSkyGround");
    p.sunDir = u("uSunDir"), p.sunColor = u("uSunColor");
    glUseProgram(p.id);
    glUniform1i(p.patterns, 0);
    glUniform1i(p.shadowMap, 1);
    return true;
}

bool GlRenderer::init() {
    // Any lit program that does not build is drawn with the one plain program instead.
    // FIRELINE_PLAIN_LIT=1 in the environment draws with it alone, to see that way work.
    const char* plainOnly = std::getenv("FIRELINE_PLAIN_LIT");
    const bool forcePlain = plainOnly && std::string_view(plainOnly) == "1";
    LitProgram plain;
    int failed = 0;
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 3; ++s)
            for (int l = 0; l <= kMaxObjectLights; ++l) {
                LitProgram& p = lit_[size_t(t)][size_t(s)][size_t(l)];
                if (!forcePlain && buildLit(p, t, s, l, false)) continue;
                if (!plain.id && !buildLit(plain, 0, 0, 0, true)) return false;
                p = plain;
                ++failed;
            }
    if (forcePlain) {
        logInfo("render", "drawing every lit mesh with the plain lit shader (FIRELINE_PLAIN_LIT)");
    } else if (failed > 0) {
        logError("render", str("drawing with the plain lit shader instead of ", failed, " lit programs that did not build"));
    }
    depthProgram_ = buildProgram(shaders::kDepthVertex, shaders::kDepthFragment, "", "depth");
    skyProgram_ = buildProgram(shaders::kSkyVertex, shaders::kSkyFragment, "", "sky");
    sunProgram_ = buildProgram(shaders::kSunVertex, shaders::kSunFragment, "", "sun");
    unlitProgram_ = buildProgram(shaders::kUnlitVertex, shaders::kUnlitFragment, "", "unlit");
    if (!depthProgram_ || !skyProgram_ || !sunProgram_ || !unlitProgram_) return false;
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    depthModel_ = u(depthProgram_, "uModel"), depthViewProj_ = u(depthProgram_, "uLightViewProj");
    skyViewRotProj_ = u(skyProgram_, "uViewRotProj"), skyRotation_ = u(skyProgram_, "uRotation");
    skyCover_ = u(skyProgram_, "uCloudCover"), skyExposure_ = u(skyProgram_, "uExposure");
    skyCloud_ = u(skyProgram_, "uCloudColor"), skyTop_ = u(skyProgram_, "uSkyTop");
    skyHorizon_ = u(skyProgram_, "uSkyHorizon"), skyGround_ = u(skyProgram_, "uSkyGround");
    skySunDir_ = u(skyProgram_, "uSunDir"), skySunColor_ = u(skyProgram_, "uSunColor");
    sunViewRotProj_ = u(sunProgram_, "uViewRotProj"), sunToSun_ = u(sunProgram_, "uToSun");
    sunRight_ = u(sunProgram_, "uSunRight"), sunUp_ = u(sunProgram_, "uSunUp"), sunDir_ = u(sunProgram_, "uSunDir");
    sunCos_ = u(sunProgram_, "uSunCos"), sunDisc_ = u(sunProgram_, "uSunDisc");
    unlitViewProj_ = u(unlitProgram_, "uViewProj"), unlitEye_ = u(unlitProgram_, "uEye");
    unlitFog_ = u(unlitProgram_, "uFog"), unlitFogDensity_ = u(unlitProgram_, "uFogDensity2");

    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &unlitVao_);
    glBindVertexArray(unlitVao_);
    glGenBuffers(1, &unlitVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, unlitVbo_);
    const GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));
    glBindVertexArray(0);
    glVertexAttrib4f(5, 0.f, 0.f, 0.f, 0.f);  // no lamp light at the vertices of meshes that carry none
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    copyImage_ = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");
    buildPatterns();
    buildSkyDome();
    return checkErrors("init") == 0;
}

void GlRenderer::buildPatterns() {
    const int layers = kSurfacePatternCount - 1;  // every pattern but None
    glGenTextures(1, &patternTexture_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, patternTexture_);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, kPatternSize, kPatternSize, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (int i = 0; i < layers; ++i) {
        PatternImage img = generatePattern(static_cast<SurfacePattern>(i + 1), kPatternSize);
        if (img.size != kPatternSize) continue;  // refused (logged): that layer stays blank
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, i, kPatternSize, kPatternSize, 1, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    }
    // One level, filtered: choosing between smaller copies costs every pixel more than the
    // sample itself on a software renderer; the shaders fade the pattern out with distance instead.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void GlRenderer::buildSkyDome() {
    // Rings from straight up to straight down, closer together near the horizon where the sky
    // changes most; each vertex is a direction.
    const int around = 64, rings = 32;
    std::vector<float> dirs;
    std::vector<uint32_t> idx;
    for (int r = 0; r <= rings; ++r) {
        float t = float(r) / float(rings) * 2.f - 1.f;               // -1 top, 1 bottom
        float phi = 1.5707963f * (t < 0 ? -std::pow(-t, 1.6f) : std::pow(t, 1.6f));  // elevation, denser near 0
        for (int a = 0; a <= around; ++a) {
            float th = 6.2831853f * float(a) / float(around);
            dirs.insert(dirs.end(), {std::cos(phi) * std::cos(th), -std::sin(phi), std::cos(phi) * std::sin(th)});
        }
    }
    // The triangles go in slices from pole to pole, each a run of the index buffer, so that only
    // the slices in view are drawn; each slice keeps its corner directions to be tested.
    const int perSlice = around / kSkySlices;
    for (int sl = 0; sl < kSkySlices; ++sl) {
        for (int r = 0; r < rings; ++r)
            for (int a = sl * perSlice; a < (sl + 1) * perSlice; ++a) {
                uint32_t i0 = uint32_t(r * (around + 1) + a), i1 = i0 + 1, i2 = i0 + uint32_t(around + 1), i3 = i2 + 1;
                idx.insert(idx.end(), {i0, i2, i1, i1, i2, i3});
            }
        std::vector<Vec3>& corners = skySliceDirs_[size_t(sl)];
        corners.clear();
        for (int r = 0; r <= rings; ++r)
            for (int a = sl * perSlice; a <= (sl + 1) * perSlice; ++a) {
                const size_t v = size_t(r * (around + 1) + a) * 3;
                corners.emplace_back(dirs[v], dirs[v + 1], dirs[v + 2]);
            }
    }
    glGenVertexArrays(1, &skyVao_);
    glBindVertexArray(skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dirs.size() * sizeof(float)), dirs.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &skyIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
    skyIndexCount_ = int(idx.size());
}

// ---- Targets ----

void GlRenderer::releaseTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteRenderbuffers(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

void GlRenderer::ensureTarget(Target& t, int w, int h, int samples, bool depth) {
    if (t.fbo && t.w == w && t.h == h && t.samples == samples && (t.depth != 0) == depth) return;
    releaseTarget(t);
    t.w = w, t.h = h, t.samples = samples;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenRenderbuffers(1, &t.color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    if (depth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        logError("render", str("render target ", w, "x", h, " with ", samples, " samples is incomplete"));
}

// ---- The frame ----

void GlRenderer::drawScene(const RenderFrame& frame, Vec2 windowSize, float renderScale, int samples) {
    stats_ = Stats{};
    if (++frameCount_ % 120 == 0) collectMeshes();  // free the buffers of meshes no one holds
    streamUsed_ = 0;
    std::fill(streamOf_.begin(), streamOf_.end(), nullptr);
    noteLamps(frame);
    outW_ = std::max(1, saturatingInt(windowSize.x));
    outH_ = std::max(1, saturatingInt(windowSize.y));
    float scale = std::isfinite(renderScale) ? std::clamp(renderScale, 0.25f, 2.f) : 1.f;
    int sw = std::max(1, saturatingInt(std::round(outW_ * scale))), sh = std::max(1, saturatingInt(std::round(outH_ * scale)));
    samples = std::clamp(samples, 0, maxSamples_);
    if (samples == 1) samples = 0;

    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    if (frame.shadow.enabled) {
        auto t0 = std::chrono::steady_clock::now();
        if (timing_) glFinish();
        drawShadows(frame);
        if (timing_) glFinish();
        stats_.shadowMs = msSince(t0);
    }

    // Full size without multisampling draws straight into the window; otherwise into a target.
    const bool direct = sw == outW_ && sh == outH_ && samples == 0;
    viewport_ = Vec2(float(sw), float(sh));
    if (direct) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, outW_, outH_);
    } else {
        ensureTarget(scene_, sw, sh, samples, true);
        glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
        glViewport(0, 0, sw, sh);
    }
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const int shadowQuality = frame.shadow.enabled ? std::clamp(frame.shadow.softness, 1, 2) : 0;
    // Our meshes are wound so the cross product of their edges points out of the surface; in
    // this left-handed frame that is clockwise on screen, so clockwise faces are the front.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, patternTexture_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    // The weapon in the hand is a camera drawn over the scene that only clears depth. Rather than
    // clearing all the depth between the two, the scene takes the depth range but its nearest
    // sliver and the weapon that sliver: all it draws is nearer than anything before it, as after
    // a clear, and the software renderer is spared a pass over every tile of the screen.
    const bool sliced = frame.passes.size() == 2 && frame.passes[1].clear == CameraClear::DepthOnly &&
                        (frame.passes[0].clear == CameraClear::Sky || frame.passes[0].clear == CameraClear::SolidColor);
    constexpr double kNearSliver = 1.0 / 16.0;
    for (const CameraPass& pass : frame.passes) {
        viewProj_ = pass.projection * pass.view;
        const bool over = sliced && &pass != &frame.passes.front();
        if (sliced) glDepthRange(over ? 0.0 : kNearSliver, over ? kNearSliver : 1.0);
        switch (pass.clear) {
            case CameraClear::Sky: glClear(GL_DEPTH_BUFFER_BIT); break;
            case CameraClear::DepthOnly:
                if (!over) glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClear::SolidColor:
                glClearColor(pass.background.r, pass.background.g, pass.background.b, 1.f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClear::Nothing: break;
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        ++passSerial_;
        boundProgram_ = 0;
        for (const MeshDraw& d : pass.opaque) drawMesh(shadowQuality, d, pass, frame, true);
        // The sky last among the solid things: only what they left uncovered is shaded.
        if (pass.clear == CameraClear::Sky) drawSky(pass, frame);

        // Transparent items back to front, without writing depth so that nearer ones still blend.
        buildUnlitGeometry(pass);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        int current = -1;  // 0 lit, 1 unlit
        if (std::getenv("FRAME_DRAWDUMP") && frameCount_ == 300) fprintf(stderr, "decals %d\n", decalRange_.count);
        if (decalRange_.count > 0) {
            // Marks multiply what the surfaces under them show, pulled toward the camera a little
            // so they never sink into the surface.
            glUseProgram(unlitProgram_);
            boundProgram_ = unlitProgram_;
            glUniformMatrix4fv(unlitViewProj_, 1, GL_FALSE, &viewProj_[0][0]);
            setVec3(unlitEye_, pass.position);
            glUniform1i(unlitFog_, 0);
            glBindVertexArray(unlitVao_);
            glDisable(GL_CULL_FACE);
            glBlendFunc(GL_DST_COLOR, GL_ZERO);
            glDepthFunc(GL_LEQUAL);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.f, -2.f);
            glDrawArrays(GL_TRIANGLES, decalRange_.first, decalRange_.count);
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDepthFunc(GL_LESS);
            ++stats_.drawCalls;
        }
        for (const TransparentItem& item : pass.transparent) {
            if (item.kind == TransparentKind::Mesh) {
                if (current != 0) {
                    glEnable(GL_CULL_FACE);
                    current = 0;
                }
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                drawMesh(shadowQuality, pass.transparentMeshes[item.index], pass, frame, false);
                continue;
            }
            if (current != 1) {
                glUseProgram(unlitProgram_);
                boundProgram_ = unlitProgram_;
                glUniformMatrix4fv(unlitViewProj_, 1, GL_FALSE, &viewProj_[0][0]);
                setVec3(unlitEye_, pass.position);
                glUniform1i(unlitFog_, frame.fog ? 1 : 0);
                glUniform1f(unlitFogDensity_, -frame.fogDensity * frame.fogDensity / 0.6931472f);
                glBindVertexArray(unlitVao_);
                glDisable(GL_CULL_FACE);
                current = 1;
            }
            const UnlitRange& r = item.kind == TransparentKind::Line        ? lineRanges_[item.index]
                                  : item.kind == TransparentKind::Billboard ? billboardRanges_[item.index]
                                                                            : particleRanges_[item.index];
            glBlendFunc(GL_SRC_ALPHA, r.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glDrawArrays(GL_TRIANGLES, r.first, r.count);
            ++stats_.drawCalls;
            stats_.triangles += r.count / 3;
        }
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (sliced) glDepthRange(0.0, 1.0);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);

    if (!direct) {
        Target* src = &scene_;
        if (samples > 0 && (sw != outW_ || sh != outH_)) {
            // A multisampled image resolves only at its own size; scaling is a second copy.
            ensureTarget(resolve_, sw, sh, 0, false);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.fbo);
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            src = &resolve_;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, src->fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, outW_, outH_, GL_COLOR_BUFFER_BIT, src->w == outW_ ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, outW_, outH_);
}

void GlRenderer::setSkyUniforms(int top, int horizon, int ground, int sunDir, int sunColor, const RenderFrame& frame) {
    setVec3(top, frame.sky.top);
    setVec3(horizon, frame.sky.horizon);
    setVec3(ground, frame.sky.ground);
    Vec3 dir = frame.directionalLights.empty() ? Vec3(0, -1, 0) : frame.directionalLights[0].direction;
    Vec3 color = frame.directionalLights.empty() ? Vec3(0.f) : frame.directionalLights[0].color;
    setVec3(sunDir, dir);
    setVec3(sunColor, color);
}

void GlRenderer::setLitFrameUniforms(const LitProgram& p, const CameraPass& pass, const RenderFrame& frame) {
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj_[0][0]);
    setVec3(p.eye, pass.position);
    setVec3(p.ambientSky, frame.ambientSky);
    setVec3(p.ambientGround, frame.ambientGround);
    int dirs = static_cast<int>(std::min<size_t>(frame.directionalLights.size(), kMaxDirectionalLights));
    glUniform1i(p.dirCount, dirs);
    int shadowLight = -1;
    for (int i = 0; i < dirs; ++i) {
        glUniform3fv(p.dirDir + i, 1, &frame.directionalLights[size_t(i)].direction[0]);
        glUniform3fv(p.dirColor + i, 1, &frame.directionalLights[size_t(i)].color[0]);
        if (frame.directionalLights[size_t(i)].shadows && shadowValid_) shadowLight = i;
    }
    glUniform1i(p.shadowLight, shadowLight);
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, &shadowMatrix_[0][0]);
    glUniform1f(p.shadowTexelWorld, shadowTexelWorld_);
    glUniform1f(p.shadowTexelUv, shadowSize_ > 0 ? 1.f / float(shadowSize_) : 0.f);
    glUniform1i(p.fog, frame.fog ? 1 : 0);
    glUniform1i(p.fogFromSky, frame.fogFromSky ? 1 : 0);
    setVec3(p.fogColor, frame.fogColor);
    glUniform1f(p.fogDensity, -frame.fogDensity * frame.fogDensity / 0.6931472f);
    setSkyUniforms(p.skyTop, p.skyHorizon, p.skyGround, p.sunDir, p.sunColor, frame);
}

// ---- Shadows ----

void GlRenderer::makeShadowMap(ShadowMap& m, int size) {
    if (!m.depth) glGenTextures(1, &m.depth);
    glBindTexture(GL_TEXTURE_2D, m.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Beyond the map's edge its border, the far depth, answers "lit" without a test in the shader.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float farDepth[4] = {1.f, 1.f, 1.f, 1.f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farDepth);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!m.fbo) glGenFramebuffers(1, &m.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.depth, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    m.signature = 0;
}

void GlRenderer::drawCasters(const std::vector<const ShadowCaster*>& casters) {
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, &shadowViewProj_[0][0]);
    for (const ShadowCaster* c : casters) {
        const float det = glm::determinant(glm::mat3(c->model));
        if (std::fabs(det) < 1e-12f) continue;
        glFrontFace(det < 0 ? GL_CCW : GL_CW);
        const GpuMesh* m = c->streamed ? streamedMesh(c->mesh) : gpuMesh(c->mesh);
        glUniformMatrix4fv(depthModel_, 1, GL_FALSE, &c->model[0][0]);
        glBindVertexArray(m->vao);
        glDrawElements(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        ++stats_.shadowCasters;
    }
}

void GlRenderer::drawShadows(const RenderFrame& frame) {
    const DirectionalLightData* sun = nullptr;
    for (const DirectionalLightData& d : frame.directionalLights)
        if (d.shadows) sun = &d;
    if (!sun) {
        shadowValid_ = false;
        return;
    }
    const int size = frame.shadow.resolution;
    if (size != shadowSize_) {
        makeShadowMap(staticShadow_, size);
        makeShadowMap(movingShadow_, size);
        movingBase_ = 0;
        shadowSize_ = size;
        shadowValid_ = false;
    }

    // The region: a square of the sun's view ahead of the camera, moved in steps of a quarter of
    // its size so that it stays put (and can be kept) while the player looks about.
    const float radius = frame.shadow.distance * 0.75f;
    const Vec3 L = sun->direction;
    const Vec3 up = std::fabs(L.y) > 0.99f ? kRight : kUp;
    const Vec3 right = glm::normalize(glm::cross(up, L)), top = glm::cross(L, right);
    Vec3 flat = frame.shadow.forward - L * glm::dot(frame.shadow.forward, L);
    Vec3 wanted = frame.shadow.eye + (glm::length(flat) > 1e-4f ? glm::normalize(flat) : Vec3(0.f)) * (frame.shadow.distance * 0.35f);
    const float step = radius * 0.25f;
    Vec3 centre = right * (std::round(glm::dot(wanted, right) / step) * step) + top * (std::round(glm::dot(wanted, top) / step) * step) +
                  L * glm::dot(wanted, L);
    const float back = radius + 120.f;  // room behind the region for tall things that shade it
    const Mat4 view = glm::lookAtLH(centre - L * back, centre, top);
    const Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.f, back + radius + 40.f);
    shadowViewProj_ = proj * view;
    const Mat4 bias = glm::translate(Mat4(1.f), Vec3(0.5f)) * glm::scale(Mat4(1.f), Vec3(0.5f));
    shadowMatrix_ = bias * shadowViewProj_;
    shadowTexelWorld_ = 2.f * radius / float(size);

    // What stood still for a while goes into a map of its own, drawn again only when that set
    // changes; what moves (figures, rolling barrels) near the camera is drawn each time over a
    // copy of it. Moving things farther off cast no shadow until they settle.
    const uint64_t now = frameCount_;
    std::vector<const ShadowCaster*> still, moving;
    uint64_t stillSig = 1469598103934665603ull;
    mixHash(stillSig, centre);
    mixHash(stillSig, L);
    mixHash(stillSig, size);
    uint64_t movingSig = stillSig;
    const float movingReach = frame.shadow.distance * kMovingShadowReach;
    // The texels the moving casters cover: in the sun's orthographic view a caster's depth lands
    // within its bounding sphere's square, a texel's margin around it for the filtering.
    const float toTexel = float(size) / (2.f * radius);
    TexelRect movingRect;
    auto cover = [&](Vec3 local, float r) {
        auto texel = [&](float v, float margin) {
            const float t = std::floor(v * toTexel + margin);
            return std::isfinite(t) ? int(std::clamp(t, 0.f, float(size))) : (margin < 0 ? 0 : size);
        };
        movingRect = movingRect.joined(TexelRect{texel(local.x - r + radius, -1.f), texel(local.y - r + radius, -1.f),
                                                 texel(local.x + r + radius, 2.f), texel(local.y + r + radius, 2.f)});
    };
    for (const ShadowCaster& c : frame.shadowCasters) {
        Vec3 local = Vec3(view * Vec4(c.centre, 1.f));
        if (std::fabs(local.x) - c.radius > radius || std::fabs(local.y) - c.radius > radius) continue;
        CasterHistory& h = casterHistory_[c.id];
        if (h.seen == 0 || h.version != c.version) h.version = c.version, h.changed = now;
        h.seen = now;
        if (now - h.changed >= kSettleFrames) {
            still.push_back(&c);
            mixHash(stillSig, c.id);
            mixHash(stillSig, c.version);
        } else if (glm::distance(c.centre, frame.shadow.eye) - c.radius < movingReach) {
            moving.push_back(&c);
            mixHash(movingSig, c.id);
            mixHash(movingSig, c.version);
            cover(local, c.radius);
        }
    }
    if (now % 240 == 0)  // forget what has gone
        for (auto it = casterHistory_.begin(); it != casterHistory_.end();)
            it = now - it->second.seen > 240 ? casterHistory_.erase(it) : std::next(it);

    const bool stillKept = staticShadow_.signature == stillSig;
    movingSig ^= stillSig * 31;
    // Moving shadows are drawn every other frame at most: a frame late is not to be seen.
    const bool movingKept = moving.empty() || movingShadow_.signature == movingSig ||
                            (stillKept && movingShadow_.signature != 0 && now - movingDrawn_ < 2);
    shadowTexture_ = moving.empty() ? staticShadow_.depth : movingShadow_.depth;
    shadowValid_ = true;
    if (stillKept && movingKept) {
        stats_.shadowKept = true;
        return;
    }

    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.f);
    glViewport(0, 0, size, size);
    if (!stillKept) {
        glBindFramebuffer(GL_FRAMEBUFFER, staticShadow_.fbo);
        glClear(GL_DEPTH_BUFFER_BIT);
        drawCasters(still);
        staticShadow_.signature = stillSig;
    }
    if (!movingKept) {
        // The moving map is the still one with what moves drawn over it. While the still map is
        // the one it was made from, only the texels last frame's movers covered and this frame's
        // will cover are taken from it again; otherwise all of it.
        TexelRect copy{0, 0, size, size};
        if (movingBase_ == staticShadow_.signature) copy = movingRect.joined(movingDrawnRect_);
        movingBase_ = staticShadow_.signature;
        movingDrawnRect_ = movingRect;
        if (!copy.empty() && copyImage_) {
            glCopyImageSubData(staticShadow_.depth, GL_TEXTURE_2D, 0, copy.x0, copy.y0, 0, movingShadow_.depth, GL_TEXTURE_2D, 0, copy.x0,
                               copy.y0, 0, copy.x1 - copy.x0, copy.y1 - copy.y0, 1);
        } else if (!copy.empty()) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, staticShadow_.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, movingShadow_.fbo);
            glBlitFramebuffer(copy.x0, copy.y0, copy.x1, copy.y1, copy.x0, copy.y0, copy.x1, copy.y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, movingShadow_.fbo);
        drawCasters(moving);
        movingShadow_.signature = movingSig;
        movingDrawn_ = now;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

// ---- Sky ----

namespace {
// The shaders' way from linear light to the screen (filmic curve, gamma 2), for colours worked out here.
Vec3 displayColor(Vec3 c) {
    c = glm::max(c, Vec3(0.f));
    c = (c * (2.51f * c + 0.03f)) / (c * (2.43f * c + 0.59f) + 0.14f);
    return glm::sqrt(glm::clamp(c, Vec3(0.f), Vec3(1.f)));
}
}  // namespace

void GlRenderer::drawSky(const CameraPass& pass, const RenderFrame& frame) {
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram_);
    boundProgram_ = skyProgram_;
    // Direction only: the sky sits at infinity, so the camera's position must not move it.
    Mat4 viewRotProj = pass.projection * Mat4(glm::mat3(pass.view));
    glUniformMatrix4fv(skyViewRotProj_, 1, GL_FALSE, &viewRotProj[0][0]);
    glUniform1f(skyRotation_, glm::radians(frame.sky.rotation));
    glUniform1f(skyCover_, frame.sky.cloudCover);
    glUniform1f(skyExposure_, frame.sky.exposure);
    setVec3(skyCloud_, frame.sky.cloud);
    setSkyUniforms(skyTop_, skyHorizon_, skyGround_, skySunDir_, skySunColor_, frame);
    glBindVertexArray(skyVao_);
    // Only the slices some of which the view takes in: a slice is left out when all its corners lie
    // outside one side of the view (the dome's faces lie within their corners' hull).
    std::array<Vec4, 4> sides;
    for (int i = 0; i < 4; ++i) {
        const int axis = i / 2;
        const float sign = i % 2 ? -1.f : 1.f;
        sides[size_t(i)] = Vec4(viewRotProj[0][3] + sign * viewRotProj[0][axis], viewRotProj[1][3] + sign * viewRotProj[1][axis],
                                viewRotProj[2][3] + sign * viewRotProj[2][axis], viewRotProj[3][3] + sign * viewRotProj[3][axis]);
    }
    auto seen = [&](int slice) {
        for (const Vec4& p : sides) {
            bool allOutside = true;
            for (const Vec3& d : skySliceDirs_[size_t(slice)])
                if (glm::dot(Vec3(p), d) + p.w >= -1e-4f) {
                    allOutside = false;
                    break;
                }
            if (allOutside) return false;
        }
        return true;
    };
    std::array<bool, kSkySlices> inView{};
    for (int sl = 0; sl < kSkySlices; ++sl) inView[size_t(sl)] = seen(sl);
    const int perSlice = skyIndexCount_ / kSkySlices;
    for (int sl = 0; sl < kSkySlices;) {
        if (!inView[size_t(sl)]) {
            ++sl;
            continue;
        }
        const int from = sl;
        while (sl < kSkySlices && inView[size_t(sl)]) ++sl;  // neighbouring slices in view: one draw
        glDrawElements(GL_TRIANGLES, (sl - from) * perSlice, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(size_t(from * perSlice) * sizeof(uint32_t)));
        ++stats_.drawCalls;
    }
    if (!frame.directionalLights.empty()) {
        // The disc over it, in a square just wider than the disc, blended in at its soft rim.
        const DirectionalLightData& sun = frame.directionalLights[0];
        const float radius = glm::radians(std::clamp(frame.sky.sunSize, 0.05f, 60.f));
        const Vec3 toSun = -glm::normalize(sun.direction);
        const Vec3 side = std::fabs(toSun.y) > 0.99f ? kRight : kUp;
        const float half = std::tan(radius) * 1.1f;
        const Vec3 right = glm::normalize(glm::cross(side, toSun)) * half, up = glm::normalize(glm::cross(toSun, right)) * half;
        glUseProgram(sunProgram_);
        boundProgram_ = sunProgram_;
        glUniformMatrix4fv(sunViewRotProj_, 1, GL_FALSE, &viewRotProj[0][0]);
        setVec3(sunToSun_, toSun);
        setVec3(sunRight_, right);
        setVec3(sunUp_, up);
        setVec3(sunDir_, -toSun);
        glUniform1f(sunCos_, std::cos(radius));
        setVec3(sunDisc_, displayColor(sun.color * 8.f * frame.sky.exposure));
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_BLEND);
        ++stats_.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

// ---- Meshes ----

void GlRenderer::releaseMesh(GpuMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
    m = GpuMesh{};
}

namespace {
// The buffers' layout of MeshVertex, for the bound vertex array.
void setVertexLayout() {
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, material)));
}

// Whether some vertex carries its own pattern.
bool patternedVertices(const Mesh& mesh) {
    const auto& v = mesh.vertices();
    return mesh.vertexMaterials() && std::any_of(v.begin(), v.end(), [](const MeshVertex& x) { return x.material[2] != 0; });
}

void fillBuffers(const std::vector<MeshVertex>& v, const std::vector<uint32_t>& idx, uint32_t vbo, uint32_t ibo, GLenum usage) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(MeshVertex)), v.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), usage);
}
}  // namespace

const GlRenderer::GpuMesh* GlRenderer::gpuMesh(const std::shared_ptr<const Mesh>& mesh) {
    auto it = meshCache_.find(mesh.get());
    if (it != meshCache_.end()) {
        // The same address may hold a newer mesh once the old one is gone.
        if (it->second.owner.lock() == mesh) return &it->second;
        releaseMesh(it->second);
        meshCache_.erase(it);
    }
    GpuMesh g;
    g.owner = mesh;
    const auto& v = mesh->vertices();
    uploadMesh(g, v, mesh->indices());
    if (mesh->vertexMaterials())
        g.patterned = std::any_of(v.begin(), v.end(), [](const MeshVertex& x) { return x.material[2] != 0; });
    return &meshCache_.emplace(mesh.get(), std::move(g)).first->second;
}

// Leaves the mesh's vertex array bound.
void GlRenderer::uploadMesh(GpuMesh& g, const std::vector<MeshVertex>& v, const std::vector<uint32_t>& idx) {
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    fillBuffers(v, idx, g.vbo, g.ibo, GL_STATIC_DRAW);
    setVertexLayout();
    g.indexCount = static_cast<int>(idx.size());
}

const GlRenderer::GpuMesh* GlRenderer::streamedMesh(const std::shared_ptr<const Mesh>& mesh) {
    // Sent once a frame however many passes draw it; the buffers are reused frame after frame.
    for (size_t i = 0; i < streamUsed_; ++i)
        if (streamOf_[i] == mesh.get()) return &streamPool_[i];
    if (streamUsed_ == streamPool_.size()) {
        GpuMesh g;
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        setVertexLayout();
        streamPool_.push_back(g);
        streamOf_.push_back(nullptr);
    }
    GpuMesh& g = streamPool_[streamUsed_];
    streamOf_[streamUsed_++] = mesh.get();
    glBindVertexArray(g.vao);
    fillBuffers(mesh->vertices(), mesh->indices(), g.vbo, g.ibo, GL_STREAM_DRAW);
    g.indexCount = static_cast<int>(mesh->indices().size());
    g.patterned = patternedVertices(*mesh);
    return &g;
}

void GlRenderer::collectMeshes() {
    for (auto it = meshCache_.begin(); it != meshCache_.end();) {
        if (it->second.owner.expired()) {
            releaseMesh(it->second);
            it = meshCache_.erase(it);
        } else {
            ++it;
        }
    }
    // Baked copies go with their mesh, or after half a minute unseen.
    for (auto it = baked_.begin(); it != baked_.end();) {
        if (it->second.owner.expired() || frameCount_ - it->second.used > 1800) {
            releaseBaked(it->second);
            it = baked_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto* seen : {&lampSeen_, &receiverSeen_})
        for (auto it = seen->begin(); it != seen->end();) it = frameCount_ - it->second.last > 120 ? seen->erase(it) : std::next(it);
}

// ---- Lamp light at the vertices ----

uint64_t GlRenderer::sight(std::unordered_map<uint64_t, Seen>& seen, uint64_t key, uint64_t now) {
    Seen& s = seen[key];
    if (s.last + 1 < now || s.first == 0) s.first = now;  // a break in the run starts it again
    s.last = now;
    return now - s.first;
}

void GlRenderer::noteLamps(const RenderFrame& frame) {
    bakeMs_ = 0;
    lampKeys_.resize(frame.lights.size());
    placeKeys_.resize(frame.lights.size());
    lampState_.resize(frame.lights.size());
    for (size_t i = 0; i < frame.lights.size(); ++i) {
        // A lamp is known by everything about it, and apart from that by where it is and how it
        // shines: one that moves is a new one each frame, one that flickers a new one of the same place.
        const LocalLightData& l = frame.lights[i];
        uint64_t place = 1469598103934665603ull;
        mixHash(place, l.position), mixHash(place, l.direction), mixHash(place, l.range);
        mixHash(place, l.cosOuter), mixHash(place, l.cosInner);
        uint64_t key = place;
        mixHash(key, l.color);
        lampKeys_[i] = key;
        placeKeys_[i] = place ^ 0x9e3779b97f4a7c15ull;  // never the same as a whole key
        const bool still = sight(lampSeen_, key, frameCount_) >= kBakeSettleFrames;
        const bool placed = sight(lampSeen_, placeKeys_[i], frameCount_) >= kBakeSettleFrames;
        lampState_[i] = still ? Still : placed ? Placed : Moving;
    }
}

static_assert(kMaxFrameLights <= 64, "the baked lights of a draw are a 64-bit mask");

GlRenderer::Baked GlRenderer::bakedFor(const MeshDraw& d, const RenderFrame& frame) {
    Baked use;
    uint64_t lamps = 1469598103934665603ull, mask = 0;
    std::array<LocalLightData, kMaxReachLights> still;
    size_t count = 0;
    int dimmed = -1;
    for (int i = 0; i < d.reachCount; ++i) {
        const size_t k = d.reach[size_t(i)];
        if (k >= lampState_.size() || lampState_[k] == Moving || (lampState_[k] == Placed && dimmed >= 0)) continue;
        if (lampState_[k] == Still) {
            still[count++] = frame.lights[k];
            mixHash(lamps, lampKeys_[k]);
        } else {
            dimmed = int(k);
            mixHash(lamps, placeKeys_[k]);
        }
        mask |= uint64_t(1) << k;
    }
    if (mask == 0) return use;
    uint64_t key = 1469598103934665603ull;
    mixHash(key, d.mesh.get());
    mixHash(key, d.model);
    auto it = baked_.find(key);
    const bool current = it != baked_.end() && it->second.lamps == lamps && it->second.owner.lock() == d.mesh;
    if (current) {
        it->second.used = frameCount_;
        return {&it->second.mesh, mask, dimmed};
    }
    // Something that has just stopped, or a mesh that is new, waits its turn; so do the rest once
    // this frame has spent its share on baking.
    if (sight(receiverSeen_, key, frameCount_) < kBakeSettleFrames || bakeMs_ > 3.0) return use;
    const auto t0 = std::chrono::steady_clock::now();
    BakedMesh made = bakeLocalLights(*d.mesh, d.model, std::span<const LocalLightData>(still.data(), count),
                                     dimmed >= 0 ? &frame.lights[size_t(dimmed)] : nullptr);
    if (made.indices.empty()) return use;
    if (it != baked_.end()) {
        releaseBaked(it->second);
    } else {
        it = baked_.emplace(key, BakedMeshGpu{}).first;
    }
    BakedMeshGpu& b = it->second;
    b.owner = d.mesh;
    b.lamps = lamps;
    b.used = frameCount_;
    uploadMesh(b.mesh, made.vertices, made.indices);
    b.mesh.patterned = gpuMesh(d.mesh)->patterned;
    glBindVertexArray(b.mesh.vao);
    glGenBuffers(1, &b.lightVbo);
    glBindBuffer(GL_ARRAY_BUFFER, b.lightVbo);
    std::vector<Vec4> light(made.light.size());
    for (size_t i = 0; i < light.size(); ++i) light[i] = Vec4(made.light[i], made.dimmed.empty() ? 0.f : made.dimmed[i]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(light.size() * sizeof(Vec4)), light.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, sizeof(Vec4), nullptr);
    bakeMs_ += msSince(t0);
    return {&b.mesh, mask, dimmed};
}

void GlRenderer::releaseBaked(BakedMeshGpu& b) {
    releaseMesh(b.mesh);
    if (b.lightVbo) glDeleteBuffers(1, &b.lightVbo);
    b.lightVbo = 0;
}

const GlRenderer::LitProgram& GlRenderer::useLit(int patterns, int shadows, int lights, const CameraPass& pass,
                                                 const RenderFrame& frame) {
    const size_t t = patterns ? 1 : 0, s = size_t(std::clamp(shadows, 0, 2)), l = size_t(std::clamp(lights, 0, kMaxObjectLights));
    const LitProgram& p = lit_[t][s][l];
    if (boundProgram_ != p.id) {
        glUseProgram(p.id);
        boundProgram_ = p.id;
    }
    if (litPass_[t][s][l] != passSerial_) {
        setLitFrameUniforms(p, pass, frame);
        litPass_[t][s][l] = passSerial_;
    }
    return p;
}

void GlRenderer::drawMesh(int shadows, const MeshDraw& d, const CameraPass& pass, const RenderFrame& frame, bool opaque) {
    if (!d.mesh) return;
    glm::mat3 basis(d.model);
    float det = glm::determinant(basis);
    if (std::fabs(det) < 1e-12f) return;  // flattened to nothing
    // What stands still under lamps that stand still carries their light at its vertices; only
    // the other lights are worked out for each pixel. A mesh made for this frame moves anyway.
    const Baked baked = opaque && !d.streamed ? bakedFor(d, frame) : Baked{};
    const GpuMesh* m = baked.mesh ? baked.mesh : d.streamed ? streamedMesh(d.mesh) : gpuMesh(d.mesh);
    stats_.bakedDraws += baked.mesh ? 1 : 0;
    const Vec3 dimmedLamp = baked.dimmed >= 0 ? frame.lights[size_t(baked.dimmed)].color : Vec3(0.f);
    // The lights whose reach is on screen, and the pixels they can touch.
    std::array<size_t, kMaxObjectLights> lights{};
    int lightCount = 0;
    Vec4 lightRect(1e30f, 1e30f, -1e30f, -1e30f), r;
    for (int i = 0; i < std::min<int>(d.lightCount, kMaxObjectLights); ++i) {
        const size_t k = d.lights[size_t(i)];
        if (k >= frame.lights.size() || (k < 64 && (baked.lights >> k) & 1)) continue;
        if (!sphereScreenRect(viewProj_, frame.lights[k].position, frame.lights[k].range, viewport_, r)) continue;
        lights[size_t(lightCount++)] = k;
        lightRect = Vec4(glm::min(Vec2(lightRect), Vec2(r)), glm::max(Vec2(lightRect.z, lightRect.w), Vec2(r.z, r.w)));
    }
    // A big solid thing that lamps light in a small part of the view (the ground around a lamp
    // post) is drawn plainly first, then again with its lights only where they can reach: each
    // light costs every pixel it is computed for.
    bool split = false;
    Vec4 objectRect;
    if (lightCount > 0 && opaque && sphereScreenRect(viewProj_, Vec3(d.model[3]), d.radius, viewport_, objectRect)) {
        const Vec2 lo = glm::max(Vec2(lightRect), Vec2(objectRect)), hi = glm::min(Vec2(lightRect.z, lightRect.w), Vec2(objectRect.z, objectRect.w));
        const float lit = std::max(0.f, hi.x - lo.x) * std::max(0.f, hi.y - lo.y);
        const float whole = (objectRect.z - objectRect.x) * (objectRect.w - objectRect.y);
        split = lit < whole * 0.5f;
        lightRect = Vec4(lo, hi);
    }

    glFrontFace(det < 0 ? GL_CCW : GL_CW);  // a mirroring scale turns the winding inside out
    const glm::mat3 normalMat = glm::transpose(glm::inverse(basis));
    const Vec3 scale(glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2]));
    // No part of it nearer than the patterns' fade: drawn without them.
    const bool patterned = (d.mesh->vertexMaterials() ? m->patterned : d.pattern != SurfacePattern::None) &&
                           d.distance - d.radius < kPatternFadeMetres;
    if (std::getenv("FRAME_DRAWDUMP") && frameCount_ == 300)
        fprintf(stderr, "draw %d tris %d dist %.3f rad %.3f baked %d\n", int(passSerial_ % 2), m->indexCount / 3, d.distance, d.radius, baked.mesh ? 1 : 0);
    auto issue = [&](int count) {
        const LitProgram& p = useLit(patterned ? 1 : 0, shadows, count, pass, frame);
        glUniformMatrix4fv(p.model, 1, GL_FALSE, &d.model[0][0]);
        glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, &normalMat[0][0]);
        glUniform4fv(p.color, 1, &d.color[0]);
        glUniform3fv(p.emission, 1, &d.emission[0]);
        setVec3(p.dimmedLamp, dimmedLamp);
        setVec3(p.scale, scale);
        glUniform1i(p.uvMode, d.primitive ? 1 : 0);
        glUniform1f(p.patternScale, std::isfinite(d.patternScale) && d.patternScale > 0 ? d.patternScale : 1.f);
        glUniform1i(p.vertexMaterial, d.mesh->vertexMaterials() ? 1 : 0);
        glUniform1i(p.pattern, static_cast<int>(d.pattern));
        glUniform2f(p.roughMetal, d.roughness, d.metalness);
        glUniform1i(p.dirMask, d.directionalMask);
        // The plain fallback has no pixel lights: writing past a missing array's location (-1)
        // would land on whatever uniforms come first.
        for (int i = 0; i < count && p.lightPos >= 0; ++i) {
            const LocalLightData& l = frame.lights[lights[size_t(i)]];
            setVec3(p.lightPos + i, l.position);
            setVec3(p.lightColor + i, l.color);
            glUniform1f(p.lightInvRange + i, 1.f / l.range);
            setVec3(p.lightDir + i, l.direction);
            glUniform2f(p.lightCone + i, l.cosOuter, l.cosInner);
        }
        glBindVertexArray(m->vao);
        glDrawElements(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += m->indexCount / 3;
    };
    if (!split) {
        issue(lightCount);
        return;
    }
    issue(0);
    const int x0 = int(std::floor(lightRect.x)), y0 = int(std::floor(lightRect.y));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, int(std::ceil(lightRect.z)) - x0, int(std::ceil(lightRect.w)) - y0);
    glDepthFunc(GL_LEQUAL);  // the same surface again: it passes where it won
    issue(lightCount);
    glDepthFunc(GL_LESS);
    glDisable(GL_SCISSOR_TEST);
}

// ---- Unlit geometry (lines, billboards and particles, built on the CPU each frame) ----

void GlRenderer::buildUnlitGeometry(const CameraPass& pass) {
    unlitVerts_.clear();
    lineRanges_.clear();
    billboardRanges_.clear();
    particleRanges_.clear();
    auto vert = [&](Vec3 p, Vec4 c, float u, float v, float mode) {
        unlitVerts_.insert(unlitVerts_.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a, u, v, mode});
    };
    auto count = [&] { return static_cast<int>(unlitVerts_.size() / 10); };
    {
        // Marks on surfaces come first in the buffer; they are drawn before anything blended.
        decalRange_ = UnlitRange{count(), 0, false};
        for (const DecalDraw& d : pass.decals) {
            const float m = 10.f + float(static_cast<int>(d.shape)) + d.seed * 0.99f;
            const Vec4 c(d.color, 1.f);
            const Vec3 p = d.centre, u = d.axisU, v = d.axisV;
            vert(p - u - v, c, 0, 0, m), vert(p + u - v, c, 1, 0, m), vert(p + u + v, c, 1, 1, m);
            vert(p - u - v, c, 0, 0, m), vert(p + u + v, c, 1, 1, m), vert(p - u + v, c, 0, 1, m);
        }
        decalRange_.count = count() - decalRange_.first;
    }
    for (const LineDraw& l : pass.lines) {
        UnlitRange r{count(), 0, l.additive};
        const float mode = l.additive ? 6.f : 0.f;
        const size_t n = l.points.size();
        for (size_t i = 0; i + 1 < n; ++i) {
            Vec3 a = l.points[i], b = l.points[i + 1];
            Vec3 dir = b - a;
            if (glm::dot(dir, dir) < 1e-12f) continue;
            // The ribbon's side is across the segment and across the line of sight, so it faces the camera.
            Vec3 side = glm::cross(dir, pass.position - (a + b) * 0.5f);
            if (glm::dot(side, side) < 1e-12f) continue;
            side = glm::normalize(side) * (l.width * 0.5f);
            Vec4 ca = glm::mix(l.color, l.endColor, float(i) / float(n - 1));
            Vec4 cb = glm::mix(l.color, l.endColor, float(i + 1) / float(n - 1));
            vert(a - side, ca, 0, 0, mode), vert(b - side, cb, 1, 0, mode), vert(b + side, cb, 1, 1, mode);
            vert(a - side, ca, 0, 0, mode), vert(b + side, cb, 1, 1, mode), vert(a + side, ca, 0, 1, mode);
        }
        r.count = count() - r.first;
        lineRanges_.push_back(r);
    }
    // The camera's right and up in world space are the view matrix's first two rows.
    const Vec3 camRight(pass.view[0][0], pass.view[1][0], pass.view[2][0]);
    const Vec3 camUp(pass.view[0][1], pass.view[1][1], pass.view[2][1]);
    for (const BillboardDraw& b : pass.billboards) {
        UnlitRange r{count(), 6, b.additive};
        float rad = glm::radians(b.rotation);
        Vec3 right = (camRight * std::cos(rad) + camUp * std::sin(rad)) * (b.size.x * 0.5f);
        Vec3 up = (camUp * std::cos(rad) - camRight * std::sin(rad)) * (b.size.y * 0.5f);
        Vec3 p = b.position;
        vert(p - right - up, b.color, 0, 0, 1), vert(p + right - up, b.color, 1, 0, 1), vert(p + right + up, b.color, 1, 1, 1);
        vert(p - right - up, b.color, 0, 0, 1), vert(p + right + up, b.color, 1, 1, 1), vert(p - right + up, b.color, 0, 1, 1);
        billboardRanges_.push_back(r);
    }
    for (const ParticleBatchDraw& batch : pass.particles) {
        UnlitRange r{count(), 0, batch.additive};
        const float mode = batch.texture == ParticleTexture::Smoke    ? 3.f
                           : batch.texture == ParticleTexture::Streak ? 4.f
                           : batch.texture == ParticleTexture::Chip   ? 5.f
                                                                      : 2.f;
        for (const ParticleQuad& q : batch.quads) {
            const float m = mode + q.seed * 0.99f;
            Vec3 right, up, p = q.position;
            if (batch.texture == ParticleTexture::Streak) {
                // Across the travel and the line of sight; the head at the particle, the tail behind it.
                Vec3 side = glm::cross(q.axis, pass.position - p);
                if (glm::dot(side, side) < 1e-12f) side = camRight;
                right = glm::normalize(side) * (q.size.x * 0.5f);
                up = q.axis * (q.size.y * 0.5f);
                p -= up;
            } else {
                float rad = glm::radians(q.rotation);
                right = (camRight * std::cos(rad) + camUp * std::sin(rad)) * (q.size.x * 0.5f);
                up = (camUp * std::cos(rad) - camRight * std::sin(rad)) * (q.size.y * 0.5f);
            }
            vert(p - right - up, q.color, 0, 0, m), vert(p + right - up, q.color, 1, 0, m), vert(p + right + up, q.color, 1, 1, m);
            vert(p - right - up, q.color, 0, 0, m), vert(p + right + up, q.color, 1, 1, m), vert(p - right + up, q.color, 0, 1, m);
        }
        r.count = count() - r.first;
        particleRanges_.push_back(r);
    }
    if (unlitVerts_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, unlitVbo_);
    const size_t bytes = unlitVerts_.size() * sizeof(float);
    if (bytes > unlitCapacity_) {
        unlitCapacity_ = std::max(bytes, unlitCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(unlitCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), unlitVerts_.data());
}

// ---- Output and errors ----

RgbaImage GlRenderer::readOutput() {
    RgbaImage img;
    if (outW_ <= 0 || outH_ <= 0) return img;
    img.width = outW_;
    img.height = outH_;
    img.pixels.resize(size_t(outW_) * outH_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, outW_, outH_, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    // GL rows run bottom to top; images run top to bottom.
    const size_t stride = size_t(outW_) * 4;
    for (int y = 0; y < outH_ / 2; ++y)
        std::swap_ranges(img.pixels.begin() + y * stride, img.pixels.begin() + (y + 1) * stride,
                         img.pixels.begin() + (outH_ - 1 - y) * stride);
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;  // the window is opaque
    return img;
}

int GlRenderer::checkErrors(const char* where) {
    int n = 0;
    for (GLenum e = glGetError(); e != GL_NO_ERROR && n < 64; e = glGetError()) {
        ++n;
        if (std::find(reportedErrors_.begin(), reportedErrors_.end(), e) == reportedErrors_.end()) {
            reportedErrors_.push_back(e);
            logError("render", str("GL error 0x", std::hex, e, std::dec, " in ", where));
        }
    }
    totalErrors_ += n;
    return n;
}

}  // namespace fl
