#include "game/autopilot/PilotMap.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/world.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/actors/LadderVolume.h"
#include "game/autopilot/PilotView.h"
#include "game/core/Layers.h"

using fl::Vec3;

namespace autopilot {

// ---------------------------------------------------------------------------------------------
// The queries it asks of the world
// ---------------------------------------------------------------------------------------------

// What stops sight: the level's solid geometry and props, not people, their hit boxes, triggers,
// projectiles or the weapon drawn in front of the view.
fl::LayerMask sightBlockers() {
    return fl::kDefaultRaycastLayers &
           ~(Layers::bit(Layers::Player) | Layers::bit(Layers::WeaponView) | Layers::bit(Layers::Projectile) |
             Layers::bit(Layers::Destination) | Layers::bit(Layers::Sensor) | Layers::bit(Layers::HitBox) |
             Layers::bit(Layers::Food) | Layers::bit(Layers::AwarenessTrigger) | Layers::bit(Layers::Soldier) |
             Layers::bit(fl::kEngineLayers.fromName("UI")));
}

bool GamePilotWorld::seesObject(Vec3 from, Vec3 to, const fl::GameObject& target) const {
    const fl::PhysicsWorld* physics = world_.service<fl::PhysicsWorld>();
    if (!physics) return true;
    const Vec3 d = to - from;
    const float length = glm::length(d);
    if (length < 1e-3f) return true;
    fl::RaycastHit hit;
    if (!physics->raycast(from, d / length, hit, length, sightBlockers())) return true;
    // Its own body in the way is the body seen.
    return hit.gameObject && hit.gameObject->transform().isChildOf(target.transform());
}

bool GamePilotWorld::clearLine(Vec3 from, Vec3 to) const {
    const fl::PhysicsWorld* physics = world_.service<fl::PhysicsWorld>();
    if (!physics) return true;
    const Vec3 d = to - from;
    const float length = glm::length(d);
    if (length < 1e-3f) return true;
    return !physics->raycast(from, d / length, length, sightBlockers());
}

bool GamePilotWorld::walkPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    corners.clear();
    const fl::NavSystem* nav = world_.service<fl::NavSystem>();
    if (!nav || nav->mesh().empty()) return false;
    // A person walks: the mesh's links are the dead's vaults and jumps, not ways for the player.
    uint32_t walking = fl::kNavAllAreas;
    for (const fl::NavLinkDesc& l : nav->mesh().links())
        if (l.area != fl::kNavWalkable) walking &= ~(1u << l.area);
    fl::NavPath path;
    const fl::NavStatus s = nav->mesh().calculatePath(from, to, path, walking);
    if (!fl::navSucceeded(s)) return false;
    corners = path.corners;
    return s == fl::NavStatus::Ok && !corners.empty() && glm::length(corners.back() - to) < 1.5f;
}

std::optional<Vec3> GamePilotWorld::onMesh(Vec3 p, float reach) const {
    const fl::NavSystem* nav = world_.service<fl::NavSystem>();
    if (!nav || nav->mesh().empty()) return std::nullopt;
    fl::NavHit hit;
    if (nav->mesh().samplePosition(p, reach, hit) != fl::NavStatus::Ok) return std::nullopt;
    return hit.position;
}

float GamePilotWorld::walkable(Vec3 from, Vec3 to) const {
    const fl::NavSystem* nav = world_.service<fl::NavSystem>();
    if (!nav || nav->mesh().empty()) return 0;
    fl::NavHit hit;
    if (nav->mesh().raycast(from, to, hit) != fl::NavStatus::Ok) return 0;
    return hit.hit ? hit.distance : flatDistance(from, to);
}

// ---------------------------------------------------------------------------------------------
// The map: points and ladders
// ---------------------------------------------------------------------------------------------

void PilotMap::build(fl::World& world, float spacing) {
    points_.clear();
    ladders_.clear();
    cursor_ = 0;
    const fl::NavSystem* nav = world.service<fl::NavSystem>();
    if (!nav || nav->mesh().empty()) return;
    // One point per cell of a grid `spacing` wide and 2 m tall, from samples spread over each polygon.
    std::unordered_map<int64_t, size_t> cells;
    auto add = [&](Vec3 p) {
        const int64_t cx = static_cast<int64_t>(std::floor(p.x / spacing)) & 0xfffff;
        const int64_t cz = static_cast<int64_t>(std::floor(p.z / spacing)) & 0xfffff;
        const int64_t cy = static_cast<int64_t>(std::floor(p.y / 2.f)) & 0xfff;
        const int64_t key = (cx << 32) | (cz << 12) | cy;
        if (cells.emplace(key, points_.size()).second) points_.push_back(Point{p});
    };
    for (const fl::NavPolygon& poly : nav->mesh().polygons()) {
        if (poly.corners.size() < 3) continue;
        Vec3 centre(0.f);
        for (const Vec3& c : poly.corners) centre += c;
        centre /= static_cast<float>(poly.corners.size());
        add(centre);
        // A fan of triangles from the centre, sampled on rows `spacing` apart.
        for (size_t i = 0; i < poly.corners.size(); ++i) {
            const Vec3 a = poly.corners[i], b = poly.corners[(i + 1) % poly.corners.size()];
            const float extent = std::max(glm::length(a - centre), glm::length(b - centre));
            const int steps = static_cast<int>(extent / spacing) + 1;
            for (int u = 0; u <= steps; ++u)
                for (int v = 0; u + v <= steps; ++v) {
                    const float fu = static_cast<float>(u) / steps, fv = static_cast<float>(v) / steps;
                    add(centre + (a - centre) * fu + (b - centre) * fv);
                }
        }
    }
    GamePilotWorld w(world);
    for (const LadderVolume* lv : world.findObjectsOfType<LadderVolume>()) {
        const fl::Transform& t = lv->transform();
        Ladder l;
        l.foot = t.position();
        l.away = flat(t.forward());
        if (glm::length(l.away) < 1e-3f) continue;
        l.away = glm::normalize(l.away);
        // The volume's trigger reaches from the foot a little past the ladder's head.
        const fl::BoxCollider* box = lv->gameObject().getComponent<fl::BoxCollider>();
        if (!box) continue;
        l.height = std::max(1.f, box->size.y * t.lossyScale().y - 0.3f);
        if (placeLadder(w, l)) ladders_.push_back(l);
    }
}

void PilotMap::build(std::vector<Vec3> points, std::vector<Ladder> ladders) {
    points_.clear();
    for (const Vec3& p : points) points_.push_back(Point{p});
    ladders_ = std::move(ladders);
    cursor_ = 0;
}

bool PilotMap::placeLadder(const PilotWorld& w, Ladder& l) {
    const auto bottom = w.onMesh(l.foot + l.away * 1.0f, 1.5f);
    // The top: just past the ladder's wall, at its head.
    const auto top = w.onMesh(l.foot - l.away * 1.0f + Vec3(0, l.height, 0), 1.5f);
    if (!bottom || !top || top->y - bottom->y < 1.5f) return false;
    l.bottom = *bottom;
    l.top = *top;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Looking and exploring
// ---------------------------------------------------------------------------------------------

void PilotMap::look(const PilotWorld& w, Vec3 eye, float yaw, float halfAngle, float range, float now, int budget) {
    if (points_.empty()) return;
    const Vec3 facing = directionOf(yaw, 0);
    // Right around the body on the floor it stands on (not the gallery overhead, nor the yard
    // below a roof's edge, which are seen only when a clear line shows them). The points looked at
    // in turn count within 3 m of chest height over them (the ground a walk goes past, to the side
    // of the view); all of them every frame within 3 m of their footing.
    auto onItsFloor = [&](Vec3 p) { return std::fabs(p.y + 1.6f - eye.y) < 1.2f; };
    auto nearBody = [&](Vec3 p) { return glm::length(p - eye) < 3.f && onItsFloor(p); };
    for (int n = 0; n < budget && n < static_cast<int>(points_.size()); ++n) {
        Point& p = points_[cursor_];
        cursor_ = (cursor_ + 1) % points_.size();
        const Vec3 to = p.position + Vec3(0, 1.f, 0) - eye;
        const float d = glm::length(to);
        if (d < 3.f && onItsFloor(p.position)) {
            p.lastSeen = now;
            continue;
        }
        if (d > range) continue;
        const Vec3 f = flat(to);
        if (glm::length(f) > 1e-3f && glm::dot(glm::normalize(f), facing) < std::cos(glm::radians(halfAngle))) continue;
        if (w.clearLine(eye, p.position + Vec3(0, 1.f, 0))) p.lastSeen = now;
    }
    // The points right around the body are seen whatever the view.
    for (Point& p : points_)
        if (nearBody(p.position)) p.lastSeen = now;
}

void PilotMap::forgetSeen() {
    for (Point& p : points_) p.lastSeen = -1e9f;
}

void PilotMap::avoid(Vec3 goal, float until) {
    for (Point& p : points_)
        if (glm::length(p.position - goal) < 2.f) p.avoidUntil = until;
}

std::optional<Vec3> PilotMap::nextToExplore(const PilotWorld& w, Vec3 from, float now, float staleAfter) {
    // Stale points by distance less the unseen ground around them: a wide unseen stretch draws it
    // further than a corner near by. Then the first of them the mesh reaches.
    std::vector<size_t> stale;
    for (size_t i = 0; i < points_.size(); ++i) {
        const Point& p = points_[i];
        if (now - p.lastSeen >= staleAfter && p.avoidUntil <= now) stale.push_back(i);
    }
    std::vector<std::pair<float, size_t>> order;
    for (size_t i : stale) {
        const Vec3 p = points_[i].position;
        int around = 0;
        for (size_t j : stale)
            if (glm::length(points_[j].position - p) < 12.f) ++around;
        order.emplace_back(glm::length(p - from) - 2.f * static_cast<float>(around), i);
    }
    std::sort(order.begin(), order.end());
    // The best dozen, and a spread of the rest, again by the length of the walk there: a point
    // behind a wall is far, and the way round to it may be long.
    std::vector<std::pair<float, size_t>> tries(order.begin(), order.begin() + std::min<size_t>(order.size(), 12));
    const size_t stride = std::max<size_t>(1, order.size() / 20);
    for (size_t k = 12; k < order.size(); k += stride) tries.push_back(order[k]);
    std::vector<Vec3> corners;
    std::optional<Vec3> best;
    float bestScore = 1e9f;
    for (const auto& [score, i] : tries) {
        Point& p = points_[i];
        float length = 0;
        if (w.walkPath(from, p.position, corners)) {
            for (size_t c = 1; c < corners.size(); ++c) length += glm::length(corners[c] - corners[c - 1]);
        } else if (Route r = route(w, from, p.position); r.reachesGoal) {
            length = r.length;
        } else {
            // Ground it cannot reach from here (a roof with no way up, a closed yard) is not tried again.
            p.avoidUntil = now + 600.f;
            continue;
        }
        const float s = score - glm::length(p.position - from) + length;
        if (s < bestScore) {
            bestScore = s;
            best = p.position;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------------------------
// Routes
// ---------------------------------------------------------------------------------------------

namespace {

float pathLength(const std::vector<Vec3>& c) {
    float n = 0;
    for (size_t i = 1; i < c.size(); ++i) n += glm::length(c[i] - c[i - 1]);
    return n;
}

}  // namespace

Route PilotMap::route(const PilotWorld& w, Vec3 from, Vec3 to) const {
    Route r;
    r.goal = to;
    std::vector<Vec3> direct;
    const bool walks = w.walkPath(from, to, direct);
    if (walks) {
        r.legs.push_back({RouteLeg::Kind::Walk, direct, -1});
        r.reachesGoal = true;
        r.length = pathLength(direct);
        return r;
    }
    // One ladder, up or down, joining two walks; the shortest in all.
    float best = 1e9f;
    for (size_t i = 0; i < ladders_.size(); ++i) {
        const Ladder& l = ladders_[i];
        for (bool up : {true, false}) {
            const Vec3 start = up ? l.bottom : l.top, end = up ? l.top : l.bottom;
            std::vector<Vec3> first, second;
            if (!w.walkPath(from, start, first) || !w.walkPath(end, to, second)) continue;
            const float length = pathLength(first) + l.height + pathLength(second);
            if (length >= best) continue;
            best = length;
            r.legs.clear();
            r.legs.push_back({RouteLeg::Kind::Walk, first, -1});
            r.legs.push_back({up ? RouteLeg::Kind::ClimbUp : RouteLeg::Kind::ClimbDown, {end}, static_cast<int>(i)});
            r.legs.push_back({RouteLeg::Kind::Walk, second, -1});
            r.reachesGoal = true;
            r.length = length;
        }
    }
    if (r.reachesGoal) return r;
    // As near as the mesh goes.
    if (!direct.empty()) {
        r.legs.push_back({RouteLeg::Kind::Walk, direct, -1});
        r.length = pathLength(direct);
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Cover
// ---------------------------------------------------------------------------------------------

std::optional<Vec3> PilotMap::cover(const PilotWorld& w, Vec3 from, const std::vector<Vec3>& threatEyes, float radius,
                                    bool& crouch) const {
    crouch = false;
    if (threatEyes.empty()) return std::nullopt;
    auto hidden = [&](Vec3 p, float eyeHeight) {
        for (const Vec3& t : threatEyes)
            if (w.clearLine(t, p + Vec3(0, eyeHeight, 0))) return false;
        return true;
    };
    // Candidates by straight distance, then checked for sight and for a walk no longer than twice the radius.
    std::vector<std::pair<float, size_t>> near;
    for (size_t i = 0; i < points_.size(); ++i) {
        const float d = glm::length(points_[i].position - from);
        if (d <= radius) near.emplace_back(d, i);
    }
    std::sort(near.begin(), near.end());
    std::vector<Vec3> corners;
    for (float eye : {1.6f, 0.9f}) {
        int tried = 0;
        for (const auto& [d, i] : near) {
            if (++tried > 40) break;
            const Vec3 p = points_[i].position;
            if (!hidden(p, eye)) continue;
            if (!w.walkPath(from, p, corners) || pathLength(corners) > radius * 2.f) continue;
            crouch = eye < 1.f;
            return p;
        }
    }
    return std::nullopt;
}

std::optional<Vec3> PilotMap::vantage(const PilotWorld& w, Vec3 from, Vec3 target, float radius) const {
    std::vector<std::pair<float, size_t>> near;
    for (size_t i = 0; i < points_.size(); ++i) {
        const float d = glm::length(points_[i].position - target);
        if (d <= radius && d > 2.f) near.emplace_back(glm::length(points_[i].position - from), i);
    }
    std::sort(near.begin(), near.end());
    std::vector<Vec3> corners;
    int tried = 0;
    for (const auto& [d, i] : near) {
        const Vec3 p = points_[i].position;
        if (!w.clearLine(p + Vec3(0, 1.6f, 0), target)) continue;
        if (++tried > 12) break;
        if (w.walkPath(from, p, corners)) return p;
    }
    return std::nullopt;
}

}  // namespace autopilot
