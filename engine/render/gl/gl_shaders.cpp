/*
 * Supplies the GLSL text for the scene's passes and turns a pair of stages into a linked GL
 * program. Each source is only a body: buildProgram puts the same prelude before both stages, so
 * the caller's LIGHTS, SHADOWS and PATTERNS decide which inputs, uniforms and loops exist, and the
 * two stages agree on them. Lit surfaces gather most of their light at the vertices; the fragment
 * stage adds pattern, shadow and nearby lights, then fog, and calls display() last. kFogCode is
 * not part of that prelude, so the text passed in for a fragment shader that calls fogKeep must
 * already hold it. A failure at any stage gives a log line and a program name of 0.
 */
#include "engine/render/gl/gl_shaders.h"

// Sections: shared code · lit and plain · depth · sky · unlit · building.
//
// Everything is shaded in linear light and leaves through display(): a filmic tone curve, then
// gamma. Sources carry no version line; buildProgram puts it, the defines and the shared code first.

#include <epoxy/gl.h>

#include "engine/core/log.h"

namespace fl {

namespace {

// ---- Shared code ----

const char* const kCommon = R"(
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDir;    // the way the sun's light travels
uniform vec3 uSunColor;
// Linear light to the screen: a filmic curve that rolls off the highlights, then gamma 2 (a square
// root: the shaders take colours in as squares, and it is far cheaper per pixel than a power).
vec3 display(vec3 c) {
    c = max(c, vec3(0.0));
    c = (c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14);
    return sqrt(clamp(c, 0.0, 1.0));
}
// The sky toward a direction, without clouds or the sun's disc; the fog takes it too, so what
// fades into the distance fades into the sky behind it.
vec3 skyGradient(vec3 d) {
    float y = d.y;
    vec3 c = y >= 0.0 ? mix(uSkyHorizon, uSkyTop, sqrt(clamp(y, 0.0, 1.0)))
                      : mix(uSkyHorizon, uSkyGround, pow(clamp(-y, 0.0, 1.0), 0.4));
    // The glow's powers by squaring: a software renderer pays for pow() at every vertex of the scene.
    float s = max(dot(d, -uSunDir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16;
    return c + uSunColor * (s8 * 0.1 + s32 * s32 * 0.25);
}
)";

}  // namespace

namespace shaders {

// ---- Lit and plain ----

// The sun and the ambient light are worked out at the vertices: on the flat faces of our models
// that is exact, and it leaves the pixels only the pattern, the shadow, the nearby lights, the
// fog and the tone curve. Point and spot lights stay per pixel, since they change across a face.
// The pixels' inputs are kept few: each costs every pixel its interpolation and every triangle
// its set-up, which the software renderer does on one thread. So the sun's diffuse light and its
// highlight travel as one, and the surface's colour and position only reach the pixels when they
// light it themselves; otherwise the way from the eye, for the fog, is all they get.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aMaterial;
// The light of lamps that stand still, carried at the vertex; in w, that of one that stays put but
// flickers, per unit of its colour now.
layout(location = 5) in vec4 aLamps;
uniform vec3 uDimmedLamp;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec3 uScale;
uniform int uUvMode;          // 1: lay the pattern by position (unit primitives)
uniform float uPatternScale;
uniform int uVertexMaterial;  // 1: roughness, metalness and pattern come with the vertices
uniform int uPattern;
uniform vec2 uRoughMetal;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uEye;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uDirCount;
uniform int uDirMask;
uniform vec3 uDirDir[2];
uniform vec3 uDirColor[2];
uniform int uShadowLight;  // which directional light the shadow map darkens, -1 none
uniform mat4 uShadowMatrix;
uniform float uShadowTexelWorld;  // metres a shadow texel covers
uniform int uFogFromSky;
uniform vec3 uFogColor;
#if LIGHTS > 0
out vec3 vWorld;
out vec3 vBase;       // linear colour, for the pixels' own lights
#else
out vec3 vFromEye;    // for the fog's distance
#endif
#if PATTERNS
out vec3 vUvPattern;  // the pattern's uv, and which layer (0: none)
#endif
out vec3 vAmbient;    // light on the surface that no shadow takes away, glow included
#if SHADOWS > 0
out vec3 vSun;        // the shadowing sun's diffuse light and highlight
out vec3 vShadow;     // where the point lies in the sun's shadow map
#endif
out vec4 vFog;        // the fog's colour toward the point, and the surface's alpha
invariant gl_Position;  // a surface drawn twice (lamps' pools drawn over it) must land on its own depth
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMat * aNormal);
    vec2 uv = aUv;
    if (uUvMode == 1) {
        vec3 p = aPos * uScale;
        vec3 a = abs(aNormal);
        uv = a.x >= a.y && a.x >= a.z ? p.zy : (a.y >= a.z ? p.xz : p.xy);
    }
    vec2 rm = uRoughMetal;
    int pattern = uPattern;
    if (uVertexMaterial != 0) {
        rm = aMaterial.xy;
        pattern = int(aMaterial.z * 255.0 + 0.5);
    }
    vec3 toEye = uEye - w.xyz;
    float eyeDistance = length(toEye);
    toEye /= max(eyeDistance, 1e-6);
#if PATTERNS
    // The layer, and in its fraction how strongly the pattern shows: it fades out with distance,
    // where it would only shimmer (the texture has no smaller copies to blend, to keep pixels cheap).
    float strength = clamp(1.6 * (1.0 - eyeDistance / PATTERN_FADE_METRES), 0.0, 0.98);
    vUvPattern = vec3(uv * (uPatternScale / PATTERN_METRES), pattern > 0 ? float(pattern) + strength : 0.0);
#endif
    vec4 base = uColor * vec4(aColor.rgb * aColor.rgb, aColor.a);
#if LIGHTS > 0
    vWorld = w.xyz;
    vBase = base.rgb;
#else
    vFromEye = w.xyz - uEye;
#endif
    float rough = rm.x, metal = rm.y;
    vec3 albedo = base.rgb * (1.0 - metal);
    vec3 f0 = mix(vec3(0.04), base.rgb, metal);
    float shininess = exp2(11.0 * (1.0 - rough) + 1.0);
    float norm = (shininess + 8.0) * 0.0398;
    // Smooth surfaces mirror some of the sky around them.
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    // Lamp light on the colour as the pixels' own lights put it (on the base colour, metal or not).
    vAmbient = ambient * (albedo + f0 * ((1.0 - rough) * 0.8)) + uEmission + base.rgb * (aMaterial.w * 8.0 + aLamps.rgb + aLamps.w * uDimmedLamp);
    vec3 sun = vec3(0.0);
    for (int i = 0; i < uDirCount; ++i) {
        if (((uDirMask >> i) & 1) == 0) continue;
        vec3 l = -uDirDir[i];
        float ndl = max(dot(n, l), 0.0);
        float spec = ndl > 0.0 ? pow(max(dot(n, normalize(l + toEye)), 0.0), shininess) * norm : 0.0;
        vec3 lit = uDirColor[i] * (albedo * ndl + f0 * (spec * ndl));
        if (i == uShadowLight) {
            sun += lit;
        } else {
            vAmbient += lit;
        }
    }
#if SHADOWS > 0
    vSun = sun;
    // The sun's view is orthographic, so its map position interpolates exactly; pushed off the
    // surface along the normal, so a surface does not shadow itself.
    vShadow = (uShadowMatrix * vec4(w.xyz + n * (uShadowTexelWorld * 1.5), 1.0)).xyz;
#else
    vAmbient += sun;  // no shadow to take it away
#endif
    vFog = vec4(uFogFromSky != 0 ? skyGradient(-toEye) : uFogColor, base.a);
    gl_Position = uViewProj * w;
}
)";

// The share of the pixel's colour the fog leaves at this squared distance from the eye:
// exp(-(density × distance)²), as a power of 2.
const char* const kFogCode = R"(
uniform int uFog;
uniform float uFogDensity2;  // -(density²) / ln 2
float fogKeep(float distance2) { return exp2(distance2 * uFogDensity2); }
)";

// Light adds up in linear space and display() comes last, since fog mixed in after the tone curve
// would no longer match the sky. A pattern input of 3.4 means layer 3 at strength 0.4, read from
// array slice 2; a texel of 0.5 doubles to 1 and leaves the colour alone. A lamp falls off as (1 -
// distance × uLightInvRange) squared: a quarter at half range, nothing beyond it. Near the shadow
// map's edge, at 0.95 across, the shadow is already 26% faded to lit. The face normal is flipped
// toward the eye, so winding does not matter.
const char* const kLitFragment = R"(
#if LIGHTS > 0
in vec3 vWorld;
in vec3 vBase;
#else
in vec3 vFromEye;
#endif
#if PATTERNS
in vec3 vUvPattern;
#endif
in vec3 vAmbient;
#if SHADOWS > 0
in vec3 vSun;
in vec3 vShadow;
#endif
in vec4 vFog;
uniform vec3 uEye;
#if LIGHTS > 0
// The point and spot lights that reach this object: a program for each count.
uniform vec3 uLightPos[LIGHTS];
uniform vec3 uLightColor[LIGHTS];
uniform float uLightInvRange[LIGHTS];
uniform vec3 uLightDir[LIGHTS];
uniform vec2 uLightCone[LIGHTS];  // cosines of the outer and inner half angles; x < -1.5: a point light
#endif
uniform sampler2DArray uPatterns;
#if SHADOWS > 0
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexelUv;     // 1 / resolution
#endif
out vec4 oColor;

float sunShadow() {
#if SHADOWS == 0
    return 1.0;
#else
    // Outside the map its border answers "lit"; toward its edges the shadow fades out.
    vec3 c = vec3(vShadow.xy, vShadow.z - 0.0004);
#if SHADOWS == 1
    float lit = texture(uShadowMap, c);
#else
    float o = uShadowTexelUv * 0.9;
    float lit = 0.25 * (texture(uShadowMap, c + vec3(-o, -0.35 * o, 0.0)) + texture(uShadowMap, c + vec3(o, 0.35 * o, 0.0)) +
                        texture(uShadowMap, c + vec3(0.35 * o, -o, 0.0)) + texture(uShadowMap, c + vec3(-0.35 * o, o, 0.0)));
#endif
    vec2 e = abs(c.xy * 2.0 - 1.0);
    return mix(lit, 1.0, smoothstep(0.85, 1.0, max(e.x, e.y)));
#endif
}

void main() {
    vec3 detail = vec3(1.0);
#if PATTERNS
    float layer = floor(vUvPattern.z);
    float strength = vUvPattern.z - layer;
    if (strength > 0.01) detail = mix(vec3(1.0), texture(uPatterns, vec3(vUvPattern.xy, layer - 1.0)).rgb * 2.0, strength);
#endif
#if SHADOWS > 0
    vec3 c = (vAmbient + vSun * sunShadow()) * detail;
#else
    vec3 c = vAmbient * detail;
#endif
#if LIGHTS > 0
    // Our models are faceted: the face's own normal, from how the position changes across it.
    vec3 toEye = uEye - vWorld;
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(n, toEye) < 0.0) n = -n;
    vec3 albedo = vBase * detail;
    for (int i = 0; i < LIGHTS; ++i) {
        vec3 d = uLightPos[i] - vWorld;
        float inv = inversesqrt(max(dot(d, d), 1e-8));
        float ndl = max(dot(n, d) * inv, 0.0);
        float x = clamp(1.0 - uLightInvRange[i] / inv, 0.0, 1.0);
        float fall = x * x * ndl;
        if (uLightCone[i].x > -1.5) fall *= smoothstep(uLightCone[i].x, uLightCone[i].y, -dot(d, uLightDir[i]) * inv);
        c += uLightColor[i] * (albedo * fall);
    }
#endif
#if LIGHTS > 0
    if (uFog != 0) c = mix(vFog.rgb, c, fogKeep(dot(toEye, toEye)));
#else
    if (uFog != 0) c = mix(vFog.rgb, c, fogKeep(dot(vFromEye, vFromEye)));
#endif
    oColor = vec4(display(c), vFog.a);
}
)";

// Pairs with kLitVertex only when LIGHTS and SHADOWS are 0: with lights the vertex stage writes no
// vFromEye and the link fails, and with shadows the sun goes into vSun, which is not read here.
// The macros still have to be defined, because GLSL does not take an unknown name in #if as 0.
// fogKeep works on the squared distance, which saves a square root: at density 0.01 and 100 metres
// it keeps exp(-1), about 37% of the surface's colour. Alpha passes through without fog.
const char* const kPlainFragment = R"(
in vec3 vAmbient;  // the sun's light included: the plain program has no shadows
in vec4 vFog;
in vec3 vFromEye;
out vec4 oColor;
void main() {
    vec3 c = vAmbient;
    if (uFog != 0) c = mix(vFog.rgb, c, fogKeep(dot(vFromEye, vFromEye)));
    oColor = vec4(display(c), vFog.a);
}
)";

// ---- Depth ----

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (uModel * vec4(aPos, 1.0)); }
)";

// The depth written is the rasteriser's own, taken from gl_Position, so there is nothing to
// compute and no colour output to bind. The empty main still has to exist because buildProgram
// compiles and links both stages every time. A discard or a write to gl_FragDepth here would cost
// the early depth test for every caster.
const char* const kDepthFragment = R"(
void main() {}
)";

// ---- Sky ----

// A dome around the camera at the far plane: with a less-or-equal depth test it fills only what
// nothing else covered. Its colours (gradient, sun glow, clouds turned by "_Rotation") are worked
// out at its vertices, which leaves each sky pixel next to nothing to do but the sun's disc.
const char* const kSkyVertex = R"(
layout(location = 0) in vec3 aDir;
uniform mat4 uViewRotProj;  // the view's rotation only: the sky sits at infinity
uniform float uRotation;    // radians, the clouds about +Y
uniform float uCloudCover;
uniform float uExposure;
uniform vec3 uCloudColor;
out vec3 vColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}
float fbm(vec2 p) {
    float s = 0.0, a = 0.5;
    for (int i = 0; i < 4; ++i) {
        s += noise(p) * a;
        p = p * 2.03 + vec2(1.7, 9.2);
        a *= 0.5;
    }
    return s / 0.94;
}
void main() {
    vec3 d = normalize(aDir);
    vec3 c = skyGradient(d);
    if (d.y > 0.0 && uCloudCover > 0.0) {
        // A layer of cloud overhead, seen toward the horizon in perspective.
        float cr = cos(uRotation), sr = sin(uRotation);
        vec2 q = vec2(cr * d.x - sr * d.z, sr * d.x + cr * d.z) / (d.y + 0.15);
        float n = fbm(q * 0.55);
        float cover = smoothstep(1.0 - uCloudCover * 0.9, 1.25 - uCloudCover * 0.8, n) * smoothstep(0.0, 0.25, d.y);
        float s = max(dot(d, -uSunDir), 0.0);
        vec3 cloud = uCloudColor * (0.6 + 0.4 * n) + uSunColor * (pow(s, 6.0) * 0.35);
        c = mix(c, cloud, cover * 0.9);
    }
    vColor = display(c * uExposure);
    gl_Position = (uViewRotProj * vec4(d, 1.0)).xyww;
}
)";

// vColor has already been through exposure and display() at the vertices, so calling display()
// here would tone map the sky twice. The vertex stage's xyww puts w in place of z, so the divide
// gives a depth of exactly 1, the same as a cleared depth buffer; a strict less test would
// therefore reject the whole dome.
const char* const kSkyFragment = R"(
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

// The sun's disc: a small square of sky around the sun, drawn over the dome and blended into it,
// so that only the pixels near the sun pay for finding how far they lie from it. Its corners come
// from the vertex number (a strip of four), directions around the way toward the sun.
const char* const kSunVertex = R"(
uniform mat4 uViewRotProj;
uniform vec3 uToSun;
uniform vec3 uSunRight;  // across the square, half its width at unit distance
uniform vec3 uSunUp;
out vec3 vDir;
void main() {
    vec2 corner = vec2((gl_VertexID & 1) != 0 ? 1.0 : -1.0, (gl_VertexID & 2) != 0 ? 1.0 : -1.0);
    vDir = uToSun + uSunRight * corner.x + uSunUp * corner.y;
    gl_Position = (uViewRotProj * vec4(vDir, 1.0)).xyww;
}
)";

// Alpha carries the disc's coverage and the colour is not multiplied by it, so this needs ordinary
// source-alpha blending over the dome. The direction is normalised per pixel because interpolating
// between the square's corners changes its length. With uSunCos at 0.999 the rim softens from
// 0.999 to 0.9993. The second smoothstep lets the disc sink into the horizon: it is half gone at a
// height of 0.005 and fully gone at -0.01. uSunDisc is a screen colour already, so display() is
// not applied.
const char* const kSunFragment = R"(
in vec3 vDir;
uniform float uSunCos;      // cosine of the sun disc's angular radius
uniform vec3 uSunDisc;      // the disc's colour on screen
out vec4 oColor;
void main() {
    vec3 d = normalize(vDir);
    float s = dot(d, -uSunDir);
    oColor = vec4(uSunDisc, smoothstep(uSunCos, mix(uSunCos, 1.0, 0.3), s) * smoothstep(-0.01, 0.02, d.y));
}
)";

// ---- Unlit ----

const char* const kUnlitVertex = R"(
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

// A z of 11.25 means mode 11 with seed 0.25, so seeds must stay below 1 and all corners of a
// primitive must carry the same z. Marks leave early with white where they do not show, which
// changes nothing under multiply blending; under any other blend they would paint a white square.
// The test for modes above 5.5 has to come before the final else, which would otherwise draw
// glowing lines as flakes. Fog lowers alpha instead of mixing in a fog colour, so a far glow fades
// out and adds no haze of its own.
const char* const kUnlitFragment = R"(
in vec4 vColor;
in vec3 vUvMode;
in vec3 vWorld;
uniform vec3 uEye;
uniform int uFog;
uniform float uFogDensity2;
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
    if (mode > 9.5) {
        // A mark on a surface, multiplied into what is there: 10 a bullet hole, 11 a splat,
        // 12 a scorch, 13 cracks. Turned and varied by its seed.
        float ang = atan(uv.y, uv.x) + seed * 6.2831853;
        float wobble = noise(vec2(ang * 2.0 + seed * 40.0, seed * 13.0)) - 0.5;
        float m;
        if (mode < 10.5) {
            m = max(smoothstep(0.28, 0.18, r), smoothstep(0.75 + 0.3 * wobble, 0.2, r) * 0.55);
        } else if (mode < 11.5) {
            float drops = step(0.82, noise(uv * 6.0 + seed * 20.0)) * smoothstep(1.0, 0.7, r);
            m = max(smoothstep(0.62 + 0.35 * wobble, 0.45 + 0.3 * wobble, r), drops);
        } else if (mode < 12.5) {
            m = smoothstep(1.0, 0.1, r + 0.35 * wobble) * (0.75 + 0.25 * noise(uv * 9.0 + seed * 7.0));
        } else {
            float spokes = pow(abs(sin(ang * 4.0 + wobble * 3.0)), 24.0) * smoothstep(1.0, 0.3, r);
            m = max(spokes, smoothstep(0.12, 0.05, r));
        }
        oColor = vec4(mix(vec3(1.0), vColor.rgb, clamp(m, 0.0, 1.0)), 1.0);
        return;
    }
    if (mode < 0.5) {
        a = 1.0 - pow(abs(uv.y), 3.0);  // lines soften across their width
    } else if (mode > 5.5) {
        // A glowing line: a bright core in a soft halo.
        float v = abs(uv.y);
        a = (1.0 - smoothstep(0.0, 0.3, v)) + (1.0 - v) * (1.0 - v) * 0.45;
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
    vec4 c = vec4(display(vColor.rgb), vColor.a * a);
    vec3 toEye = uEye - vWorld;
    if (uFog != 0) c.a *= exp2(dot(toEye, toEye) * uFogDensity2);
    oColor = c;
}
)";

}  // namespace shaders

// ---- Building ----

namespace {

// Compiles one stage and hands the shader object to the caller, who must delete it; 0 means
// failure, with nothing left to free, and is never a valid shader name. Needs a current GL
// context. The name serves only the log.
GLuint compileStage(GLenum type, const std::string& src, const char* name) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    // The null length array makes GL read up to the string's terminator. GL copies the text during
    // this call, so src may be a temporary, as it is in buildProgram.
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    // glCompileShader reports nothing itself and a syntax error raises no GL error, so this status
    // is the only sign of failure.
    if (!ok) {
        char buf[2048];
        // GL cuts the log to fit the buffer and terminates it, so a long one loses its end, not
        // its first and usually most telling message. Positions the driver gives count from the
        // top of the joined text, prelude included, not from the start of the literal above.
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        logError("render", str("shader ", name, " does not compile: ", buf));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Gives a linked program that the caller owns and must delete, or 0 after a log line. Nothing is
// bound and no uniform is set here. Uniform locations belong to this one link, so they have to be
// looked up again for each variant built from the same sources.
uint32_t buildProgram(const char* vertex, const char* fragment, const std::string& defines, const char* name) {
    // The version directive has to come before any other code, and the defines before the bodies
    // that test them. kCommon opens with a line break, so a last define without one still ends
    // properly, but several defines need breaks between them. The fade distance becomes a literal
    // in the shader, so a changed value needs a rebuilt program: patterns show at 0.98 up to about
    // 39% of that distance, at 0.4 by three quarters of it and not at all from there on out to its
    // end.
    const std::string prelude = "#version 330 core\n#define PATTERN_METRES 2.0\n#define PATTERN_FADE_METRES " +
                                std::to_string(kPatternFadeMetres) + "\n" + defines + kCommon;
    // Both stages get the same prelude, so a uniform declared in kCommon is a single uniform of
    // the linked program and is set once for both.
    GLuint v = compileStage(GL_VERTEX_SHADER, prelude + vertex, name);
    // A failed vertex stage skips the fragment stage, so one broken variant logs one error, not
    // two.
    GLuint f = v ? compileStage(GL_FRAGMENT_SHADER, prelude + fragment, name) : 0;
    if (!v || !f) {
        // Only the vertex shader can be left over here: the fragment stage is compiled only after
        // the vertex stage succeeds, and this branch is then reached only if the fragment failed.
        if (v) glDeleteShader(v);
        return 0;
    }
    // No attribute locations are bound before linking because the vertex sources fix theirs with
    // layout(location). Vertex arrays must follow those numbers.
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it once the program goes. Doing this
    // before the status check covers both outcomes, and from here on the program is the one object
    // to clean up.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    // Stages that compile alone can still disagree here, for example when the fragment stage reads
    // an input the vertex stage did not write under these defines.
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        logError("render", str("shader ", name, " does not link: ", buf));
        // This also frees the two shaders marked for deletion above.
        glDeleteProgram(p);
        return 0;
    }
    // Uniforms start at zero after a link, which is not always the neutral value: uShadowLight at
    // 0 picks the first directional light, and none is -1. Samplers start at texture unit 0, so
    // where a lit program uses both uPatterns and uShadowMap they must be given different units
    // before drawing; GL refuses a draw with two sampler types on one unit.
    return p;
}

}  // namespace fl
