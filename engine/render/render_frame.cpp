#include "engine/render/render_frame.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_settings.h"

namespace fl {

Vec3 linearColor(Vec4 c) {
    // Gamma 2, the same curve the client's shaders use on the way out, so white stays white and
    // every grey comes back as it went in.
    auto f = [](float v) { return std::isfinite(v) && v > 0 ? v * v : 0.f; };
    return Vec3(f(c.r), f(c.g), f(c.b));
}

bool sphereScreenRect(const Mat4& viewProj, Vec3 centre, float radius, Vec2 viewport, Vec4& rect) {
    Vec2 lo(1e30f), hi(-1e30f);
    int behind = 0;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = centre + radius * Vec3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
        const Vec4 clip = viewProj * Vec4(corner, 1.f);
        if (!(clip.w > 1e-3f)) {
            ++behind;
            continue;
        }
        const Vec2 ndc = Vec2(clip) / clip.w;
        lo = glm::min(lo, ndc), hi = glm::max(hi, ndc);
    }
    if (behind == 8) return false;
    if (behind > 0) lo = Vec2(-1.f), hi = Vec2(1.f);
    lo = glm::max(lo, Vec2(-1.f)), hi = glm::min(hi, Vec2(1.f));
    if (!(lo.x < hi.x && lo.y < hi.y)) return false;
    rect = Vec4((lo * 0.5f + 0.5f) * viewport, (hi * 0.5f + 0.5f) * viewport);
    return true;
}

namespace {

float luminance(Vec3 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
float positive(float v) { return std::isfinite(v) && v > 0 ? v : 0.f; }
float maxScale(const Transform& t) {
    Vec3 s = glm::abs(t.lossyScale());
    return std::max(s.x, std::max(s.y, s.z));
}

// The six planes bounding what a camera sees, from its projection × view (each facing inward).
struct Frustum {
    std::array<Vec4, 6> planes;

    explicit Frustum(const Mat4& m) {
        auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (Vec4& p : planes) {
            const float len = glm::length(Vec3(p));
            p = len > 0 ? p / len : Vec4(0, 0, 0, 1);  // a degenerate plane passes everything
        }
    }
    // Whether any of the sphere may be seen: nothing wholly outside one plane is.
    bool touches(Vec3 centre, float radius) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

// The mesh to draw for something of this radius this far away: its coarse copy once it is small
// on screen (under kCoarseBelow of the half height across; focal is the projection's y scale).
constexpr float kCoarseBelow = 0.06f;
const std::shared_ptr<const Mesh>& detailFor(const std::shared_ptr<const Mesh>& mesh, float radius, float distance, float focal) {
    if (radius * focal >= kCoarseBelow * distance) return mesh;
    const std::shared_ptr<const Mesh>& far = mesh->coarse();
    return far ? far : mesh;
}

template <class C>
std::vector<C*> liveOf(const World& w) {
    std::vector<C*> out;
    for (C* c : w.findObjectsOfType<C>())
        if (c->enabled()) out.push_back(c);
    return out;
}

// A system's particles in world space, with their colour and size over life applied; false when
// there is nothing to draw. `bounds` gets the centre and radius of the set.
bool particleBatch(const ParticleSystem& ps, Vec3 lightTint, ParticleBatchDraw& out, Vec3& centre, float& radius) {
    const std::vector<Particle>& list = ps.particles();
    if (list.empty()) return false;
    out.texture = ps.texture;
    out.additive = ps.additive;
    out.quads.clear();
    out.quads.reserve(list.size());
    const bool local = ps.simulationSpace == ParticleSpace::Local;
    const Mat4 toWorld = ps.simulationToWorld();
    const float sizeScale = local ? maxScale(ps.transform()) : 1.f;
    const float lengthScale = positive(ps.lengthScale);
    Vec3 lo(1e30f), hi(-1e30f);
    float biggest = 0;
    for (const Particle& p : list) {
        const float t = p.lifetime > 0 ? p.age / p.lifetime : 1.f;
        ParticleQuad q;
        q.position = local ? Vec3(toWorld * Vec4(p.position, 1.f)) : p.position;
        if (!std::isfinite(q.position.x + q.position.y + q.position.z)) continue;
        const float s = p.startSize * evaluate(ps.sizeOverLifetime, t) * sizeScale;
        if (!(s > 0)) continue;
        const Vec4 seen = p.startColor * evaluate(ps.colorOverLifetime, t);
        q.color = Vec4(linearColor(seen), seen.a);
        if (ps.lit) q.color = Vec4(Vec3(q.color) * lightTint, q.color.a);
        if (q.color.a <= 0.002f && !ps.additive) continue;
        q.size = Vec2(s);
        q.rotation = p.rotation;
        q.seed = p.seed;
        if (ps.texture == ParticleTexture::Streak) {
            Vec3 v = local ? Vec3(toWorld * Vec4(p.velocity, 0.f)) : p.velocity;
            float speed = glm::length(v);
            q.axis = speed > 1e-5f ? v / speed : Vec3(0, 1, 0);
            q.size.y = s + speed * lengthScale;
        }
        lo = glm::min(lo, q.position);
        hi = glm::max(hi, q.position);
        biggest = std::max(biggest, std::max(q.size.x, q.size.y));
        out.quads.push_back(q);
    }
    if (out.quads.empty()) return false;
    centre = (lo + hi) * 0.5f;
    radius = glm::distance(lo, hi) * 0.5f + biggest;
    return true;
}

constexpr float kBigObjectRadius = 12.f;  // metres

// The point and spot lights that reach an object, nearest first, as many as the quality allows.
void assignLights(MeshDraw& d, Vec3 centre, int layer, const std::vector<LocalLightData>& lights,
                  const std::vector<const Light*>& sources, int limit) {
    // Something as big as the ground holds every lamp; it takes those nearest the camera (the
    // frame's lights come nearest first), and half as many, since each costs all its pixels.
    const bool big = d.radius > kBigObjectRadius;
    if (big) limit = std::max(1, limit / 2);
    std::array<std::pair<float, uint8_t>, kMaxFrameLights> found;
    int n = 0;
    for (size_t i = 0; i < lights.size(); ++i) {
        if (!sources[i]->lightsLayer(layer)) continue;
        const float gap = glm::distance(lights[i].position, centre) - d.radius;
        if (gap >= lights[i].range) continue;
        found[size_t(n++)] = {big ? float(i) : gap, static_cast<uint8_t>(i)};
    }
    std::sort(found.begin(), found.begin() + n);
    d.lightCount = static_cast<uint8_t>(std::min(n, std::min(limit, kMaxObjectLights)));
    for (int i = 0; i < d.lightCount; ++i) d.lights[size_t(i)] = found[size_t(i)].second;
}

}  // namespace

RenderFrame buildRenderFrame(const World& world, Vec2 viewportSize) {
    RenderFrame frame;
    static const RenderSettings kDefaultSettings;
    static const QualitySettings kDefaultQuality;
    const RenderSettings& rs = world.service<RenderSettings>() ? *world.service<RenderSettings>() : kDefaultSettings;
    const QualitySettings& qs = world.service<QualitySettings>() ? *world.service<QualitySettings>() : kDefaultQuality;
    const QualityLevel& quality = qs.current();

    frame.ambientSky = linearColor(rs.ambientLight);
    frame.ambientGround = linearColor(rs.ambientGroundColor);
    frame.fog = rs.fog;
    frame.fogFromSky = rs.fogFromSky;
    frame.fogColor = linearColor(rs.fogColor);
    frame.fogDensity = positive(rs.fogDensity);
    frame.sky.top = linearColor(rs.skyTopColor);
    frame.sky.horizon = linearColor(rs.skyHorizonColor);
    frame.sky.ground = linearColor(rs.skyGroundColor);
    frame.sky.cloud = linearColor(rs.cloudColor);
    frame.sky.rotation = rs.skybox.getFloat("_Rotation", 0.f);
    frame.sky.cloudCover = std::clamp(rs.skybox.getFloat("_CloudCover", 0.35f), 0.f, 1.f);
    frame.sky.sunSize = std::clamp(rs.skybox.getFloat("_SunSize", 1.2f), 0.f, 20.f);
    frame.sky.exposure = std::clamp(rs.skybox.getFloat("_Exposure", 1.f), 0.f, 8.f);

    std::vector<Camera*> cameras = liveOf<Camera>(world);
    if (cameras.empty()) return frame;
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    const Camera* mainCamera = Camera::main(world);
    if (!mainCamera || !mainCamera->enabled()) mainCamera = cameras.front();
    const Vec3 mainEye = mainCamera->transform().position();
    const float drawDistance = positive(quality.drawDistance);

    // Lights: the two brightest directional ones, and the point and spot lights nearest the main camera.
    std::vector<std::pair<const Light*, DirectionalLightData>> suns;
    std::vector<std::pair<float, const Light*>> locals;
    for (Light* l : liveOf<Light>(world)) {
        Vec3 color = linearColor(l->color) * positive(l->intensity);
        if (luminance(color) <= 0) continue;
        if (l->type == LightType::Directional) {
            suns.push_back({l, {glm::normalize(l->transform().forward()), color, false}});
        } else if (positive(l->range) > 0) {
            float reach = glm::distance(mainEye, l->transform().position()) - l->range;
            if (reach <= drawDistance) locals.emplace_back(reach, l);
        }
    }
    std::stable_sort(suns.begin(), suns.end(), [](const auto& a, const auto& b) { return luminance(a.second.color) > luminance(b.second.color); });
    if (suns.size() > kMaxDirectionalLights) suns.resize(kMaxDirectionalLights);
    const bool shadowsOn = quality.shadowResolution > 0 && quality.shadowDistance > 0;
    for (auto& [light, data] : suns) {
        if (shadowsOn && light->shadows && !frame.shadow.enabled && &data == &suns.front().second) {
            data.shadows = true;
            frame.shadow.enabled = true;
        }
        frame.directionalLights.push_back(data);
    }
    std::stable_sort(locals.begin(), locals.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (locals.size() > size_t(kMaxFrameLights)) locals.resize(size_t(kMaxFrameLights));
    std::vector<const Light*> lightSources;
    for (const auto& [reach, l] : locals) {
        LocalLightData d;
        d.position = l->transform().position();
        d.direction = glm::normalize(l->transform().forward());
        d.color = linearColor(l->color) * positive(l->intensity);
        d.range = std::max(l->range, 1e-3f);
        if (l->type == LightType::Spot) {
            float outer = std::clamp(std::isfinite(l->spotAngle) ? l->spotAngle : 30.f, 1.f, 179.f);
            float inner = std::isfinite(l->innerSpotAngle) && l->innerSpotAngle >= 0 ? l->innerSpotAngle : outer * 0.8f;
            inner = std::clamp(inner, 0.f, outer - 0.5f);
            d.cosOuter = std::cos(glm::radians(outer * 0.5f));
            d.cosInner = std::cos(glm::radians(inner * 0.5f));
        }
        frame.lights.push_back(d);
        lightSources.push_back(l);
    }
    const int lightLimit = std::clamp(quality.lightsPerObject, 0, kMaxObjectLights);

    if (frame.shadow.enabled) {
        frame.shadow.resolution = std::clamp(quality.shadowResolution, 64, 8192);
        frame.shadow.softness = std::clamp(quality.shadowSoftness, 0, 2);
        frame.shadow.distance = quality.shadowDistance;
        frame.shadow.eye = mainEye;
        frame.shadow.forward = mainCamera->transform().forward();
    }

    const std::vector<MeshRenderer*> meshes = liveOf<MeshRenderer>(world);
    const std::vector<LineRenderer*> lines = liveOf<LineRenderer>(world);
    const std::vector<Billboard*> billboards = liveOf<Billboard>(world);
    const std::vector<Decal*> decals = liveOf<Decal>(world);
    const float now = world.time().time();
    // Particles are flattened once for every camera; the light that tints lit ones is the
    // ambient plus the directional lights seen from all around.
    Vec3 lightTint = (frame.ambientSky + frame.ambientGround) * 0.5f;
    for (const DirectionalLightData& d : frame.directionalLights) lightTint += d.color * 0.35f;
    struct Batch {
        ParticleBatchDraw draw;
        Vec3 centre;
        float radius;
        const GameObject* object;
    };
    std::vector<Batch> batches;
    std::vector<std::pair<float, uint32_t>> order;  // reused for sorting blended particles
    for (ParticleSystem* ps : liveOf<ParticleSystem>(world)) {
        Batch b;
        if (particleBatch(*ps, lightTint, b.draw, b.centre, b.radius)) {
            b.object = &ps->gameObject();
            batches.push_back(std::move(b));
        }
    }
    const float aspect = viewportSize.y > 0 ? viewportSize.x / viewportSize.y : 1.f;
    const float mainFocal = mainCamera->projectionMatrix(aspect)[1][1];

    // The sun's shadow casters: opaque meshes of the main camera's layers near it (tiny things
    // such as spent casings are left out; their shadows would be a texel or two).
    if (frame.shadow.enabled) {
        const float reach = frame.shadow.distance * 1.6f;
        for (MeshRenderer* m : meshes) {
            if (!m->castShadows || m->transparent() || !mainCamera->seesLayer(m->gameObject().layer())) continue;
            const Transform& t = m->transform();
            const std::shared_ptr<const Mesh>& mesh = m->drawnMesh();
            const float radius = mesh->radius() * maxScale(t);
            if (radius < 0.12f) continue;
            const Vec3 centre = t.position();
            const float distance = glm::distance(centre, mainEye);
            if (distance - radius > reach) continue;
            const EntityId id = m->id();
            frame.shadowCasters.push_back({detailFor(mesh, radius, distance, mainFocal), t.localToWorldMatrix(), centre, radius,
                                           (uint64_t(id.index) << 32) | id.generation, t.version()});
        }
    }

    for (Camera* cam : cameras) {
        CameraPass pass;
        pass.view = cam->viewMatrix();
        pass.projection = cam->projectionMatrix(aspect);
        pass.position = cam->transform().position();
        pass.clear = cam->clearFlags;
        pass.background = Vec4(linearColor(cam->backgroundColor), 1.f);
        const Vec3 eye = pass.position;
        // Whatever lies outside the view costs the renderer its vertices all the same: left out.
        const Frustum frustum(pass.projection * pass.view);
        auto visible = [&](const GameObject& o, Vec3 centre, float radius) {
            return cam->seesLayer(o.layer()) && glm::distance(eye, centre) - radius <= drawDistance && frustum.touches(centre, radius);
        };

        for (MeshRenderer* m : meshes) {
            const Transform& t = m->transform();
            Vec3 centre = t.position();
            const std::shared_ptr<const Mesh>& mesh = m->drawnMesh();
            const float radius = mesh->radius() * maxScale(t);
            if (!visible(m->gameObject(), centre, radius)) continue;
            MeshDraw d;
            d.distance = glm::distance(eye, centre);
            d.mesh = detailFor(mesh, radius, d.distance, pass.projection[1][1]);
            d.primitive = !m->sharedMesh;
            d.model = t.localToWorldMatrix();
            d.color = Vec4(linearColor(m->color), m->color.a);
            d.emission = linearColor(Vec4(m->emission, 1.f));
            d.roughness = std::clamp(m->roughness, 0.f, 1.f);
            d.metalness = std::clamp(m->metalness, 0.f, 1.f);
            d.pattern = m->pattern;
            d.patternScale = m->patternScale;
            d.radius = radius;
            const int layer = m->gameObject().layer();
            d.directionalMask = 0;
            for (size_t i = 0; i < suns.size(); ++i)
                if (suns[i].first->lightsLayer(layer)) d.directionalMask |= uint8_t(1u << i);
            assignLights(d, centre, layer, frame.lights, lightSources, lightLimit);
            if (m->transparent()) {
                pass.transparent.push_back({TransparentKind::Mesh, static_cast<uint32_t>(pass.transparentMeshes.size()), d.distance});
                pass.transparentMeshes.push_back(d);
            } else {
                pass.opaque.push_back(d);
            }
        }
        std::stable_sort(pass.opaque.begin(), pass.opaque.end(),
                         [](const MeshDraw& a, const MeshDraw& b) { return a.distance < b.distance; });
        for (Decal* dc : decals) {
            const float strength = dc->strengthAt(now);
            const float half = positive(dc->size) * 0.5f * maxScale(dc->transform());
            if (strength <= 0.f || half <= 0.f) continue;
            const Transform& t = dc->transform();
            const Vec3 centre = t.position();
            if (!visible(dc->gameObject(), centre, half * 1.5f)) continue;
            DecalDraw d;
            d.normal = glm::normalize(t.up());
            d.centre = centre + d.normal * 0.004f;  // just off the surface it marks
            d.axisU = glm::normalize(t.right()) * half;
            d.axisV = glm::normalize(t.forward()) * half;
            d.color = glm::mix(Vec3(1.f), glm::clamp(Vec3(dc->color), Vec3(0.f), Vec3(1.f)), std::clamp(dc->color.a * strength, 0.f, 1.f));
            d.shape = dc->shape;
            const EntityId id = dc->id();
            d.seed = float((id.index * 2654435761u) >> 8 & 0xffff) / 65536.f;
            pass.decals.push_back(d);
        }
        for (LineRenderer* l : lines) {
            std::vector<Vec3> pts = l->worldPoints();
            if (pts.size() < 2 || positive(l->width) <= 0) continue;
            Vec3 lo = pts[0], hi = pts[0];
            for (Vec3 p : pts) lo = glm::min(lo, p), hi = glm::max(hi, p);
            Vec3 centre = (lo + hi) * 0.5f;
            if (!visible(l->gameObject(), centre, glm::distance(lo, hi) * 0.5f)) continue;
            pass.transparent.push_back({TransparentKind::Line, static_cast<uint32_t>(pass.lines.size()), glm::distance(eye, centre)});
            pass.lines.push_back({std::move(pts), positive(l->width), Vec4(linearColor(l->color), l->color.a),
                                  Vec4(linearColor(l->endColor), l->endColor.a), l->additive});
        }
        for (Billboard* b : billboards) {
            Vec3 centre = b->transform().position();
            Vec2 size = glm::max(b->size, Vec2(0.f)) * maxScale(b->transform());
            if (size.x <= 0 || size.y <= 0) continue;
            if (!visible(b->gameObject(), centre, std::max(size.x, size.y))) continue;
            pass.transparent.push_back({TransparentKind::Billboard, static_cast<uint32_t>(pass.billboards.size()),
                                        glm::distance(eye, centre)});
            pass.billboards.push_back({centre, size, Vec4(linearColor(b->color), b->color.a), b->rotation, b->additive});
        }
        for (const Batch& b : batches) {
            if (!visible(*b.object, b.centre, b.radius)) continue;
            pass.transparent.push_back({TransparentKind::Particles, static_cast<uint32_t>(pass.particles.size()),
                                        glm::distance(eye, b.centre)});
            ParticleBatchDraw& d = pass.particles.emplace_back();
            d.texture = b.draw.texture;
            d.additive = b.draw.additive;
            if (d.additive) {
                d.quads = b.draw.quads;  // adding light is the same in any order
                continue;
            }
            // Blended particles cover each other in order: far ones first.
            order.clear();
            for (uint32_t i = 0; i < b.draw.quads.size(); ++i) {
                Vec3 v = b.draw.quads[i].position - eye;
                order.emplace_back(glm::dot(v, v), i);
            }
            std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) {
                return x.first != y.first ? x.first > y.first : x.second < y.second;
            });
            d.quads.reserve(order.size());
            for (const auto& [key, i] : order) d.quads.push_back(b.draw.quads[i]);
        }
        std::stable_sort(pass.transparent.begin(), pass.transparent.end(),
                         [](const TransparentItem& a, const TransparentItem& b) { return a.distance > b.distance; });

        frame.passes.push_back(std::move(pass));
    }
    return frame;
}

}  // namespace fl
