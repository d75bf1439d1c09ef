/*
 * Compares each moving agent's remaining distance with the least recorded for it and reports once
 * when that record stands too long, rebuilding the table on every look.
 */
#include "engine/nav/nav_stuck_watch.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"

namespace fl {

void NavStuckWatch::afterUpdate(World& world) {
    const float now = world.time().time();
    if (now < nextLook_) return;
    nextLook_ = now + 0.5f;
    std::unordered_map<uint64_t, Watch> next;
    for (const NavMeshAgent* a : world.findObjectsOfType<NavMeshAgent>()) {
        if (!a->enabled() || a->isStopped || !a->hasPath() || a->pathPending()) continue;
        const float left = a->remainingDistance();
        if (!std::isfinite(left) || left <= a->stoppingDistance + 0.5f) continue;
        const EntityId id = a->gameObject().id();
        // Ids that share an index but differ in generation get separate watches.
        const uint64_t key = (static_cast<uint64_t>(id.generation) << 32) | id.index;
        Watch w;
        if (auto it = watched_.find(key); it != watched_.end()) w = it->second;
        else w = Watch{left, now, false};
        // Measured against the record, not the last look, so slow progress adds up: from 20, 19.5
        // changes nothing, while 18.9 restarts the clock and allows another report.
        if (left < w.best - 1.f) {
            w.best = left;
            w.since = now;
            w.reported = false;
        } else if (!w.reported && now - w.since >= kStuckSeconds) {
            w.reported = true;
            const Vec3 p = a->transform().position();
            reports_.push_back({a->gameObject().name, p, now});
            logWarning("nav", str("agent '", a->gameObject().name, "' made no progress for ", kStuckSeconds, " s at (", p.x,
                                  ", ", p.y, ", ", p.z, ") in scene '", world.activeScene().name, "'"));
        }
        // Agents skipped above never reach this line, so the swap below drops their clock and
        // report flag.
        next.emplace(key, w);
    }
    watched_ = std::move(next);
}

}  // namespace fl
