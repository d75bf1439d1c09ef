/*
 * Builds the debug lines afresh from the remembered agent's current path on each call, giving an
 * empty list when there is no agent.
 */
#include "game/enemies/DrawGizmos.h"

#include "engine/core/game_object.h"

using namespace fl;

std::vector<DebugLine> DrawGizmos::lines() const {
    std::vector<DebugLine> lines;
    const NavMeshAgent* agent = agent_.get();
    if (!agent) return lines;
    std::vector<Vec3> corners = agent->pathCorners();
    // Starts at 1 to pair each corner with its predecessor: four corners give three segments.
    if (drawPathToCurrentTarget)
        for (size_t i = 1; i < corners.size(); ++i) lines.push_back({corners[i - 1], corners[i], pathGizmoColor});
    if (drawLineToCurrentTarget && !corners.empty())
        lines.push_back({agent->transform().position(), corners.back(), lineGizmoColor});
    return lines;
}
