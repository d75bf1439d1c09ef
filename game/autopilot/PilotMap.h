#pragma once
// PilotMap: what the autopilot knows of a map, as a player who has played it knows it: the walkable
// ground (the navigation mesh, sampled into points a few metres apart), the ladders, where it has
// looked lately, and from that where to go next, how to get there (walking, up or down a ladder)
// and where to take cover from the enemies it knows of.
//
// Sections: the queries it asks of the world (PilotWorld) · routes · the map (points, ladders,
// looking, exploring, cover).
//
// The world is reached only through PilotWorld, so tests give it a small scene of their own.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace fl {
class World;
}

namespace autopilot {

// ---- The queries it asks of the world ----
class PilotWorld {
public:
    virtual ~PilotWorld() = default;
    // Nothing solid between the two points (walls, props, bodies; not people, triggers or the player).
    virtual bool clearLine(fl::Vec3 from, fl::Vec3 to) const = 0;
    // The walking path's corners from `from` to `to` on the navigation mesh. True when it reaches
    // the goal; false with the corners to the nearest reachable point (or none without a mesh).
    virtual bool walkPath(fl::Vec3 from, fl::Vec3 to, std::vector<fl::Vec3>& corners) const = 0;
    // The nearest point of the mesh within `reach`, or none.
    virtual std::optional<fl::Vec3> onMesh(fl::Vec3 p, float reach) const = 0;
    // How far one can walk on the mesh from `from` toward `to` before an edge (the full distance
    // when nothing stops it).
    virtual float walkable(fl::Vec3 from, fl::Vec3 to) const = 0;
};

// The game's own: physics ray casts against solid geometry and the scene's navigation mesh.
class GamePilotWorld : public PilotWorld {
public:
    explicit GamePilotWorld(fl::World& world) : world_(world) {}
    bool clearLine(fl::Vec3 from, fl::Vec3 to) const override;
    bool walkPath(fl::Vec3 from, fl::Vec3 to, std::vector<fl::Vec3>& corners) const override;
    std::optional<fl::Vec3> onMesh(fl::Vec3 p, float reach) const override;
    float walkable(fl::Vec3 from, fl::Vec3 to) const override;

private:
    fl::World& world_;
};

// ---- Routes ----
struct Ladder {
    fl::Vec3 foot{0.f};    // the ladder's foot against its wall
    fl::Vec3 away{0, 0, 1};  // from the wall toward the climber, flat
    float height = 0;
    fl::Vec3 bottom{0.f};  // where to stand in front of it, on the mesh
    fl::Vec3 top{0.f};     // where one steps off at the top, on the mesh
};

struct RouteLeg {
    enum class Kind { Walk, ClimbUp, ClimbDown };
    Kind kind = Kind::Walk;
    std::vector<fl::Vec3> corners;  // Walk: the path; ClimbUp/ClimbDown: where the climb ends
    int ladder = -1;
};

struct Route {
    std::vector<RouteLeg> legs;
    fl::Vec3 goal{0.f};
    bool reachesGoal = false;  // else it ends as near the goal as the map allows
    float length = 0;          // metres walked and climbed
};

// ---- The map ----
class PilotMap {
public:
    struct Point {
        fl::Vec3 position{0.f};
        float lastSeen = -1e9f;  // game time it was last in clear sight
        float avoidUntil = -1e9f;  // not chosen again before then (a goal it could not reach)
    };

    // Samples the world's navigation mesh into points about `spacing` apart and reads its ladders.
    void build(fl::World& world, float spacing = 4.f);
    // For tests and tools: given points and ladders.
    void build(std::vector<fl::Vec3> points, std::vector<Ladder> ladders);
    bool empty() const { return points_.empty(); }
    const std::vector<Point>& points() const { return points_; }
    const std::vector<Ladder>& ladders() const { return ladders_; }
    // Fills a ladder's bottom and top from the mesh; false when either end is off it.
    static bool placeLadder(const PilotWorld& w, Ladder& l);

    // Looking: checks up to `budget` points a call, in turn, against the view (within `range`, inside
    // `halfAngle` of `yaw`, in clear sight from `eye`) and marks those seen at `now`; points within
    // a few metres count as seen whatever the view.
    void look(const PilotWorld& w, fl::Vec3 eye, float yaw, float halfAngle, float range, float now, int budget);
    void forgetSeen();  // everything counts as unseen again
    void avoid(fl::Vec3 goal, float until);

    // Exploring: a reachable point not seen for `staleAfter` seconds, near `from` and amid unseen
    // ground (a wide unseen stretch outweighs a corner near by), or none when all was seen lately.
    // Points it finds it cannot reach are left out for ten minutes.
    std::optional<fl::Vec3> nextToExplore(const PilotWorld& w, fl::Vec3 from, float now, float staleAfter);

    // The way from `from` to `to`: walking when the mesh joins them, else by one ladder up or down,
    // else as near as the mesh goes.
    Route route(const PilotWorld& w, fl::Vec3 from, fl::Vec3 to) const;

    // Cover: the nearest point within `radius` (by walking) that no threat's eye sees standing
    // (eye height 1.6 m), or if none crouching (0.9 m). `crouch` tells which. None when nothing
    // near hides from every threat.
    std::optional<fl::Vec3> cover(const PilotWorld& w, fl::Vec3 from, const std::vector<fl::Vec3>& threatEyes,
                                  float radius, bool& crouch) const;

    // A place to see `target` from: the nearest point within `radius` (by walking) with a clear
    // line from standing eye height to it. None when no such point is near.
    std::optional<fl::Vec3> vantage(const PilotWorld& w, fl::Vec3 from, fl::Vec3 target, float radius) const;

private:
    std::vector<Point> points_;
    std::vector<Ladder> ladders_;
    mutable size_t cursor_ = 0;
};

}  // namespace autopilot
