// NavMeshAgent: what an agent answers about itself, read from its crowd agent.

#include "engine/nav/nav_agent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_system.h"

namespace fl {

namespace {
// Answers queries about one agent by reading its crowd agent (dtCrowdAgent), and passes orders
// such as a destination or a warp on to the navigation service. onEnable finds the service and
// registers the agent, and the other methods reach the crowd through that pointer, so they test
// for a missing service or crowd agent and fall back to a neutral answer. While link_ is valid the
// agent is crossing an off-mesh link, and the path queries describe the link instead of the
// corridor. resetPath and remainingDistance share a length cached by frame number.
constexpr int kMaxCorners = 64;
Vec3 toVec(const float* p) { return Vec3(p[0], p[1], p[2]); }
}  // namespace

// The ops go through the capitalised wrappers, which return void, so the false of a refused
// setDestination or warp is dropped there.
void NavMeshAgent::reflect(Reflector<NavMeshAgent>& r) {
    r.field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("areaMask", &NavMeshAgent::areaMask)
        .field("avoidanceQuality", &NavMeshAgent::avoidanceQuality)
        .field("isStopped", &NavMeshAgent::isStopped)
        .field("updatePosition", &NavMeshAgent::updatePosition)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .field("autoTraverseOffMeshLink", &NavMeshAgent::autoTraverseOffMeshLink)
        .field("coarseWhenFar", &NavMeshAgent::coarseWhenFar)
        .op("SetDestination", &NavMeshAgent::SetDestination)
        .op("Warp", &NavMeshAgent::Warp)
        .op("ResetPath", &NavMeshAgent::ResetPath)
        .op("CompleteOffMeshLink", &NavMeshAgent::CompleteOffMeshLink);
}

void NavMeshAgent::onEnable() {
    // The service pointer is kept from here on. In a world without the service it stays null, and
    // the agent then reports no path and no velocity.
    system_ = world().service<NavSystem>();
    if (!system_) {
        logError("nav", str("agent '", gameObject().path(), "' is in a world without navigation"));
        return;
    }
    system_->addAgent(*this);
}

void NavMeshAgent::onDisable() {
    if (system_) system_->removeAgent(*this);
}

// The log flag is shared by both refusals, so a run of bad requests writes one line, not one per
// call.
bool NavMeshAgent::setDestination(Vec3 target) {
    if (!isFinite(target)) {
        if (!destinationLogged_) logError("nav", str("agent '", gameObject().path(), "': a destination that is not finite"));
        destinationLogged_ = true;
        return false;
    }
    if (!system_ || system_->mesh().empty()) {
        if (!destinationLogged_) logError("nav", str("agent '", gameObject().path(), "': no navigation mesh to walk on"));
        destinationLogged_ = true;
        return false;
    }
    // True here means that the destination was stored, not that a path exists; pathPending reports
    // true through wantsPath_ until then.
    if (crowdIndex_ < 0) {  // not placed yet: searched once the agent joins the crowd
        destination_ = target;
        wantsPath_ = true;
        return true;
    }
    return system_->requestPath(*this, target);
}

void NavMeshAgent::resetPath() {
    wantsPath_ = false;
    // ~0 stands for "no frame", so the next remainingDistance measures again instead of returning
    // the dropped path's length.
    cornersFrame_ = ~0ull;
    // During a link crossing the crowd's target is left alone.
    if (system_ && system_->crowd() && crowdIndex_ >= 0 && !link_.valid) system_->crowd()->resetMoveTarget(crowdIndex_);
}

// Pending covers a destination still waiting for the crowd as well as the crowd's own search
// states.
bool NavMeshAgent::pathPending() const {
    if (wantsPath_) return true;
    const dtCrowdAgent* ag = system_ ? system_->crowdAgent(*this) : nullptr;
    return ag && (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                  ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

// The two waiting states count as a path here and as pending above, so both can be true at once.
// Callers that need a finished path must also test pathPending.
bool NavMeshAgent::hasPath() const {
    if (link_.valid) return true;
    const dtCrowdAgent* ag = system_ ? system_->crowdAgent(*this) : nullptr;
    return ag && (ag->targetState == DT_CROWDAGENT_TARGET_VALID || ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                  ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

bool NavMeshAgent::isPathStale() const {
    dtCrowdAgent* ag = system_ ? system_->crowdAgent(*this) : nullptr;
    if (!ag || !hasPath() || link_.valid) return false;
    // Checks the corridor over its full polygon count, so a polygon far ahead that was removed or
    // closed to this agent's filter makes the path stale too.
    return !ag->corridor.isValid(ag->corridor.getPathCount(), system_->mesh().detourQuery(),
                                 system_->crowd()->getFilter(ag->params.queryFilterType));
}

NavPathStatus NavMeshAgent::pathStatus() const {
    const dtCrowdAgent* ag = system_ ? system_->crowdAgent(*this) : nullptr;
    // An agent outside the crowd reads as Invalid, the same as a failed search.
    if (!ag || ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return NavPathStatus::Invalid;
    return ag->partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

std::vector<Vec3> NavMeshAgent::pathCorners() const {
    std::vector<Vec3> out;
    dtCrowdAgent* ag = system_ ? system_->crowdAgent(*this) : nullptr;
    if (!ag || !hasPath()) return out;
    // On a link the way is just its two ends, so steeringTarget, which takes the second corner,
    // gives the far end.
    if (link_.valid) return {link_.startPos, link_.endPos};
    float verts[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    int n = ag->corridor.findCorners(verts, flags, polys, kMaxCorners, system_->mesh().detourQuery(),
                                     system_->crowd()->getFilter(ag->params.queryFilterType));
    // The agent's own point comes first, so the list starts where it stands and the next corner is
    // at index 1.
    out.push_back(toVec(ag->npos));
    for (int i = 0; i < n; ++i) out.push_back(toVec(verts + i * 3));
    // More corners than we asked for: the rest of the way counts as a straight line.
    if (n == kMaxCorners && !(flags[n - 1] & DT_STRAIGHTPATH_END)) out.push_back(toVec(ag->corridor.getTarget()));
    return out;
}

float NavMeshAgent::remainingDistance() const {
    // Tested before hasPath, because a path still being searched can pass that test as well.
    if (pathPending()) return std::numeric_limits<float>::infinity();
    if (!hasPath()) return 0;
    uint64_t frame = world().time().frameCount();
    // Measured at most once a frame per path, since finding the corners costs a corridor query.
    // Corners at 0, 3 and then 4 metres further give 7.
    if (cornersFrame_ != frame) {
        std::vector<Vec3> c = pathCorners();
        float d = 0;
        for (size_t i = 1; i < c.size(); ++i) d += distance(c[i - 1], c[i]);
        remaining_ = d;
        cornersFrame_ = frame;
    }
    return remaining_;
}

Vec3 NavMeshAgent::steeringTarget() const {
    std::vector<Vec3> c = pathCorners();
    return c.size() > 1 ? c[1] : transform().position();
}

// The mesh point is looked up before anything changes, so a failed lookup leaves the agent, its
// path and its transform as they were.
bool NavMeshAgent::warp(Vec3 position) {
    if (!isFinite(position)) {
        logError("nav", str("agent '", gameObject().path(), "': warp to a point that is not finite"));
        return false;
    }
    if (!system_ || !system_->crowd()) {
        logError("nav", str("agent '", gameObject().path(), "': warp without a navigation mesh"));
        return false;
    }
    dtCrowd& crowd = *system_->crowd();
    dtQueryFilter filter;
    system_->mesh().fillFilter(filter, static_cast<uint32_t>(areaMask));
    dtPolyRef ref = 0;
    float nearest[3];
    system_->mesh().detourQuery()->findNearestPoly(&position.x, crowd.getQueryExtents(), &filter, &ref, nearest);
    if (!ref) {
        logError("nav", str("agent '", gameObject().path(), "': no navigation mesh near the warp point (", position.x, ", ",
                            position.y, ", ", position.z, ")"));
        return false;
    }
    // The order matters: the agent leaves the crowd, loses a waiting destination and has its
    // transform moved before it joins again. The transform stands baseOffset above the mesh point.
    system_->leaveCrowd(*this);
    wantsPath_ = false;
    transform().setPosition(Vec3(nearest[0], nearest[1] + baseOffset, nearest[2]));
    return system_->joinCrowd(*this);
}

Vec3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* ag = system_ ? system_->crowdAgent(*this) : nullptr;
    return ag ? toVec(ag->vel) : Vec3(0.f);
}

Vec3 NavMeshAgent::desiredVelocity() const {
    const dtCrowdAgent* ag = system_ ? system_->crowdAgent(*this) : nullptr;
    return ag ? toVec(ag->dvel) : Vec3(0.f);
}

Vec3 NavMeshAgent::pathDirection() const {
    const dtCrowdAgent* ag = system_ ? system_->crowdAgent(*this) : nullptr;
    if (!ag || !hasPath()) return Vec3(0.f);
    auto flat = [](Vec3 d) {
        d.y = 0;
        const float l = glm::length(d);
        // Anything within 5 cm in the plane counts as already reached and gives zero, which also
        // avoids dividing by a zero length.
        return l > 0.05f ? d / l : Vec3(0.f);
    };
    const Vec3 from = toVec(ag->npos);
    if (link_.valid) return flat(link_.endPos - from);
    // Corners too close to give a direction are passed over, so the result does not drop to zero
    // while the agent stands on one with another ahead.
    for (int i = 0; i < ag->ncorners; ++i)
        if (Vec3 d = flat(toVec(&ag->cornerVerts[i * 3]) - from); d != Vec3(0.f)) return d;
    return Vec3(0.f);
}

Vec3 NavMeshAgent::nextPosition() const {
    const dtCrowdAgent* ag = system_ ? system_->crowdAgent(*this) : nullptr;
    // Without a crowd agent the mesh point is worked back from the transform: at height 1.5 with a
    // baseOffset of 0.5 it gives 1.
    return ag ? toVec(ag->npos) : transform().position() - Vec3(0, baseOffset, 0);
}

bool NavMeshAgent::isOnNavMesh() const {
    const dtCrowdAgent* ag = system_ ? system_->crowdAgent(*this) : nullptr;
    return ag && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

void NavMeshAgent::completeOffMeshLink() {
    if (system_) system_->endLink(*this);
}

}  // namespace fl
