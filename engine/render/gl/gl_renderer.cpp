#include "engine/render/gl/gl_renderer.h"

// Sections: shaders · targets · scene pass · meshes · unlit geometry · output and errors.

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/log.h"

namespace fl {

namespace {

// ---- Shaders ----

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aMaterial;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out float vEmission;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vColor = aColor;
    vEmission = aMaterial.w * 8.0;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in float vEmission;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform int uDirCount;
uniform vec3 uDirDir[2];
uniform vec3 uDirColor[2];
uniform int uPointCount;
uniform vec3 uPointPos[8];
uniform vec3 uPointColor[8];
uniform float uPointRange[8];
uniform vec3 uPointDir[8];
uniform vec2 uPointCone[8];
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uEye - vWorld);
    // Ambient from above reads a little brighter than from below, which keeps shapes readable.
    vec3 diffuse = uAmbient * mix(0.7, 1.15, n.y * 0.5 + 0.5);
    vec3 spec = vec3(0.0);
    for (int i = 0; i < uDirCount; ++i) {
        vec3 l = -uDirDir[i];
        float d = max(dot(n, l), 0.0);
        diffuse += uDirColor[i] * d;
        spec += uDirColor[i] * pow(max(dot(n, normalize(l + v)), 0.0), 48.0) * 0.3 * sign(d);
    }
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPos[i] - vWorld;
        float dist = length(toLight);
        vec3 l = toLight / max(dist, 1e-4);
        float fall = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
        fall *= fall;
        // A spot light's cone: full inside the inner edge, nothing outside the outer one.
        if (uPointCone[i].x > -1.5) fall *= smoothstep(uPointCone[i].x, uPointCone[i].y, dot(-l, uPointDir[i]));
        float d = max(dot(n, l), 0.0);
        diffuse += uPointColor[i] * d * fall;
        spec += uPointColor[i] * pow(max(dot(n, normalize(l + v)), 0.0), 48.0) * 0.3 * fall * sign(d);
    }
    vec4 base = uColor * vColor;
    vec3 c = base.rgb * diffuse + spec + uEmission + base.rgb * vEmission;
    if (uFog != 0) {
        float f = uFogDensity * length(uEye - vWorld);
        c = mix(uFogColor, c, clamp(exp(-f * f), 0.0, 1.0));
    }
    oColor = vec4(c, base.a);
}
)";

const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 oColor;
void main() {
    vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w);
    float y = dir.y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(y, 0.55)) : mix(uHorizon, uGround, pow(-y, 0.35));
    float s = max(dot(dir, -uSunDir), 0.0);
    c += uSunColor * (pow(s, 900.0) * 2.0 + pow(s, 12.0) * 0.12);
    oColor = vec4(c, 1.0);
}
)";

const char* kUnlitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aUvMode;
uniform mat4 uViewProj;
out vec4 vColor;
out vec3 vUvMode;
out vec3 vWorld;
void main() {
    vColor = aColor;
    vUvMode = aUvMode;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kUnlitFragment = R"(#version 330 core
in vec4 vColor;
in vec3 vUvMode;
in vec3 vWorld;
uniform vec3 uEye;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 oColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}
void main() {
    vec2 uv = vUvMode.xy * 2.0 - 1.0;
    // The mode's whole part picks the look; its fraction is the particle's own seed.
    float mode = floor(vUvMode.z);
    float seed = vUvMode.z - mode;
    float r = length(uv);
    float a;
    if (mode < 0.5) {
        a = 1.0 - pow(abs(uv.y), 3.0);  // lines soften across their width
    } else if (mode < 2.5) {
        a = pow(clamp(1.0 - r, 0.0, 1.0), 1.6);  // round glows, bright in the middle
    } else if (mode < 3.5) {
        // Smoke: a cloudy disc, each puff with its own clumps.
        vec2 q = uv * 1.7 + vec2(seed * 31.0, seed * 17.0);
        float n = noise(q) * 0.65 + noise(q * 2.3 + 5.0) * 0.35;
        a = clamp((1.0 - r) * 1.6 - (1.0 - n) * 0.9, 0.0, 1.0);
        a *= a * (3.0 - 2.0 * a);
    } else if (mode < 4.5) {
        // Streak: thin across (x), brightest at the head (v = 1), fading to the tail.
        a = (1.0 - uv.x * uv.x) * clamp(vUvMode.y, 0.0, 1.0) * (1.0 - pow(abs(uv.y), 8.0));
    } else {
        a = clamp((1.0 - r) * 6.0, 0.0, 1.0);  // a hard flake with a thin soft rim
    }
    vec4 c = vec4(vColor.rgb, vColor.a * a);
    if (uFog != 0) {
        float f = uFogDensity * length(uEye - vWorld);
        c.a *= clamp(exp(-f * f), 0.0, 1.0);
    }
    oColor = c;
}
)";

GLuint compile(GLenum type, const char* src, const char* name) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        logError("render", str("shader ", name, " does not compile: ", buf));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs, const char* fs, const char* name) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, name), f = compile(GL_FRAGMENT_SHADER, fs, name);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        logError("render", str("shader ", name, " does not link: ", buf));
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void setVec3(int loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }

}  // namespace

GlRenderer::~GlRenderer() {
    // The context may already be gone at exit; the driver frees everything with it then.
    if (!litProgram_) return;
    for (auto& [key, m] : meshCache_) releaseMesh(m);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &unlitVao_);
    glDeleteBuffers(1, &unlitVbo_);
    glDeleteProgram(litProgram_);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(unlitProgram_);
    releaseTarget(scene_);
    releaseTarget(resolve_);
    releaseTarget(output_);
}

bool GlRenderer::init() {
    litProgram_ = link(kLitVertex, kLitFragment, "lit");
    skyProgram_ = link(kSkyVertex, kSkyFragment, "sky");
    unlitProgram_ = link(kUnlitVertex, kUnlitFragment, "unlit");
    if (!litProgram_ || !skyProgram_ || !unlitProgram_) return false;
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    lit_ = LitUniforms{u(litProgram_, "uModel"),      u(litProgram_, "uViewProj"),    u(litProgram_, "uNormalMat"),
                       u(litProgram_, "uColor"),      u(litProgram_, "uEmission"),    u(litProgram_, "uEye"),
                       u(litProgram_, "uAmbient"),    u(litProgram_, "uDirCount"),    u(litProgram_, "uDirDir"),
                       u(litProgram_, "uDirColor"),   u(litProgram_, "uPointCount"),  u(litProgram_, "uPointPos"),
                       u(litProgram_, "uPointColor"), u(litProgram_, "uPointRange"),  u(litProgram_, "uFog"),
                       u(litProgram_, "uFogColor"),   u(litProgram_, "uFogDensity"),  u(litProgram_, "uPointDir"),
                       u(litProgram_, "uPointCone")};
    skyInvViewProj_ = u(skyProgram_, "uInvViewProj");
    skyTop_ = u(skyProgram_, "uTop");
    skyHorizon_ = u(skyProgram_, "uHorizon");
    skyGround_ = u(skyProgram_, "uGround");
    skySunDir_ = u(skyProgram_, "uSunDir");
    skySunColor_ = u(skyProgram_, "uSunColor");
    unlitViewProj_ = u(unlitProgram_, "uViewProj");
    unlitEye_ = u(unlitProgram_, "uEye");
    unlitFog_ = u(unlitProgram_, "uFog");
    unlitFogColor_ = u(unlitProgram_, "uFogColor");
    unlitFogDensity_ = u(unlitProgram_, "uFogDensity");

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
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    return checkErrors("init") == 0;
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

// ---- Scene pass ----

void GlRenderer::drawScene(const RenderFrame& frame, Vec2 windowSize, float renderScale, int samples) {
    stats_ = Stats{};
    if (++frameCount_ % 120 == 0) collectMeshes();  // free the buffers of meshes no one holds
    outW_ = std::max(1, saturatingInt(windowSize.x));
    outH_ = std::max(1, saturatingInt(windowSize.y));
    float scale = std::isfinite(renderScale) ? std::clamp(renderScale, 0.25f, 2.f) : 1.f;
    int sw = std::max(1, saturatingInt(std::round(outW_ * scale))), sh = std::max(1, saturatingInt(std::round(outH_ * scale)));
    samples = std::clamp(samples, 0, maxSamples_);
    if (samples == 1) samples = 0;

    ensureTarget(output_, outW_, outH_, 0, true);
    // Full size without multisampling draws straight into the output; otherwise into its own target.
    const bool direct = sw == outW_ && sh == outH_ && samples == 0;
    Target* drawTarget = &output_;
    if (!direct) {
        ensureTarget(scene_, sw, sh, samples, true);
        drawTarget = &scene_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget->fbo);
    glViewport(0, 0, drawTarget->w, drawTarget->h);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Our meshes are wound so the cross product of their edges points out of the surface; in
    // this left-handed frame that is clockwise on screen, so clockwise faces are the front.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    for (const CameraPass& pass : frame.passes) {
        viewProj_ = pass.projection * pass.view;
        switch (pass.clear) {
            case CameraClear::Sky:
                glClear(GL_DEPTH_BUFFER_BIT);
                drawSky(pass, frame);
                break;
            case CameraClear::SolidColor:
                glClearColor(pass.background.r, pass.background.g, pass.background.b, 1.f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
            case CameraClear::Nothing: break;
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glUseProgram(litProgram_);
        setLitFrameUniforms(pass, frame);
        for (const MeshDraw& d : pass.opaque) drawMesh(d);

        // Transparent items back to front, without writing depth so that nearer ones still blend.
        buildUnlitGeometry(pass);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        int current = -1;  // 0 lit, 1 unlit
        for (const TransparentItem& item : pass.transparent) {
            if (item.kind == TransparentKind::Mesh) {
                if (current != 0) {
                    glUseProgram(litProgram_);
                    glEnable(GL_CULL_FACE);
                    current = 0;
                }
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                drawMesh(pass.transparentMeshes[item.index]);
                continue;
            }
            if (current != 1) {
                glUseProgram(unlitProgram_);
                glUniformMatrix4fv(unlitViewProj_, 1, GL_FALSE, &viewProj_[0][0]);
                setVec3(unlitEye_, pass.position);
                glUniform1i(unlitFog_, frame.fog ? 1 : 0);
                setVec3(unlitFogColor_, frame.fogColor);
                glUniform1f(unlitFogDensity_, frame.fogDensity);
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
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output_.fbo);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, outW_, outH_, GL_COLOR_BUFFER_BIT, src->w == outW_ ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, output_.fbo);
    glViewport(0, 0, outW_, outH_);
}

void GlRenderer::drawSky(const CameraPass& pass, const RenderFrame& frame) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    // Direction only: the sky sits at infinity, so the camera's position must not move it.
    Mat4 invViewProj = glm::inverse(pass.projection * Mat4(glm::mat3(pass.view)));
    glUniformMatrix4fv(skyInvViewProj_, 1, GL_FALSE, &invViewProj[0][0]);
    setVec3(skyTop_, frame.skyTop);
    setVec3(skyHorizon_, frame.skyHorizon);
    setVec3(skyGround_, frame.skyGround);
    Vec3 sunDir = frame.directionalLights.empty() ? Vec3(0, -1, 0) : frame.directionalLights[0].direction;
    Vec3 sunColor = frame.directionalLights.empty() ? Vec3(0.f) : frame.directionalLights[0].color;
    setVec3(skySunDir_, sunDir);
    setVec3(skySunColor_, sunColor);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::setLitFrameUniforms(const CameraPass& pass, const RenderFrame& frame) {
    glUniformMatrix4fv(lit_.viewProj, 1, GL_FALSE, &viewProj_[0][0]);
    setVec3(lit_.eye, pass.position);
    setVec3(lit_.ambient, frame.ambient);
    int dirs = static_cast<int>(std::min<size_t>(frame.directionalLights.size(), kMaxDirectionalLights));
    glUniform1i(lit_.dirCount, dirs);
    for (int i = 0; i < dirs; ++i) {
        glUniform3fv(lit_.dirDir + i, 1, &frame.directionalLights[i].direction[0]);
        glUniform3fv(lit_.dirColor + i, 1, &frame.directionalLights[i].color[0]);
    }
    int points = static_cast<int>(std::min<size_t>(pass.pointLights.size(), kMaxPointLights));
    glUniform1i(lit_.pointCount, points);
    for (int i = 0; i < points; ++i) {
        glUniform3fv(lit_.pointPos + i, 1, &pass.pointLights[i].position[0]);
        glUniform3fv(lit_.pointColor + i, 1, &pass.pointLights[i].color[0]);
        glUniform1f(lit_.pointRange + i, std::max(pass.pointLights[i].range, 1e-3f));
        glUniform3fv(lit_.pointDir + i, 1, &pass.pointLights[i].direction[0]);
        glUniform2f(lit_.pointCone + i, pass.pointLights[i].cosOuter, pass.pointLights[i].cosInner);
    }
    glUniform1i(lit_.fog, frame.fog ? 1 : 0);
    setVec3(lit_.fogColor, frame.fogColor);
    glUniform1f(lit_.fogDensity, frame.fogDensity);
}

// ---- Meshes ----

void GlRenderer::releaseMesh(GpuMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
    m = GpuMesh{};
}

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
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const auto& v = mesh->vertices();
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(MeshVertex)), v.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    const auto& idx = mesh->indices();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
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
    g.indexCount = static_cast<int>(idx.size());
    return &meshCache_.emplace(mesh.get(), std::move(g)).first->second;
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
}

void GlRenderer::drawMesh(const MeshDraw& d) {
    if (!d.mesh) return;
    glm::mat3 basis(d.model);
    float det = glm::determinant(basis);
    if (std::fabs(det) < 1e-12f) return;  // flattened to nothing
    const GpuMesh* m = gpuMesh(d.mesh);
    glm::mat3 normalMat = glm::transpose(glm::inverse(basis));
    // A mirroring scale turns the winding inside out.
    glFrontFace(det < 0 ? GL_CCW : GL_CW);
    glUniformMatrix4fv(lit_.model, 1, GL_FALSE, &d.model[0][0]);
    glUniformMatrix3fv(lit_.normalMat, 1, GL_FALSE, &normalMat[0][0]);
    glUniform4fv(lit_.color, 1, &d.color[0]);
    glUniform3fv(lit_.emission, 1, &d.emission[0]);
    glBindVertexArray(m->vao);
    glDrawElements(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += m->indexCount / 3;
}

// ---- Unlit geometry (lines and billboards, built on the CPU each frame) ----

void GlRenderer::buildUnlitGeometry(const CameraPass& pass) {
    unlitVerts_.clear();
    lineRanges_.clear();
    billboardRanges_.clear();
    particleRanges_.clear();
    auto vert = [&](Vec3 p, Vec4 c, float u, float v, float mode) {
        unlitVerts_.insert(unlitVerts_.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a, u, v, mode});
    };
    auto count = [&] { return static_cast<int>(unlitVerts_.size() / 10); };
    for (const LineDraw& l : pass.lines) {
        UnlitRange r{count(), 0, false};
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
            vert(a - side, ca, 0, 0, 0), vert(b - side, cb, 1, 0, 0), vert(b + side, cb, 1, 1, 0);
            vert(a - side, ca, 0, 0, 0), vert(b + side, cb, 1, 1, 0), vert(a + side, ca, 0, 1, 0);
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

void GlRenderer::present() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, output_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, outW_, outH_, 0, 0, outW_, outH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

RgbaImage GlRenderer::readOutput() {
    RgbaImage img;
    if (!output_.fbo) return img;
    img.width = outW_;
    img.height = outH_;
    img.pixels.resize(size_t(outW_) * outH_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, output_.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, outW_, outH_, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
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
