#pragma once
// The navigation module in one include: the mesh and its queries, agents, links, obstacles and the
// navigation service.
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_stuck_watch.h"
#include "engine/nav/nav_system.h"
