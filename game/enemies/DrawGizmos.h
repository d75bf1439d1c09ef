#pragma once
// The zombie's path as debug lines: corner to corner along the agent's path, and straight from the
// agent to the path's end. Lines are kept for development views and tools to draw; the game's
// client shows none.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/handle.h"
#include "engine/nav/nav_agent.h"

struct DebugLine {
    fl::Vec3 from, to;
    fl::Vec4 color;
};

struct DrawGizmos {
    bool drawPathToCurrentTarget = true;
    fl::Vec4 pathGizmoColor{0, 1, 1, 1};
    bool drawLineToCurrentTarget = true;
    fl::Vec4 lineGizmoColor{0, 1, 0, 1};
    // Called after every state step; the lines are worked out when asked for (they cost a path
    // walk, and only tools look at them).
    void DrawAIGizmos(fl::NavMeshAgent* agent) { agent_ = agent; }
    std::vector<DebugLine> lines() const;

private:
    fl::Handle<fl::NavMeshAgent> agent_;
};
