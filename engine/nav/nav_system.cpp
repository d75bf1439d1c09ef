// The navigation service: building the scene's mesh, and the crowd step with everything around it.
//
// Sections: helpers · building · registration · the crowd step · links · agents in the crowd.

#include "engine/nav/nav_system.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/core/detail_focus.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace fl {

namespace {

constexpr int kMaxAgents = 1024;
constexpr float kMaxAgentRadius = 1.0f;
// A transform moved farther than this between two steps was put somewhere, not walked there.
constexpr float kTeleportDistance = 3.0f;
// Full path searches for a moving destination happen at most this often; in between the path's
// end slides along the mesh after it.
constexpr float kReplanInterval = 1.0f;
// The crowd starts a link crossing this many of the agent's radii from the link's start.
constexpr float kCrowdTriggerFactor = 2.25f;
// How thin the crowd sees an agent near a link.
constexpr float kNearLinkRadius = 0.2f;
// Agents of a crowd of extras (coarseWhenFar) farther than this from the detail focus are steered by
// the crowd every second frame (beyond twice this, every fourth), with avoidance a step coarser; in
// between they coast along the mesh at their velocity.
constexpr float kFarAgentDistance = 20.f;

float linkRadius(const NavMeshAgent& a) { return std::min(a.radius, kNearLinkRadius); }

Vec3 toVec(const float* p) { return Vec3(p[0], p[1], p[2]); }
float dist2D(const float* a, const float* b) { return std::sqrt(dtVdist2DSqr(a, b)); }

bool pending(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Obstacle avoidance from none (unused) to high: the number of velocity samples rises.
void setAvoidance(dtCrowd& crowd) {
    dtObstacleAvoidanceParams p;
    std::memcpy(&p, crowd.getObstacleAvoidanceParams(0), sizeof(p));
    const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        p.velBias = 0.5f;
        p.adaptiveDivs = divs[i];
        p.adaptiveRings = rings[i];
        p.adaptiveDepth = depth[i];
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}

}  // namespace

NavSystem::NavSystem() = default;

NavSystem::~NavSystem() { dtFreeCrowd(crowd_); }

// ---------------------------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------------------------

NavStatus NavSystem::build(World& world, const NavBuildSettings& settings, LayerMask layers) {
    NavGeometry geometry;
    PhysicsWorld* physics = world.service<PhysicsWorld>();
    if (!physics) logError("nav", "no physics world to build the navigation mesh from");
    else
        physics->forEachStaticSolid(layers, [&](const Collider& c, const std::vector<Vec3>& v, const std::vector<uint32_t>& idx) {
            int area = kNavWalkable;
            if (auto* m = c.gameObject().getComponentInParent<NavMeshModifier>()) {
                if (m->ignoreFromBuild) return;
                area = m->area;
                if (area < 0 || area >= kNavAreaCount) {
                    logError("nav", str("area ", area, " of '", m->gameObject().path(), "' is out of 0-15; walkable used"));
                    area = kNavWalkable;
                }
            }
            geometry.add(v, idx, area);
        });
    return buildFromGeometry(world, settings, std::move(geometry));
}

NavStatus NavSystem::buildFromGeometry(World& world, const NavBuildSettings& settings, NavGeometry geometry) {
    auto t0 = std::chrono::steady_clock::now();
    mesh_.clear();
    for (auto& h : obstacles_)
        if (NavMeshObstacle* o = h.get()) {
            o->carved_ = o->box();
            o->id_ = mesh_.addObstacle(o->carved_);
        }
    NavStatus status = mesh_.build(settings, std::move(geometry));
    for (auto& h : links_)
        if (OffMeshLink* l = h.get()) {
            l->index_ = -1;
            NavLinkDesc d;
            if (status == NavStatus::Ok && makeLinkDesc(*l, d)) l->index_ = mesh_.addLink(d);
        }
    mesh_.rebuildChangedTiles();
    if (status == NavStatus::Ok) {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        logInfo("nav", str("navigation mesh built: ", mesh_.tileCount(), " tiles, ", mesh_.polygonCount(), " polygons, ",
                           static_cast<int>(ms), " ms"));
    } else if (status == NavStatus::NoMesh) {
        logWarning("nav", "navigation mesh: nothing walkable to build from");
    }
    return finishBuild(status);
}

NavStatus NavSystem::finishBuild(NavStatus status) {
    if (status != NavStatus::Ok)
        for (auto& h : links_)
            if (OffMeshLink* l = h.get()) l->index_ = -1;
    resetCrowd();
    return status;
}

void NavSystem::clear() {
    mesh_.clear();
    resetCrowd();
}

void NavSystem::resetCrowd() {
    for (auto& h : agents_)
        if (NavMeshAgent* a = h.get()) {
            a->crowdIndex_ = -1;
            a->link_ = {};
            a->parked_ = false;
        }
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    filterMasks_.clear();
    if (mesh_.empty()) return;
    crowd_ = dtAllocCrowd();
    if (!crowd_ || !crowd_->init(kMaxAgents, kMaxAgentRadius, mesh_.detourMesh())) {
        logError("nav", "the crowd could not be set up");
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        return;
    }
    setAvoidance(*crowd_);
    filterFor(kNavAllAreas);
}

int NavSystem::agentCount() const {
    int n = 0;
    for (auto& h : agents_)
        if (NavMeshAgent* a = h.get(); a && a->crowdIndex_ >= 0) ++n;
    return n;
}

void NavSystem::setAreaCost(int area, float cost) {
    mesh_.setAreaCost(area, cost);
    if (crowd_)
        for (size_t i = 0; i < filterMasks_.size(); ++i)
            mesh_.fillFilter(*crowd_->getEditableFilter(static_cast<int>(i)), filterMasks_[i]);
}

int NavSystem::filterFor(uint32_t areaMask) {
    areaMask &= kNavAllAreas;
    for (size_t i = 0; i < filterMasks_.size(); ++i)
        if (filterMasks_[i] == areaMask) return static_cast<int>(i);
    if (filterMasks_.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        if (!filterOverflowLogged_)
            logError("nav", str("more than ", DT_CROWD_MAX_QUERY_FILTER_TYPE, " different area masks; agents over it use every area"));
        filterOverflowLogged_ = true;
        return 0;
    }
    int i = static_cast<int>(filterMasks_.size());
    filterMasks_.push_back(areaMask);
    mesh_.fillFilter(*crowd_->getEditableFilter(i), areaMask);
    return i;
}

// ---------------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------------

void NavSystem::addAgent(NavMeshAgent& a) { addUniqueHandle(agents_, a); }

void NavSystem::removeAgent(NavMeshAgent& a) {
    leaveCrowd(a);
    removeHandle(agents_, a);
}

bool NavSystem::makeLinkDesc(OffMeshLink& l, NavLinkDesc& d) {
    GameObject* s = l.startTransform.get();
    GameObject* e = l.endTransform.get();
    if (!s || !e) {
        logError("nav", str("off-mesh link '", l.gameObject().path(), "' has no ", !s ? "start" : "end", "; it is left out"));
        return false;
    }
    d.start = s->transform().position();
    d.end = e->transform().position();
    d.bidirectional = l.biDirectional;
    d.area = l.area;
    d.activated = l.activated;
    l.appliedActivated_ = l.activated;
    d.userId = static_cast<uint32_t>(l.id().index);
    if (!isFinite(d.start) || !isFinite(d.end) || d.area < 0 || d.area >= kNavAreaCount) {
        logError("nav", str("off-mesh link '", l.gameObject().path(), "' refused: an end is not finite or its area is out of 0-15"));
        return false;
    }
    return true;
}

void NavSystem::addLink(OffMeshLink& l) {
    addUniqueHandle(links_, l);
    if (mesh_.empty()) return;
    if (l.index_ >= 0) {
        mesh_.setLinkActivated(l.index_, l.activated);  // back on after being switched off
        l.appliedActivated_ = l.activated;
        return;
    }
    NavLinkDesc d;
    if (makeLinkDesc(l, d)) l.index_ = mesh_.addLink(d);
}

void NavSystem::removeLink(OffMeshLink& l) {
    if (l.index_ >= 0) mesh_.setLinkActivated(l.index_, false);
    l.appliedActivated_ = false;
    removeHandle(links_, l);
}

void NavSystem::addObstacle(NavMeshObstacle& o) {
    addUniqueHandle(obstacles_, o);
    o.carved_ = o.box();
    o.id_ = mesh_.addObstacle(o.carved_);
}

void NavSystem::removeObstacle(NavMeshObstacle& o) {
    mesh_.removeObstacle(o.id_);
    o.id_ = 0;
    removeHandle(obstacles_, o);
}

// Obstacles that moved carve again; links switched on the component follow.
void NavSystem::syncObstacles() {
    for (auto& h : obstacles_) {
        NavMeshObstacle* o = h.get();
        if (!o || !o->id_) continue;
        NavObstacleDesc b = o->box();
        if (distance(b.center, o->carved_.center) > 0.05f || distance(b.halfExtents, o->carved_.halfExtents) > 0.01f ||
            std::abs(deltaAngle(b.yawDegrees, o->carved_.yawDegrees)) > 1.f) {
            mesh_.moveObstacle(o->id_, b);
            o->carved_ = b;
        }
    }
    for (auto& h : links_) {
        OffMeshLink* l = h.get();
        if (l && l->index_ >= 0 && l->activated != l->appliedActivated_) {
            mesh_.setLinkActivated(l->index_, l->activated);
            l->appliedActivated_ = l->activated;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The crowd step
// ---------------------------------------------------------------------------------------------

void NavSystem::beforeSceneLoad(World&) { clear(); }

void NavSystem::afterSceneLoad(World& world) {
    for (NavMeshSurface* s : world.findObjectsOfType<NavMeshSurface>())
        if (s->isActiveAndEnabled() && s->buildOnLoad) {
            build(world, s->settings(), static_cast<LayerMask>(s->layers));
            return;
        }
}

void NavSystem::shutdown(World&) {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    agents_.clear();
}

void NavSystem::afterUpdate(World& world) { step(world, world.time().deltaTime()); }

void NavSystem::step(World& world, float dt) {
    syncObstacles();
    bool meshChanged = mesh_.rebuildChangedTiles() > 0;
    if (!crowd_) return;
    std::erase_if(agents_, [](const Handle<NavMeshAgent>& h) { return !h; });
    const DetailFocus* focus = world.service<DetailFocus>();
    const uint64_t frame = world.time().frameCount();

    // Before the crowd's step: join, settings, transforms followed, links claimed. An agent near a
    // link whose path may change inside the step is held out of it, so the crowd never starts a
    // crossing of its own (see claimLink).
    for (auto& h : agents_) {
        NavMeshAgent* a = h.get();
        if (!a || !a->isActiveAndEnabled()) continue;
        if (a->crowdIndex_ < 0 && !joinCrowd(*a)) continue;
        dtCrowdAgent& ag = *crowdAgent(*a);
        a->coasting_ = false;
        if (a->link_.valid) {
            applyParams(*a, ag, false);
            holdOnLink(*a, ag, dt);
            continue;
        }
        followTransform(*a, ag);
        if (a->wantsPath_) requestPath(*a, a->destination_);
        bool nearLink = false;
        if (claimLink(*a, ag, nearLink)) continue;
        if (nearLink && ag.state == DT_CROWDAGENT_STATE_WALKING) {
            const dtQueryFilter* filter = crowd_->getFilter(ag.params.queryFilterType);
            bool mayChange = pending(ag) || meshChanged;
            if (!mayChange && ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
                // The crowd's own reasons to search again: let it search now, held out of the step.
                dtNavMeshQuery* q = mesh_.detourQuery();
                bool replan = !ag.corridor.isValid(10, q, filter) || !q->isValidPolyRef(ag.targetRef, filter) ||
                              (ag.targetReplanTime + dt > 1.0f && ag.corridor.getPathCount() < 10 &&
                               ag.corridor.getLastPoly() != ag.targetRef);
                if (replan) {
                    crowd_->requestMoveTarget(a->crowdIndex_, ag.targetRef, ag.targetPos);
                    mayChange = true;
                }
            }
            if (mayChange) {
                // Held out of the step, the crowd would neither mend its corridor (a tile built
                // again under it) nor see its search through, and it would wait there for good: the
                // path is searched here, whole, and a link it leads onto is claimed next step.
                searchNow(ag);
                ag.state = DT_CROWDAGENT_STATE_OFFMESH;
                a->parked_ = true;
            }
        }
        const int every = focus && a->coarseWhenFar ? focus->interval(toVec(ag.npos), kFarAgentDistance) : 1;
        applyParams(*a, ag, nearLink, every > 1);
        if (every > 1 && !nearLink && !meshChanged && mayCoast(*a, ag, dt) &&
            !DetailFocus::due(frame, static_cast<uint32_t>(a->crowdIndex_), every)) {
            ag.state = DT_CROWDAGENT_STATE_OFFMESH;
            a->parked_ = true;
            a->coasting_ = true;
        }
    }

    if (dt > 0) crowd_->update(dt, nullptr);

    for (auto& h : agents_) {
        NavMeshAgent* a = h.get();
        if (!a || a->crowdIndex_ < 0 || !a->isActiveAndEnabled()) continue;
        dtCrowdAgent& ag = *crowdAgent(*a);
        if (a->parked_) {
            ag.state = DT_CROWDAGENT_STATE_WALKING;
            a->parked_ = false;
        }
        if (a->coasting_) {
            coast(ag, dt);
            a->coasting_ = false;
        }
        if (ag.state == DT_CROWDAGENT_STATE_OFFMESH && !a->link_.valid)
            logError("nav", str("the crowd started a link crossing of its own for '", a->gameObject().path(), "'"));
        if (!a->link_.valid) writeTransform(*a, ag, dt);
        a->cornersFrame_ = ~0ull;
    }
}

// The path search the crowd would make for a walking agent, done at once: the corridor from where
// the agent stands to its target (or as near as the mesh goes, marked partial). Polygons of tiles
// built again since (an obstacle came or went) are found anew first.
void NavSystem::searchNow(dtCrowdAgent& ag) {
    if (!pending(ag)) return;
    const dtQueryFilter* filter = crowd_->getFilter(ag.params.queryFilterType);
    dtNavMeshQuery* q = mesh_.detourQuery();
    ag.targetPathqRef = DT_PATHQ_INVALID;
    ag.targetReplan = false;
    ag.targetReplanTime = 0;
    auto nearest = [&](float* p, dtPolyRef& ref) {
        float found[3];
        ref = 0;
        q->findNearestPoly(p, crowd_->getQueryExtents(), filter, &ref, found);
        if (ref) dtVcopy(p, found);
        return ref != 0;
    };
    dtPolyRef start = ag.corridor.getFirstPoly();
    if (!q->isValidPolyRef(start, filter)) {
        if (!nearest(ag.npos, start)) {
            ag.targetState = DT_CROWDAGENT_TARGET_FAILED;
            return;
        }
        ag.corridor.reset(start, ag.npos);
    }
    if (!q->isValidPolyRef(ag.targetRef, filter) && !nearest(ag.targetPos, ag.targetRef)) {
        ag.targetState = DT_CROWDAGENT_TARGET_FAILED;
        return;
    }
    constexpr int kMaxPath = 256;
    dtPolyRef path[kMaxPath];
    int n = 0;
    const dtStatus status = q->findPath(start, ag.targetRef, ag.npos, ag.targetPos, filter, path, &n, kMaxPath);
    if (dtStatusFailed(status) || n == 0) {
        ag.targetState = DT_CROWDAGENT_TARGET_FAILED;
        return;
    }
    float target[3];
    dtVcopy(target, ag.targetPos);
    ag.partial = path[n - 1] != ag.targetRef;
    if (ag.partial) q->closestPointOnPoly(path[n - 1], ag.targetPos, target, nullptr);
    ag.corridor.setCorridor(target, path, n);
    ag.boundary.reset();
    ag.targetState = DT_CROWDAGENT_TARGET_VALID;
}

// A far agent may skip the crowd's step when it walks a settled path well short of its end: the
// step would only refine a velocity nobody near sees.
bool NavSystem::mayCoast(const NavMeshAgent& a, const dtCrowdAgent& ag, float dt) const {
    if (dt <= 0 || ag.state != DT_CROWDAGENT_STATE_WALKING || ag.targetState != DT_CROWDAGENT_TARGET_VALID || a.isStopped)
        return false;
    const float reach = a.stoppingDistance + std::max(a.speed, 0.f) * 0.5f + 1.f;
    return dtVdist2DSqr(ag.npos, ag.targetPos) > reach * reach;
}

// Between its steering frames an agent speeds up or slows toward the velocity last planned for it,
// and slides along the mesh, as the crowd's own step would move it.
void NavSystem::coast(dtCrowdAgent& ag, float dt) {
    if (ag.state != DT_CROWDAGENT_STATE_WALKING) return;
    const float maxDelta = ag.params.maxAcceleration * dt;
    float dv[3];
    dtVsub(dv, ag.nvel, ag.vel);
    const float ds = dtVlen(dv);
    if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
    dtVadd(ag.vel, ag.vel, dv);
    if (dtVlen(ag.vel) <= 1e-4f) {
        dtVset(ag.vel, 0, 0, 0);
        return;
    }
    float p[3];
    dtVmad(p, ag.npos, ag.vel, dt);
    ag.corridor.movePosition(p, mesh_.detourQuery(), crowd_->getFilter(ag.params.queryFilterType));
    dtVcopy(ag.npos, ag.corridor.getPos());
}

// ---------------------------------------------------------------------------------------------
// Links
// ---------------------------------------------------------------------------------------------

// Claims the crossing when the agent's path reaches a link within the crowd's trigger reach (plus
// what the agent can walk in a step), before the crowd does: the crowd would carry the agent over
// by itself, and its crossing cannot be stopped. nearLink tells whether any link end is that near.
bool NavSystem::claimLink(NavMeshAgent& a, dtCrowdAgent& ag, bool& nearLink) {
    if (ag.state != DT_CROWDAGENT_STATE_WALKING) return false;
    // Near a link the crowd sees the agent thinner (applyParams), so that its trigger reach, and
    // with it the point where the agent stops to cross, comes close to the link's start.
    const float nearReach = std::max(ag.params.radius, a.radius) * kCrowdTriggerFactor + std::max(a.speed, 0.f) * 0.1f + 0.1f;
    for (const NavLinkDesc& l : mesh_.links())
        if (dtVdist2DSqr(ag.npos, &l.start.x) < nearReach * nearReach ||
            (l.bidirectional && dtVdist2DSqr(ag.npos, &l.end.x) < nearReach * nearReach)) {
            nearLink = true;
            break;
        }
    const float reach = linkRadius(a) * kCrowdTriggerFactor + 0.05f;
    if (!nearLink || ag.targetState == DT_CROWDAGENT_TARGET_NONE || ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY) return false;
    const dtNavMesh* nav = mesh_.detourMesh();
    const dtPolyRef* path = ag.corridor.getPath();
    int n = std::min(ag.corridor.getPathCount(), 32);
    for (int j = 1; j < n; ++j) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (dtStatusFailed(nav->getTileAndPolyByRef(path[j], &tile, &poly)) || poly->getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
            continue;
        float s[3], e[3];
        if (dtStatusFailed(nav->getOffMeshConnectionPolyEndPoints(path[j - 1], path[j], s, e))) continue;
        if (dist2D(ag.npos, s) >= reach) return false;  // the next link is still ahead
        dtPolyRef refs[2];
        dtPolyRef linkRef = path[j];
        if (!ag.corridor.moveOverOffmeshConnection(linkRef, refs, s, e, mesh_.detourQuery())) return false;
        a.link_ = OffMeshLinkData{};
        a.link_.valid = true;
        a.link_.startPos = toVec(s);
        a.link_.endPos = toVec(e);
        a.link_.area = poly->getArea();
        if (const dtOffMeshConnection* con = nav->getOffMeshConnectionByRef(linkRef);
            con && con->userId < mesh_.links().size()) {
            uint32_t owner = mesh_.links()[con->userId].userId;
            for (auto& h : links_)
                if (OffMeshLink* l = h.get(); l && l->id().index == owner) a.link_.offMeshLink = h;
        }
        a.linkFrom_ = toVec(ag.npos);
        a.traverse_ = 0;
        ag.state = DT_CROWDAGENT_STATE_OFFMESH;
        ag.ncorners = 0;
        ag.nneis = 0;
        dtVset(ag.vel, 0, 0, 0);
        dtVset(ag.dvel, 0, 0, 0);
        dtVset(ag.nvel, 0, 0, 0);
        return true;
    }
    return false;
}

// On a link: the crowd leaves the agent alone; an automatic crossing walks it over at its speed.
void NavSystem::holdOnLink(NavMeshAgent& a, dtCrowdAgent& ag, float dt) {
    ag.state = DT_CROWDAGENT_STATE_OFFMESH;
    if (!a.autoTraverseOffMeshLink) return;
    float length = distance(a.linkFrom_, a.link_.endPos);
    a.traverse_ += std::max(a.speed, 0.1f) * dt;
    if (a.traverse_ >= length) {
        endLink(a);
        return;
    }
    Vec3 p = glm::mix(a.linkFrom_, a.link_.endPos, length > 0 ? a.traverse_ / length : 1.f);
    dtVcopy(ag.npos, &p.x);
    if (a.updatePosition) {
        a.transform().setPosition(p + Vec3(0, a.baseOffset, 0));
        a.written_ = p;
    }
}

void NavSystem::endLink(NavMeshAgent& a) {
    dtCrowdAgent* ag = crowdAgent(a);
    if (!a.link_.valid || !ag) return;
    // The corridor already stands at the far end.
    dtVcopy(ag->npos, ag->corridor.getPos());
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    ag->boundary.reset();
    a.link_ = {};
    if (a.updatePosition) {
        a.transform().setPosition(toVec(ag->npos) + Vec3(0, a.baseOffset, 0));
        a.written_ = toVec(ag->npos);
    }
    a.cornersFrame_ = ~0ull;
    if (a.wantsPath_) requestPath(a, a.destination_);
}

// ---------------------------------------------------------------------------------------------
// Agents in the crowd
// ---------------------------------------------------------------------------------------------

dtCrowdAgent* NavSystem::crowdAgent(const NavMeshAgent& a) const {
    if (!crowd_ || a.crowdIndex_ < 0) return nullptr;
    return crowd_->getEditableAgent(a.crowdIndex_);
}

bool NavSystem::joinCrowd(NavMeshAgent& a) {
    Vec3 p = a.transform().position() - Vec3(0, a.baseOffset, 0);
    auto once = [&](const std::string& text) {
        if (!a.offMeshLogged_) logError("nav", text);
        a.offMeshLogged_ = true;
    };
    if (!isFinite(p)) {
        once(str("agent '", a.gameObject().path(), "' stands at a position that is not finite"));
        return false;
    }
    dtQueryFilter filter;
    mesh_.fillFilter(filter, static_cast<uint32_t>(a.areaMask));
    dtPolyRef ref = 0;
    float nearest[3];
    mesh_.detourQuery()->findNearestPoly(&p.x, crowd_->getQueryExtents(), &filter, &ref, nearest);
    if (!ref) {
        once(str("agent '", a.gameObject().path(), "' has no navigation mesh under it"));
        return false;
    }
    dtCrowdAgentParams params{};
    params.radius = a.radius;
    params.height = a.height;
    int idx = crowd_->addAgent(nearest, &params);
    if (idx < 0) {
        once(str("agent '", a.gameObject().path(), "' cannot join: the crowd is full (", kMaxAgents, ")"));
        return false;
    }
    a.crowdIndex_ = idx;
    a.offMeshLogged_ = false;
    a.written_ = toVec(nearest);
    dtCrowdAgent& ag = *crowd_->getEditableAgent(idx);
    applyParams(a, ag, false);
    if (a.updatePosition) a.transform().setPosition(toVec(nearest) + Vec3(0, a.baseOffset, 0));
    return true;
}

void NavSystem::leaveCrowd(NavMeshAgent& a) {
    if (crowd_ && a.crowdIndex_ >= 0) crowd_->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
    a.link_ = {};
    a.parked_ = false;
}

void NavSystem::applyParams(NavMeshAgent& a, dtCrowdAgent& ag, bool nearLink, bool far) {
    auto sane = [](float v, float fallback) { return std::isfinite(v) && v >= 0 ? v : fallback; };
    dtCrowdAgentParams p{};
    p.radius = std::clamp(sane(nearLink ? linkRadius(a) : a.radius, 0.5f), 0.05f, kMaxAgentRadius);
    p.height = std::max(sane(a.height, 2.f), 0.1f);
    p.maxAcceleration = std::max(sane(a.acceleration, 8.f), 0.01f);
    float speed = sane(a.speed, 0.f);
    // Toward the stopping distance the agent brakes so as to stand there, keeping its path.
    if (a.stoppingDistance > 0 && ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
        float braking = speed * speed / (2 * p.maxAcceleration);
        if (dtVdist(ag.npos, ag.targetPos) <= a.stoppingDistance + braking + 0.5f) {
            float left = a.remainingDistance() - a.stoppingDistance;
            speed = left <= 0 ? 0.f : std::min(speed, std::sqrt(2 * p.maxAcceleration * left));
        }
    }
    p.maxSpeed = a.isStopped || a.link_.valid ? 0.f : speed;
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    p.separationWeight = 2.f;
    // Far from the focus one step coarser (never none): nobody near sees the finer choice.
    int quality = std::clamp(a.avoidanceQuality, 0, 4);
    if (far && quality > 1) --quality;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_SEPARATION;
    if (!nearLink) p.updateFlags |= DT_CROWD_OPTIMIZE_TOPO;  // a search that might take a link in the step
    if (quality > 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::max(quality - 1, 0));
    p.queryFilterType = static_cast<unsigned char>(filterFor(static_cast<uint32_t>(a.areaMask)));
    const dtCrowdAgentParams& q = ag.params;
    if (q.radius != p.radius || q.height != p.height || q.maxAcceleration != p.maxAcceleration || q.maxSpeed != p.maxSpeed ||
        q.collisionQueryRange != p.collisionQueryRange || q.updateFlags != p.updateFlags ||
        q.obstacleAvoidanceType != p.obstacleAvoidanceType || q.queryFilterType != p.queryFilterType)
        crowd_->updateAgentParameters(a.crowdIndex_, &p);
}

// A transform moved by something else (root motion, a script) pulls the agent after it along the
// mesh; one put far away (or an agent that lost the mesh) is placed anew.
void NavSystem::followTransform(NavMeshAgent& a, dtCrowdAgent& ag) {
    if (!a.updatePosition && ag.state != DT_CROWDAGENT_STATE_INVALID) return;
    Vec3 p = a.transform().position() - Vec3(0, a.baseOffset, 0);
    if (!isFinite(p)) {
        if (!a.offMeshLogged_) logError("nav", str("agent '", a.gameObject().path(), "' stands at a position that is not finite"));
        a.offMeshLogged_ = true;
        return;
    }
    if (ag.state == DT_CROWDAGENT_STATE_INVALID || distance(p, a.written_) > kTeleportDistance) {
        Vec3 target = a.destination_;
        bool hadPath = ag.targetState != DT_CROWDAGENT_TARGET_NONE || a.wantsPath_;
        if (!a.warp(p)) return;
        if (hadPath) requestPath(a, target);
        return;
    }
    if (distance(p, a.written_) <= 1e-4f) return;
    const dtQueryFilter* filter = crowd_->getFilter(ag.params.queryFilterType);
    if (ag.corridor.movePosition(&p.x, mesh_.detourQuery(), filter)) {
        dtVcopy(ag.npos, ag.corridor.getPos());
        a.written_ = toVec(ag.npos);
    }
}

void NavSystem::writeTransform(NavMeshAgent& a, dtCrowdAgent& ag, float dt) {
    if (ag.state != DT_CROWDAGENT_STATE_WALKING) return;
    Transform& t = a.transform();
    Vec3 position = t.position();
    Quat rotation = t.rotation();
    bool moved = false, turned = false;
    if (a.updatePosition) {
        Vec3 p = toVec(ag.npos) + Vec3(0, a.baseOffset, 0);
        moved = p != position;
        position = p;
        a.written_ = toVec(ag.npos);
    }
    if (a.updateRotation && dt > 0) {
        Vec3 v(ag.vel[0], 0, ag.vel[2]);
        if (glm::length(v) > 0.05f) {
            float yaw = glm::degrees(std::atan2(v.x, v.z));
            float current = eulerFromQuat(rotation).y;
            float next = moveTowardsAngle(current, yaw, std::max(a.angularSpeed, 0.f) * dt);
            turned = std::abs(deltaAngle(current, next)) > 1e-4f;
            if (turned) rotation = quatFromEuler(Vec3(0, next, 0));
        }
    }
    if (moved && turned) t.setPositionAndRotation(position, rotation);
    else if (moved) t.setPosition(position);
    else if (turned) t.setRotation(rotation);
}

// A path to target: a new search, or, for a destination that only slid a little since the last
// search, the path's end moved along the mesh after it (cheap enough for every chase step). A
// search under way serves a destination near its own.
bool NavSystem::requestPath(NavMeshAgent& a, Vec3 target) {
    dtCrowdAgent* ag = crowdAgent(a);
    if (!ag) return false;
    a.destination_ = target;
    a.cornersFrame_ = ~0ull;
    if (a.link_.valid) {
        a.wantsPath_ = true;  // searched when the crossing ends
        return true;
    }
    a.wantsPath_ = false;
    const dtQueryFilter* filter = crowd_->getFilter(ag->params.queryFilterType);
    dtNavMeshQuery* q = mesh_.detourQuery();
    const Vec3 ext = mesh_.queryExtents() * 2.f;
    const float now = a.time().time();
    const bool recent = now - a.lastSearch_ < kReplanInterval;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && recent && dist2D(&target.x, ag->targetPos) < 2.f) {
        if (dist2D(&target.x, ag->targetPos) < 1e-3f && std::abs(target.y - ag->targetPos[1]) < ext.y) return true;
        if (ag->corridor.moveTargetPosition(&target.x, q, filter) && dist2D(ag->corridor.getTarget(), &target.x) < 0.05f &&
            std::abs(ag->corridor.getTarget()[1] - target.y) < ext.y) {
            dtVcopy(ag->targetPos, ag->corridor.getTarget());
            ag->targetRef = ag->corridor.getLastPoly();
            a.destinationLogged_ = false;
            return true;
        }
    } else if (pending(*ag) && recent && dist2D(&target.x, ag->targetPos) < 2.f) {
        return true;
    }
    dtPolyRef ref = 0;
    float nearest[3];
    q->findNearestPoly(&target.x, &ext.x, filter, &ref, nearest);
    if (!ref) {
        if (!a.destinationLogged_)
            logError("nav", str("agent '", a.gameObject().path(), "': no navigation mesh near the destination (", target.x, ", ",
                                target.y, ", ", target.z, ")"));
        a.destinationLogged_ = true;
        return false;
    }
    a.destinationLogged_ = false;
    a.lastSearch_ = now;
    return crowd_->requestMoveTarget(a.crowdIndex_, ref, nearest);
}

}  // namespace fl
