/*
 * Implements the calculations and field lists of the scene's visual components. Camera code turns
 * a transform and lens settings into matrices, screen points and rays, with the projection and the
 * rays sharing the same sanitised lens values so that they agree. The main camera is chosen afresh
 * on each call from the world's list. A decal notes its birth time when it awakes, and its
 * strength is later worked out from that time.
 */
#include "engine/render/render_components.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace fl {

// ---- Camera ----

bool Camera::seesLayer(int layer) const {
    // The range test must come first, since shifting a 32-bit value by a negative amount or by 32
    // or more is undefined. A mask of 5 sees layers 0 and 2.
    if (layer < 0 || layer > 31) return false;
    return (static_cast<uint32_t>(cullingMask) >> layer) & 1u;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // The inverse of the camera's rigid pose; scale on the camera object must not squash the view.
    Mat4 rotationInv = glm::mat4_cast(glm::conjugate(glm::normalize(t.rotation())));
    // The translation applies first, moving the camera to the origin, and then the inverse
    // rotation. The conjugate equals the inverse only for a unit quaternion, hence the normalize
    // above.
    return rotationInv * glm::translate(Mat4(1.f), -t.position());
}

namespace {
struct Planes {
    float fovRadians, nearPlane, farPlane;
};
// Finiteness is tested before clamping because a NaN would pass through the clamp. The far plane
// is checked against the corrected near plane: near 0.1 with far 0.05 gives a far plane of 1000.1.
Planes sanePlanes(const Camera& c) {
    float fov = std::isfinite(c.fieldOfView) ? std::clamp(c.fieldOfView, 1.f, 179.f) : 60.f;
    float n = std::isfinite(c.nearClipPlane) && c.nearClipPlane > 0 ? c.nearClipPlane : 0.01f;
    float f = std::isfinite(c.farClipPlane) && c.farClipPlane > n ? c.farClipPlane : n + 1000.f;
    return {glm::radians(fov), n, f};
}
float saneAspect(float aspect) { return std::isfinite(aspect) && aspect > 1e-4f ? aspect : 1.f; }
float aspectOf(Vec2 size) { return size.y > 0 ? size.x / size.y : 1.f; }
}  // namespace

Mat4 Camera::projectionMatrix(float aspect) const {
    Planes p = sanePlanes(*this);
    return glm::perspectiveLH_NO(p.fovRadians, saneAspect(aspect), p.nearPlane, p.farPlane);
}

std::optional<Vec3> Camera::worldToScreenPoint(Vec3 world, Vec2 screenSize) const {
    Vec4 viewPos = viewMatrix() * Vec4(world, 1.f);
    // The perspective divide uses view depth as w, so this also prevents division by zero. Points
    // outside the screen's edges are still returned.
    if (viewPos.z <= 0.f) return std::nullopt;
    Vec4 clip = projectionMatrix(aspectOf(screenSize)) * viewPos;
    Vec2 ndc = Vec2(clip) / clip.w;
    // Screen y grows downward, so it is flipped: on an 800 × 600 screen, ndc (0.5, 0.5) lands on
    // pixel (600, 150).
    return Vec3((ndc.x + 1.f) * 0.5f * screenSize.x, (1.f - ndc.y) * 0.5f * screenSize.y, viewPos.z);
}

Ray Camera::screenPointToRay(Vec2 screen, Vec2 screenSize) const {
    Planes p = sanePlanes(*this);
    float aspect = saneAspect(aspectOf(screenSize));
    // An empty screen size is raised to one pixel to keep the divisions below finite.
    Vec2 size = Vec2(std::max(screenSize.x, 1.f), std::max(screenSize.y, 1.f));
    float x = screen.x / size.x * 2.f - 1.f;
    float y = 1.f - screen.y / size.y * 2.f;
    float t = std::tan(p.fovRadians * 0.5f);
    // At depth 1 the view's half height is tan(fov / 2), and its half width is that times the
    // aspect. With a 90 degree field of view at 4:3, ndc (0.5, 0.5) gives (0.667, 0.5, 1) before
    // normalising.
    Vec3 viewDir = glm::normalize(Vec3(x * t * aspect, y * t, 1.f));
    return Ray{transform().position(), glm::normalize(transform().rotation() * viewDir)};
}

Camera* Camera::main(const World& world) {
    // Weapons ask every frame, in scenes of thousands of objects: the world's list of cameras is
    // walked, and "first" means first in the world's object order (then in the object's own order,
    // which the list keeps).
    Camera* tagged = nullptr;
    Camera* best = nullptr;
    auto before = [](const Camera* a, const Camera* b) {
        return a->gameObject().creationOrder() < b->gameObject().creationOrder();
    };
    for (Component* component : world.componentsOf(TypeInfo::of<Camera>())) {
        const GameObject& o = component->gameObject();
        // Objects already asked to go are skipped even while the world still lists them.
        if (o.destroyRequested() || !o.activeInHierarchy() || !component->enabled()) continue;
        auto* c = static_cast<Camera*>(component);
        // Tagged cameras compete by creation order alone, and their depth is ignored. The others
        // compete by depth, with creation order breaking ties, and count only when no tagged
        // camera is found.
        if (o.compareTag("MainCamera")) {
            if (!tagged || before(c, tagged)) tagged = c;
        } else if (!best || c->depth < best->depth || (c->depth == best->depth && before(c, best))) {
            best = c;
        }
    }
    if (tagged) return tagged;
    return best;
}

void Camera::reflect(Reflector<Camera>& r) {
    r.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask);
}

// ---- Light ----

bool Light::lightsLayer(int layer) const {
    if (layer < 0 || layer > 31) return false;
    return (static_cast<uint32_t>(cullingMask) >> layer) & 1u;
}

void Light::reflect(Reflector<Light>& r) {
    r.field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("innerSpotAngle", &Light::innerSpotAngle)
        .field("cullingMask", &Light::cullingMask)
        .field("shadows", &Light::shadows);
}

// ---- Mesh renderer ----

void MeshRenderer::setLook(const SurfaceLook& look) {
    // Replaces the whole material, alpha included, so a look can make the object transparent or
    // opaque. The mesh, shadow casting and occluder flag stay as they were.
    color = look.color;
    roughness = look.roughness;
    metalness = look.metalness;
    pattern = look.pattern;
    patternScale = look.patternScale;
    emission = look.emission;
}

void MeshRenderer::reflect(Reflector<MeshRenderer>& r) {
    r.field("mesh", &MeshRenderer::mesh)
        .field("color", &MeshRenderer::color)
        .field("emission", &MeshRenderer::emission)
        .field("roughness", &MeshRenderer::roughness)
        .field("metalness", &MeshRenderer::metalness)
        .field("pattern", &MeshRenderer::pattern)
        .field("patternScale", &MeshRenderer::patternScale)
        .field("castShadows", &MeshRenderer::castShadows);
}

// ---- Line renderer ----

std::vector<Vec3> LineRenderer::worldPoints() const {
    if (useWorldSpace) return points;
    std::vector<Vec3> out;
    out.reserve(points.size());
    // The points are transformed on every call, so a local line follows its object, and their
    // order is kept because the colour fades along it.
    for (Vec3 p : points) out.push_back(transform().transformPoint(p));
    return out;
}

void LineRenderer::reflect(Reflector<LineRenderer>& r) {
    r.field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("width", &LineRenderer::width)
        .field("color", &LineRenderer::color)
        .field("endColor", &LineRenderer::endColor)
        .field("additive", &LineRenderer::additive);
}

// ---- Billboard ----

void Billboard::reflect(Reflector<Billboard>& r) {
    r.field("size", &Billboard::size)
        .field("color", &Billboard::color)
        .field("rotation", &Billboard::rotation)
        .field("additive", &Billboard::additive);
}

// ---- Decal ----

void Decal::awake() { born_ = time().time(); }

float Decal::strengthAt(float now) const {
    // Written as a negation so that a NaN lifetime also counts as permanent.
    if (!(lifetime > 0)) return 1.f;
    const float age = now - born_;
    if (!std::isfinite(age) || age >= lifetime) return 0.f;
    // Limiting the fade to the lifetime means that a longer fade starts at birth instead of
    // leaving a new mark already partly faded.
    const float fade = std::isfinite(fadeTime) ? std::clamp(fadeTime, 0.f, lifetime) : 0.f;
    if (fade <= 0 || age < lifetime - fade) return 1.f;
    // With a lifetime of 10 and a fade of 3, strength is 1 until age 7, then 0.5 at age 8.5. The
    // zero-fade return above keeps this division valid.
    return (lifetime - age) / fade;
}

void Decal::reflect(Reflector<Decal>& r) {
    r.field("size", &Decal::size)
        .field("color", &Decal::color)
        .field("shape", &Decal::shape)
        .field("lifetime", &Decal::lifetime)
        .field("fadeTime", &Decal::fadeTime);
}

}  // namespace fl
