#include "game/autopilot/PilotBrain.h"

#include <algorithm>
#include <cmath>

using fl::Vec3;

namespace autopilot {
namespace {

float wrap180(float a) {
    a = std::fmod(a + 180.f, 360.f);
    if (a < 0) a += 360.f;
    return a - 180.f;
}

constexpr float kCornerReach = 0.7f;    // metres: a route corner counts as reached
constexpr float kMemorySeconds = 20.f;  // an enemy out of sight longer is searched for no more
constexpr float kEngageRange = 28.f;    // closer than this it fights where it stands

}  // namespace

// ---------------------------------------------------------------------------------------------
// Choices on their own
// ---------------------------------------------------------------------------------------------

const Contact* chooseTarget(const PilotView& view, std::optional<uint64_t> current) {
    const Contact* best = nullptr;
    float bestScore = 1e9f;
    for (const Contact& c : view.contacts) {
        if (current && c.id == *current) return &c;
        const Vec3 to = c.chest - view.self.eye;
        const float turn = std::fabs(wrap180(yawOf(to) - view.self.yaw));
        const float distance = std::max(1.f, glm::length(to));
        const float score = turn + 30.f * std::log2(distance);
        if (score < bestScore) {
            bestScore = score;
            best = &c;
        }
    }
    return best;
}

bool wantsReload(const PilotSelf& self, bool contactsInSight) {
    if (self.reloading || self.clip < 0 || self.reserve <= 0) return false;
    if (self.clip == 0) return true;
    return !contactsInSight && self.clipSize > 0 && self.clip * 2 < self.clipSize;
}

bool onTarget(float yawError, float pitchError, float distance) {
    // A body about 0.45 m wide and a head 0.25 m: half of the narrower, as an angle, with slack.
    const float slack = std::max(0.5f, glm::degrees(std::atan2(0.22f, std::max(distance, 0.5f))));
    return std::fabs(yawError) <= slack && std::fabs(pitchError) <= slack * 1.6f;
}

// ---------------------------------------------------------------------------------------------
// The brain
// ---------------------------------------------------------------------------------------------

PilotBrain::PilotBrain(PilotLimits limits, uint64_t seed) : limits_(limits), random_(seed) {}

void PilotBrain::abandonGoal() {
    // An enemy it was looking for there is given up too.
    if (goal_)
        for (auto it = memory_.begin(); it != memory_.end();)
            it = flatDistance(it->second.feet, *goal_) < 4.f ? memory_.erase(it) : std::next(it);
    dropGoal();
}

void PilotBrain::dropGoal() {
    goal_.reset();
    walk_ = Walk{};
}

float PilotBrain::remainingDistance(Vec3 feet) const {
    if (!goal_) return 0;
    float left = 0;
    Vec3 at = feet;
    const Route& r = walk_.route;
    for (size_t l = walk_.leg; l < r.legs.size(); ++l) {
        const RouteLeg& leg = r.legs[l];
        for (size_t c = l == walk_.leg ? walk_.corner : 0; c < leg.corners.size(); ++c) {
            left += glm::length(leg.corners[c] - at);
            at = leg.corners[c];
        }
    }
    return r.legs.empty() ? glm::length(*goal_ - feet) : left;
}

void PilotBrain::remember(const PilotView& view) {
    for (auto& [id, m] : memory_) m.visible = false;
    for (const Contact& c : view.contacts) {
        auto [it, fresh] = memory_.try_emplace(c.id);
        Memory& m = it->second;
        if (fresh || view.time - m.lastSeen > 0.5f) m.firstSeen = view.time;
        m.feet = c.feet;
        m.chest = c.chest;
        m.lastSeen = view.time;
        m.visible = true;
    }
    for (auto it = memory_.begin(); it != memory_.end();)
        it = view.time - it->second.lastSeen > kMemorySeconds ? memory_.erase(it) : std::next(it);
}

void PilotBrain::setGoal(const PilotWorld& world, const PilotMap& map, Vec3 p, float now, const char* why) {
    goalWhy_ = why;
    if (goal_ && glm::length(*goal_ - p) < 1.5f && !walk_.route.legs.empty()) return;
    goal_ = p;
    walk_ = Walk{};
    walk_.route = map.route(world, lastFeet_, p);
    walk_.legStarted = now;
}

void PilotBrain::turnToward(const PilotView& view, float yaw, float pitch, PilotCommand& cmd) {
    const float most = limits_.turnSpeed * view.dt;
    const float dy = wrap180(yaw - view.self.yaw), dp = pitch - view.self.pitch;
    // A person eases into the point: a share of the way each frame, never faster than the limit.
    const float ease = std::clamp(view.dt * 12.f, 0.f, 1.f);
    cmd.turnYaw = std::clamp(dy * std::max(ease, 0.35f), -most, most);
    cmd.turnPitch = std::clamp(dp * std::max(ease, 0.35f), -most, most);
}

void PilotBrain::moveAlong(const PilotView& view, Vec3 direction, PilotCommand& cmd) {
    direction = flat(direction);
    if (glm::length(direction) < 1e-3f) return;
    direction = glm::normalize(direction);
    const Vec3 facing = directionOf(view.self.yaw, 0);
    const Vec3 right(facing.z, 0, -facing.x);
    cmd.forward = std::clamp(glm::dot(direction, facing) * 1.5f, -1.f, 1.f);
    cmd.strafe = std::clamp(glm::dot(direction, right) * 1.5f, -1.f, 1.f);
}

Vec3 PilotBrain::steer(const PilotView& view, PilotCommand& cmd) {
    const PilotSelf& s = view.self;
    Route& r = walk_.route;
    while (walk_.leg < r.legs.size()) {
        RouteLeg& leg = r.legs[walk_.leg];
        if (leg.kind == RouteLeg::Kind::Walk) {
            while (walk_.corner < leg.corners.size() && flatDistance(s.feet, leg.corners[walk_.corner]) < kCornerReach &&
                   std::fabs(s.feet.y - leg.corners[walk_.corner].y) < 1.8f)
                ++walk_.corner;
            if (walk_.corner < leg.corners.size()) {
                const Vec3 next = leg.corners[walk_.corner];
                // A corner high above and close by is the top of a ladder the path climbs: against
                // it, jump onto it, then hold forward up it.
                if (next.y - s.feet.y > 1.8f && flatDistance(s.feet, next) < 2.5f) {
                    if (!s.climbing && s.grounded && !walk_.jumped) {
                        cmd.jump = true;
                        walk_.jumped = true;
                        walk_.legStarted = view.time;
                    } else if (s.grounded && view.time - walk_.legStarted > 1.5f) {
                        walk_.jumped = false;
                    }
                    if (s.climbing) {
                        cmd.forward = 1;
                        return Vec3(0.f);
                    }
                }
                return next - s.feet;
            }
        } else if (leg.ladder >= 0) {
            const Vec3 end = leg.corners.front();
            const bool up = leg.kind == RouteLeg::Kind::ClimbUp;
            const bool arrived = up ? s.feet.y > end.y - 0.4f && s.grounded : s.feet.y < end.y + 0.4f && s.grounded;
            if (!arrived || (up && flatDistance(s.feet, end) > kCornerReach)) {
                if (up) {
                    // Up: against the ladder, jump onto it, then hold forward until over the top.
                    if (s.feet.y > end.y - 0.4f) return end - s.feet;
                    cmd.forward = 1;
                    if (!s.climbing && s.grounded && view.time - walk_.legStarted > 0.4f && !walk_.jumped) {
                        cmd.jump = true;
                        walk_.jumped = true;
                    }
                    if (s.grounded && view.time - walk_.legStarted > 2.f) walk_.jumped = false, walk_.legStarted = view.time;
                    return Vec3(0.f);
                }
                // Down: step off the top onto it, then hold back down to the ground.
                if (s.climbing) {
                    cmd.forward = -1;
                    return Vec3(0.f);
                }
                return end - s.feet;
            }
        }
        ++walk_.leg;
        walk_.corner = 0;
        walk_.jumped = false;
        walk_.legStarted = view.time;
    }
    return Vec3(0.f);
}

PilotCommand PilotBrain::think(const PilotView& view, const PilotWorld& world, PilotMap& map) {
    PilotCommand cmd;
    const PilotSelf& s = view.self;
    if (!s.alive || view.matchOver) {
        activity_ = "done";
        return cmd;
    }
    remember(view);
    const float now = view.time;
    // The progress it makes on its feet: a body that should walk but stays put jumps and sidesteps.
    if (glm::length(flat(s.feet - lastFeet_)) > 0.5f * view.dt) stillFor_ = 0;
    lastFeet_ = s.feet;
    if (lastHealth_ >= 0 && s.health < lastHealth_ - 0.5f) hurtAt_ = now;
    lastHealth_ = s.health;
    map.look(world, s.eye, s.yaw, 50.f, view.sightRange, now, 48);

    // ---- whom to fight ----
    const Contact* target = chooseTarget(view, target_);
    if (target && (!target_ || *target_ != target->id)) {
        target_ = target->id;
        aimHead_ = s.clip >= 0 && random_.value() < limits_.headShotShare;
    }
    if (!target) target_.reset();

    // ---- where to go ----
    const bool hurt = s.health < s.maxHealth * limits_.coverHealth;
    bool wantsCover = target && (s.reloading || (s.clip == 0 && s.reserve > 0)) && limits_.coverHealth > 0;
    if (view.objective) {
        const Objective& o = *view.objective;
        const Vec3 inside = o.center - Vec3(0, o.halfSize.y, 0);
        const bool in = std::fabs(s.feet.x - o.center.x) < o.halfSize.x * 0.8f &&
                        std::fabs(s.feet.z - o.center.z) < o.halfSize.z * 0.8f;
        // Standing in the zone wins: it goes there whatever it fights, and stays.
        if (in) {
            dropGoal();
            activity_ = "objective";
        } else {
            setGoal(world, map, world.onMesh(inside, 3.f).value_or(inside), now, "objective");
            activity_ = "objective";
        }
        wantsCover = false;
    } else if (!view.healthItems.empty() && s.health < s.maxHealth * 0.7f && (!target || hurt)) {
        Vec3 nearest = view.healthItems.front();
        for (const Vec3& h : view.healthItems)
            if (glm::length(h - s.feet) < glm::length(nearest - s.feet)) nearest = h;
        setGoal(world, map, nearest, now, "pickup");
        activity_ = "pickup";
    } else if (wantsCover || (hurt && target)) {
        if (!goal_ || std::string_view(goalWhy_) != "cover") {
            std::vector<Vec3> eyes;
            for (const Contact& c : view.contacts) eyes.push_back(c.head);
            bool crouch = false;
            if (auto p = map.cover(world, s.feet, eyes, 12.f, crouch)) {
                setGoal(world, map, *p, now, "cover");
                wantCrouch_ = crouch;
            }
        }
        activity_ = "cover";
    } else if (target) {
        const float d = flatDistance(s.feet, target->feet);
        if (d > kEngageRange) setGoal(world, map, target->feet, now, "fight");
        else if (goal_ && std::string_view(goalWhy_) != "cover") dropGoal();
        activity_ = "fight";
    } else {
        // Out of sight: the last place an enemy was seen, else where the last hit came from, else explore.
        const Memory* recent = nullptr;
        for (const auto& [id, m] : memory_)
            if (!recent || m.lastSeen > recent->lastSeen) recent = &m;
        if (recent) {
            if (flatDistance(s.feet, recent->feet) < 2.f) {
                memory_.clear();
            } else if (!goal_ || std::string_view(goalWhy_) != "search") {
                // Where it was seen, or if that cannot be walked to (a roof with no stairs), a place to see it from.
                std::vector<Vec3> corners;
                const Vec3 there = world.onMesh(recent->feet, 2.f).value_or(recent->feet);
                if (world.walkPath(s.feet, there, corners) || map.route(world, s.feet, there).reachesGoal)
                    setGoal(world, map, there, now, "search");
                else if (auto p = map.vantage(world, s.feet, recent->chest, 30.f))
                    setGoal(world, map, *p, now, "search");
                else
                    memory_.clear();
            }
            activity_ = "search";
        } else if (now - hurtAt_ < 3.f && s.hurtFromYaw) {
            activity_ = "search";
        } else {
            if (!goal_ || std::string_view(goalWhy_) != "explore" || walk_.leg >= walk_.route.legs.size()) {
                if (now >= nextExplore_) {
                    nextExplore_ = now + 0.5f;
                    if (auto p = map.nextToExplore(world, s.feet, now, 40.f)) setGoal(world, map, *p, now, "explore");
                    else map.forgetSeen();
                }
            }
            activity_ = "explore";
        }
    }
    if (std::string_view(goalWhy_) != "cover" || !goal_) wantCrouch_ = false;

    // ---- moving ----
    const Vec3 walkDir = goal_ ? steer(view, cmd) : Vec3(0.f);
    if (goal_ && walk_.leg >= walk_.route.legs.size()) {
        // Arrived (or as near as the route goes): a searched place that shows nobody is given up.
        if (std::string_view(goalWhy_) == "explore") map.avoid(*goal_, now + 30.f);
        if (std::string_view(goalWhy_) == "search" && !target) abandonGoal();
        goal_.reset();
    }
    if (glm::length(walkDir) > 1e-3f) {
        moveAlong(view, walkDir, cmd);
        stillFor_ += view.dt;
        cmd.sprint = !target && !s.crouching && s.health > s.maxHealth * 0.3f;
    }
    if (stillFor_ > 1.5f) {
        cmd.jump = true;
        cmd.strafe = strafeSign_;
        if (stillFor_ > 3.f) {
            strafeSign_ = -strafeSign_;
            stillFor_ = 0;
        }
    }
    if (s.crouching != wantCrouch_ && s.grounded && !s.climbing && random_.value() < 0.2f) cmd.crouch = true;

    // ---- looking and shooting ----
    float wantYaw = s.yaw, wantPitch = 0;
    if (target) {
        const Vec3 point = aimHead_ && target->headVisible ? target->head : target->chest;
        const Vec3 to = point - s.eye;
        const float distance = glm::length(to);
        // The aim's error wanders to a new offset a few times a second.
        if (now >= nextWander_) {
            nextWander_ = now + random_.range(0.15f, 0.4f);
            wanderGoal_ = random_.insideUnitCircle() * limits_.aimError;
        }
        wander_ += (wanderGoal_ - wander_) * std::clamp(view.dt * 6.f, 0.f, 1.f);
        wantYaw = yawOf(to) + wander_.x * (1.f + flick_);
        wantPitch = pitchOf(to) + wander_.y * (1.f + flick_);
        const Memory& m = memory_[target->id];
        const bool reacted = now - m.firstSeen >= limits_.reactionTime;
        const float yawError = wrap180(yawOf(to) - s.yaw), pitchError = pitchOf(to) - s.pitch;
        // Down the sights past arm's length: the shots go where the sights are, not anywhere round them.
        cmd.aim = distance > 5.f && !s.reloading && !s.climbing && std::fabs(yawError) < 30.f;
        if (reacted && s.clip != 0 && !s.reloading && !s.climbing && onTarget(yawError, pitchError, distance)) {
            cmd.fire = true;
            // A trigger held without the clip going down is a single-shot weapon: let go and pull again.
            if (fireHeld_ && s.clip == lastClip_) clipStill_ += view.dt;
            else clipStill_ = 0;
            if (clipStill_ > 0.12f) {
                cmd.fire = false;
                clipStill_ = 0;
            }
        }
        // Sideways steps while fighting in the open.
        if (!goal_ && limits_.strafe > 0) {
            if (now >= nextStrafeFlip_) {
                nextStrafeFlip_ = now + random_.range(0.6f, 1.6f);
                strafeSign_ = random_.value() < 0.5f ? -1.f : 1.f;
            }
            cmd.strafe = strafeSign_ * limits_.strafe * 0.6f;
        }
    } else if (s.hurtFromYaw && now - hurtAt_ < 3.f) {
        wantYaw = *s.hurtFromYaw;
    } else if (glm::length(walkDir) > 1e-3f) {
        wantYaw = yawOf(walkDir);
        wantPitch = 0;
    } else if (const Memory* m = memory_.empty() ? nullptr : &memory_.begin()->second) {
        wantYaw = yawOf(m->chest - s.eye);
    }
    if (s.climbing) wantPitch = 0;
    turnToward(view, wantYaw, wantPitch, cmd);
    // A big turn throws the aim off for a moment.
    if (haveYaw_) flick_ = std::max(0.f, flick_ - view.dt * 3.f) + std::fabs(wrap180(s.yaw - lastYaw_)) / 100.f * limits_.flickError / std::max(limits_.aimError, 0.1f);
    flick_ = std::min(flick_, 4.f);
    lastYaw_ = s.yaw;
    haveYaw_ = true;
    fireHeld_ = cmd.fire;
    lastClip_ = s.clip;

    // ---- reloading ----
    if (now >= nextReload_ && wantsReload(s, target != nullptr)) {
        cmd.reload = true;
        cmd.fire = false;
        nextReload_ = now + 0.5f;
    }

    // ---- grenades: at an enemy just out of sight, at throwing distance ----
    if (!target && s.grenades > 0 && now >= nextGrenade_ && limits_.grenadeUse > 0 && !s.climbing) {
        for (const auto& [id, m] : memory_) {
            const float d = flatDistance(s.feet, m.feet);
            if (now - m.lastSeen < 4.f && now - m.lastSeen > 0.8f && d > 8.f && d < 22.f &&
                std::fabs(wrap180(yawOf(m.chest - s.eye) - s.yaw)) < 10.f && random_.value() < limits_.grenadeUse * 0.05f) {
                cmd.grenade = true;
                nextGrenade_ = now + 10.f;
                break;
            }
        }
    }
    return cmd;
}

}  // namespace autopilot
