#include "engine/render/render_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/occlusion.h"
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

// The mesh to draw for something of this radius (world units) this far away; focal is the
// projection's y scale and halfHeight half the viewport's height in pixels. Its lighter copy once
// what that leaves out would cover under kLighterBelowPixels at the thing's nearest point, and the
// coarse copy of whichever once the whole is small on screen (under kCoarseBelow of the half height
// across).
constexpr float kLighterBelowPixels = 1.f;
constexpr float kOccluderMinRadius = 1.f;  // metres: smaller boxes hide too little to be worth drawing
constexpr float kOccluderReach = 80.f;     // metres from the camera
constexpr float kCoarseBelow = 0.06f;
const std::shared_ptr<const Mesh>& detailFor(const std::shared_ptr<const Mesh>& mesh, float radius, float distance, float focal,
                                             float halfHeight) {
    const float scale = mesh->radius() > 0 ? radius / mesh->radius() : 1.f;
    const float nearest = std::max(distance - radius, 0.05f);
    const bool light = mesh->lighter() && mesh->lighterDetail() * scale * focal * halfHeight < kLighterBelowPixels * nearest;
    const std::shared_ptr<const Mesh>& base = light ? mesh->lighter() : mesh;
    if (radius * focal >= kCoarseBelow * distance) return base;
    const std::shared_ptr<const Mesh>& far = base->coarse();
    return far ? far : base;
}

// The enabled components of a type on live, active objects, in the world's object order (then
// each object's own), as findObjectsOfType would list them, but read from the world's list of
// that type instead of asking every component of every object what it is.
template <class C>
std::vector<C*> liveOf(const World& w) {
    static_assert(C::kWorldIndexed, "the world keeps no list of this type");
    std::vector<C*> out;
    for (Component* c : w.componentsOf(TypeInfo::of<C>())) {
        const GameObject& o = c->gameObject();
        if (o.destroyRequested() || !o.activeInHierarchy() || c->destroyRequested() || !c->enabled()) continue;
        out.push_back(static_cast<C*>(c));
    }
    // The list is in the order the components were added; a component added later to an older
    // object moves back to its object's place.
    auto before = [](const C* a, const C* b) { return a->gameObject().creationOrder() < b->gameObject().creationOrder(); };
    if (!std::is_sorted(out.begin(), out.end(), before)) std::stable_sort(out.begin(), out.end(), before);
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
    d.reachCount = static_cast<uint8_t>(std::min(n, kMaxReachLights));
    for (int i = 0; i < d.reachCount; ++i) d.reach[size_t(i)] = found[size_t(i)].second;
    std::sort(d.reach.begin(), d.reach.begin() + d.reachCount);
    std::sort(found.begin(), found.begin() + n);
    d.lightCount = static_cast<uint8_t>(std::min(n, std::min(limit, kMaxObjectLights)));
    for (int i = 0; i < d.lightCount; ++i) d.lights[size_t(i)] = found[size_t(i)].second;
}

// A model of many small moving parts (a soldier's limbs, the weapon in the hand) merged for one
// frame: the parts under one root of the hierarchy on one layer, each at the detail its distance
// from the main camera asks for, when the main camera sees them or they are near enough
// (`shadowReach`, negative for none) for their moving shadow. It casts as one when all its parts cast.
struct MovingModel {
    StaticBatches::Batch merged;
    std::vector<const MeshRenderer*> parts;
    uint64_t casterId = 0, casterVersion = 0;
    bool casts = true;
};

std::vector<MovingModel> mergeMovingModels(const std::vector<MeshRenderer*>& meshes, const StaticBatches& batches, const Camera& mainCamera,
                                           float aspect, float drawDistance, float shadowReach, float halfHeight) {
    const Mat4 projection = mainCamera.projectionMatrix(aspect);
    const Frustum mainView(projection * mainCamera.viewMatrix());
    const Vec3 mainEye = mainCamera.transform().position();
    const float focal = projection[1][1];
    std::unordered_map<const Transform*, std::vector<MeshRenderer*>> byRoot;
    for (MeshRenderer* m : meshes) {
        if (batches.batched(*m) || !StaticBatches::mayJoin(*m, kMovingGroupMaxPartTriangles)) continue;
        const Transform* root = &m->transform();
        while (root->parent()) root = root->parent();
        byRoot[root].push_back(m);
    }
    std::vector<MovingModel> out;
    for (auto& [root, parts] : byRoot) {
        if (parts.size() < size_t(kMovingGroupMinParts)) continue;
        // Each hierarchy merges per layer: the cameras that see one may not see another.
        std::stable_sort(parts.begin(), parts.end(), [](const MeshRenderer* a, const MeshRenderer* b) {
            return a->gameObject().layer() < b->gameObject().layer();
        });
        for (size_t from = 0, end = 0; from < parts.size(); from = end) {
            const int layer = parts[from]->gameObject().layer();
            Vec3 lo(1e30f), hi(-1e30f);
            for (end = from; end < parts.size() && parts[end]->gameObject().layer() == layer; ++end) {
                const Transform& t = parts[end]->transform();
                const float r = parts[end]->drawnMesh()->radius() * maxScale(t);
                lo = glm::min(lo, t.position() - Vec3(r)), hi = glm::max(hi, t.position() + Vec3(r));
            }
            const Vec3 centre = (lo + hi) * 0.5f;
            const float radius = glm::length(hi - lo) * 0.5f;
            if (end - from < size_t(kMovingGroupMinParts) || !(radius <= kMovingGroupMaxRadius) || !mainCamera.seesLayer(layer)) continue;
            const float gap = glm::distance(mainEye, centre) - radius;
            const bool seen = gap <= drawDistance && mainView.touches(centre, radius);
            if (!seen && !(gap < shadowReach)) continue;
            // Each part at its detail, then the whole merged into buffers sized once.
            std::vector<const Mesh*> detail;
            size_t vertexCount = 0, indexCount = 0;
            for (size_t i = from; i < end; ++i) {
                const MeshRenderer& m = *parts[i];
                const float r = m.drawnMesh()->radius() * maxScale(m.transform());
                const float distance = glm::distance(mainEye, m.transform().position());
                detail.push_back(detailFor(m.drawnMesh(), r, distance, focal, halfHeight).get());
                vertexCount += detail.back()->vertices().size();
                indexCount += detail.back()->indices().size();
            }
            std::vector<MeshVertex> verts;
            std::vector<uint32_t> idx;
            verts.reserve(vertexCount);
            idx.reserve(indexCount);
            MovingModel g;
            for (size_t i = from; i < end; ++i) {
                const MeshRenderer& m = *parts[i];
                appendInWorld(m, *detail[i - from], verts, idx);
                g.parts.push_back(&m);
                g.casts = g.casts && m.castShadows;
                g.casterVersion = g.casterVersion * 1099511628211ull + m.transform().version();
            }
            g.merged.layer = layer;
            g.merged.mesh = centredMesh("moving group", std::move(verts), std::move(idx), g.merged.centre, g.merged.radius);
            if (!g.merged.mesh) continue;
            // Named by its first part, apart from that part's own name as a caster.
            const EntityId lead = parts[from]->id();
            g.casterId = ((uint64_t(lead.index) << 32) | lead.generation) ^ (1ull << 63);
            out.push_back(std::move(g));
        }
    }
    return out;
}

}  // namespace

RenderFrame buildRenderFrame(const World& world, Vec2 viewportSize, StaticBatches* staticBatches) {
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
    if (staticBatches) staticBatches->update(meshes);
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
    const float halfHeight = std::max(viewportSize.y, 1.f) * 0.5f;

    // Models of many small moving parts are merged for this frame.
    std::vector<MovingModel> moving;
    std::unordered_set<const MeshRenderer*> grouped;
    if (staticBatches) {
        const float shadowReach = frame.shadow.enabled ? frame.shadow.distance * kMovingShadowReach : -1.f;
        moving = mergeMovingModels(meshes, *staticBatches, *mainCamera, aspect, drawDistance, shadowReach, halfHeight);
        for (const MovingModel& g : moving) grouped.insert(g.parts.begin(), g.parts.end());
    }

    // The sun's shadow casters: opaque meshes of the main camera's layers near it (tiny things
    // such as spent casings are left out; their shadows would be a texel or two). A merged moving
    // model casts as one when all its parts cast.
    if (frame.shadow.enabled) {
        const float reach = frame.shadow.distance * 1.6f;
        std::unordered_set<const MeshRenderer*> castByGroup;
        for (const MovingModel& g : moving) {
            const StaticBatches::Batch& b = g.merged;
            if (!g.casts || glm::distance(b.centre, mainEye) - b.radius > reach) continue;
            frame.shadowCasters.push_back({b.mesh, glm::translate(Mat4(1.f), b.centre), b.centre, b.radius, g.casterId, g.casterVersion, true});
            castByGroup.insert(g.parts.begin(), g.parts.end());
        }
        for (MeshRenderer* m : meshes) {
            if (!m->castShadows || m->transparent() || !mainCamera->seesLayer(m->gameObject().layer()) || castByGroup.count(m)) continue;
            const Transform& t = m->transform();
            const std::shared_ptr<const Mesh>& mesh = m->drawnMesh();
            const float radius = mesh->radius() * maxScale(t);
            if (radius < 0.12f) continue;
            const Vec3 centre = t.position();
            const float distance = glm::distance(centre, mainEye);
            if (distance - radius > reach) continue;
            const EntityId id = m->id();
            frame.shadowCasters.push_back({detailFor(mesh, radius, distance, mainFocal, halfHeight), t.localToWorldMatrix(), centre, radius,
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
        auto visibleOnLayer = [&](int layer, Vec3 centre, float radius) {
            return cam->seesLayer(layer) && glm::distance(eye, centre) - radius <= drawDistance && frustum.touches(centre, radius);
        };
        auto visible = [&](const GameObject& o, Vec3 centre, float radius) { return visibleOnLayer(o.layer(), centre, radius); };
        auto directionalMask = [&](int layer) {
            uint8_t mask = 0;
            for (size_t i = 0; i < suns.size(); ++i)
                if (suns[i].first->lightsLayer(layer)) mask |= uint8_t(1u << i);
            return mask;
        };
        // The big solid boxes in view hide what stands wholly behind them (perspective views only).
        OcclusionBuffer occlusion(pass.projection * pass.view, cam->nearClipPlane, eye);
        if (pass.projection[2][3] != 0.f) {
            for (MeshRenderer* m : meshes) {
                const bool box = !m->sharedMesh && m->mesh == PrimitiveMesh::Box;
                if ((!box && !m->occluder) || m->transparent()) continue;
                const Transform& t = m->transform();
                const std::shared_ptr<const Mesh>& mesh = m->drawnMesh();
                const float radius = mesh->radius() * maxScale(t);
                if (radius < kOccluderMinRadius || glm::distance(eye, t.position()) - radius > kOccluderReach ||
                    !visible(m->gameObject(), t.position(), radius))
                    continue;
                // Taken a little inside: a box exactly, a model's bounds by a tenth (its frame and ribs).
                const Vec3 mid = (mesh->boundsMin() + mesh->boundsMax()) * 0.5f, half = (mesh->boundsMax() - mesh->boundsMin()) * 0.5f;
                const Vec3 inner = half * (box ? 0.98f : 0.9f);
                const Mat4 model = t.localToWorldMatrix();
                // From inside a box one sees out through its culled back faces.
                const Vec3 eyeInside = glm::abs(Vec3(glm::inverse(model) * Vec4(eye, 1.f)) - mid);
                if (eyeInside.x <= half.x && eyeInside.y <= half.y && eyeInside.z <= half.z) continue;
                occlusion.addBox(model, mid - inner, mid + inner);
            }
            occlusion.finish();
        }
        auto drawMerged = [&](const StaticBatches::Batch& b, bool streamed) {
            if (!visibleOnLayer(b.layer, b.centre, b.radius) || occlusion.hidden(b.centre, b.radius)) return;
            MeshDraw d;
            d.mesh = b.mesh;
            d.primitive = false;
            d.model = glm::translate(Mat4(1.f), b.centre);
            d.distance = glm::distance(eye, b.centre);
            d.radius = b.radius;
            d.directionalMask = directionalMask(b.layer);
            d.streamed = streamed;
            assignLights(d, b.centre, b.layer, frame.lights, lightSources, lightLimit);
            pass.opaque.push_back(d);
        };
        if (staticBatches)
            for (const StaticBatches::Batch& b : staticBatches->batches()) drawMerged(b, false);
        for (const MovingModel& g : moving) drawMerged(g.merged, true);
        for (MeshRenderer* m : meshes) {
            if (staticBatches && staticBatches->batched(*m)) continue;
            if (grouped.count(m)) continue;
            const Transform& t = m->transform();
            Vec3 centre = t.position();
            const std::shared_ptr<const Mesh>& mesh = m->drawnMesh();
            const float radius = mesh->radius() * maxScale(t);
            if (!visible(m->gameObject(), centre, radius) || (!m->transparent() && occlusion.hidden(centre, radius))) continue;
            MeshDraw d;
            d.distance = glm::distance(eye, centre);
            d.mesh = detailFor(mesh, radius, d.distance, pass.projection[1][1], halfHeight);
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
            d.directionalMask = directionalMask(layer);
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
