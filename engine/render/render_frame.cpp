#include "engine/render/render_frame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_settings.h"

namespace fl {

namespace {

Vec3 rgb(Vec4 c) { return Vec3(c); }
float luminance(Vec3 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
float positive(float v) { return std::isfinite(v) && v > 0 ? v : 0.f; }
float maxScale(const Transform& t) {
    Vec3 s = glm::abs(t.lossyScale());
    return std::max(s.x, std::max(s.y, s.z));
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
        q.color = p.startColor * evaluate(ps.colorOverLifetime, t);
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

}  // namespace

RenderFrame buildRenderFrame(const World& world, Vec2 viewportSize) {
    RenderFrame frame;
    static const RenderSettings kDefaultSettings;
    static const QualitySettings kDefaultQuality;
    const RenderSettings& rs = world.service<RenderSettings>() ? *world.service<RenderSettings>() : kDefaultSettings;
    const QualitySettings& qs = world.service<QualitySettings>() ? *world.service<QualitySettings>() : kDefaultQuality;

    frame.ambient = rgb(rs.ambientLight);
    frame.fog = rs.fog;
    frame.fogColor = rgb(rs.fogColor);
    frame.fogDensity = positive(rs.fogDensity);
    frame.skyTop = rgb(rs.skyTopColor);
    frame.skyHorizon = rgb(rs.skyHorizonColor);
    frame.skyGround = rgb(rs.skyGroundColor);

    std::vector<Camera*> cameras = liveOf<Camera>(world);
    if (cameras.empty()) return frame;
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

    std::vector<Light*> points;
    for (Light* l : liveOf<Light>(world)) {
        Vec3 color = rgb(l->color) * positive(l->intensity);
        if (luminance(color) <= 0) continue;
        if (l->type == LightType::Directional) {
            Vec3 dir = l->transform().forward();
            frame.directionalLights.push_back({glm::normalize(dir), color});
        } else if (positive(l->range) > 0) {
            points.push_back(l);
        }
    }
    std::stable_sort(frame.directionalLights.begin(), frame.directionalLights.end(),
                     [](const DirectionalLightData& a, const DirectionalLightData& b) { return luminance(a.color) > luminance(b.color); });
    if (frame.directionalLights.size() > kMaxDirectionalLights) frame.directionalLights.resize(kMaxDirectionalLights);

    const std::vector<MeshRenderer*> meshes = liveOf<MeshRenderer>(world);
    const std::vector<LineRenderer*> lines = liveOf<LineRenderer>(world);
    const std::vector<Billboard*> billboards = liveOf<Billboard>(world);
    // Particles are flattened once for every camera; the light that tints lit ones is the
    // ambient plus the directional lights seen from all around.
    Vec3 lightTint = frame.ambient;
    for (const DirectionalLightData& d : frame.directionalLights) lightTint += d.color * 0.5f;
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
    const float drawDistance = positive(qs.current().drawDistance);
    const float aspect = viewportSize.y > 0 ? viewportSize.x / viewportSize.y : 1.f;

    for (Camera* cam : cameras) {
        CameraPass pass;
        pass.view = cam->viewMatrix();
        pass.projection = cam->projectionMatrix(aspect);
        pass.position = cam->transform().position();
        pass.clear = cam->clearFlags;
        pass.background = cam->backgroundColor;
        const Vec3 eye = pass.position;
        auto visible = [&](const GameObject& o, Vec3 centre, float radius) {
            return cam->seesLayer(o.layer()) && glm::distance(eye, centre) - radius <= drawDistance;
        };

        for (MeshRenderer* m : meshes) {
            const Transform& t = m->transform();
            Vec3 centre = t.position();
            const std::shared_ptr<const Mesh>& mesh = m->drawnMesh();
            if (!visible(m->gameObject(), centre, mesh->radius() * maxScale(t))) continue;
            MeshDraw d;
            d.mesh = mesh;
            d.primitive = !m->sharedMesh;
            d.model = t.localToWorldMatrix();
            d.color = m->color;
            d.emission = m->emission;
            d.roughness = m->roughness;
            d.metalness = m->metalness;
            d.pattern = m->pattern;
            d.patternScale = m->patternScale;
            d.castShadows = m->castShadows;
            d.distance = glm::distance(eye, centre);
            if (m->transparent()) {
                pass.transparent.push_back({TransparentKind::Mesh, static_cast<uint32_t>(pass.transparentMeshes.size()), d.distance});
                pass.transparentMeshes.push_back(d);
            } else {
                pass.opaque.push_back(d);
            }
        }
        std::stable_sort(pass.opaque.begin(), pass.opaque.end(),
                         [](const MeshDraw& a, const MeshDraw& b) { return a.distance < b.distance; });
        for (LineRenderer* l : lines) {
            std::vector<Vec3> pts = l->worldPoints();
            if (pts.size() < 2 || positive(l->width) <= 0) continue;
            Vec3 lo = pts[0], hi = pts[0];
            for (Vec3 p : pts) lo = glm::min(lo, p), hi = glm::max(hi, p);
            Vec3 centre = (lo + hi) * 0.5f;
            if (!visible(l->gameObject(), centre, glm::distance(lo, hi) * 0.5f)) continue;
            pass.transparent.push_back({TransparentKind::Line, static_cast<uint32_t>(pass.lines.size()), glm::distance(eye, centre)});
            pass.lines.push_back({std::move(pts), positive(l->width), l->color, l->endColor});
        }
        for (Billboard* b : billboards) {
            Vec3 centre = b->transform().position();
            Vec2 size = glm::max(b->size, Vec2(0.f)) * maxScale(b->transform());
            if (size.x <= 0 || size.y <= 0) continue;
            if (!visible(b->gameObject(), centre, std::max(size.x, size.y))) continue;
            pass.transparent.push_back({TransparentKind::Billboard, static_cast<uint32_t>(pass.billboards.size()),
                                        glm::distance(eye, centre)});
            pass.billboards.push_back({centre, size, b->color, b->rotation, b->additive});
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

        // The lights that reach nearest this camera: a point light's influence starts at its range.
        std::vector<std::pair<float, Light*>> byReach;
        for (Light* l : points) byReach.emplace_back(glm::distance(eye, l->transform().position()) - l->range, l);
        std::stable_sort(byReach.begin(), byReach.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [reach, l] : byReach) {
            if (pass.pointLights.size() == kMaxPointLights) break;
            if (reach > drawDistance) break;
            PointLightData data{l->transform().position(), rgb(l->color) * positive(l->intensity), l->range};
            if (l->type == LightType::Spot) {
                // The last fifth of the half-angle fades out, so the beam has a soft rim.
                const float half = std::clamp(std::isfinite(l->spotAngle) ? l->spotAngle : 30.f, 1.f, 179.f) * 0.5f;
                data.direction = glm::normalize(l->transform().forward());
                data.cosOuter = std::cos(glm::radians(half));
                data.cosInner = std::cos(glm::radians(half * 0.8f));
            }
            pass.pointLights.push_back(data);
        }
        frame.passes.push_back(std::move(pass));
    }
    return frame;
}

}  // namespace fl
