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
constexpr float kToughRange = 18.f;     // an enemy that takes clip after clip is not closed in on nearer
constexpr float kExposedItem = 12.f;    // metres from an enemy about within which a pick-up is left
constexpr uint64_t kHeardId = 1ull << 63;  // memories of shots heard, apart from enemies seen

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

int ClipLearner::learn(int weaponInHand, int clip) {
    if (weaponInHand >= 0 && weaponInHand != weapon) size = 0, weapon = weaponInHand;
    size = clip < 0 ? 0 : std::max(size, clip);
    return size;
}

void rememberItems(std::vector<KnownItem>& known, const std::vector<Vec3>& inSight, Vec3 eye, float now,
                   const PilotWorld& world) {
    auto near = [](Vec3 a, Vec3 b) { return glm::length(a - b) < 1.f; };
    for (auto it = known.begin(); it != known.end();) {
        const bool seen = std::any_of(inSight.begin(), inSight.end(), [&](Vec3 p) { return near(p, it->position); });
        if (seen) {
            it->seen = now;
            ++it;
            continue;
        }
        // Not among what it sees: gone if it should be in plain view, or underfoot.
        const float d = flatDistance(eye, it->position);
        const bool gone = d < 1.5f || (d < 20.f && world.clearLine(eye, it->position + Vec3(0, 0.3f, 0)));
        it = gone || now - it->seen > 300.f ? known.erase(it) : std::next(it);
    }
    for (Vec3 p : inSight)
        if (std::none_of(known.begin(), known.end(), [&](const KnownItem& k) { return near(k.position, p); }))
            known.push_back({p, now});
}

std::optional<Vec3> nearestItem(const std::vector<KnownItem>& known, Vec3 from, float radius,
                                const std::vector<KnownItem>& passedOver, float now) {
    std::optional<Vec3> best;
    float bestD = radius;
    for (const KnownItem& k : known) {
        const bool passed = std::any_of(passedOver.begin(), passedOver.end(), [&](const KnownItem& g) {
            return now < g.seen && flatDistance(g.position, k.position) < 1.5f;
        });
        if (const float d = glm::length(k.position - from); d < bestD && !passed) bestD = d, best = k.position;
    }
    return best;
}

Vec3 stepRound(Vec3 feet, Vec3 direction, const std::vector<KnownItem>& items, const PilotWorld& world) {
    const Vec3 d = flat(direction);
    const float length = glm::length(d);
    if (length < 1e-3f) return direction;
    const Vec3 along = d / length;
    const Vec3 right(along.z, 0, -along.x);
    Vec3 push(0.f);
    for (const KnownItem& k : items) {
        if (std::fabs(k.position.y - feet.y) > 2.f) continue;
        const Vec3 to = flat(k.position - feet);
        const float ahead = glm::dot(to, along), aside = glm::dot(to, right);
        if (ahead < -0.3f || ahead > 2.5f || std::fabs(aside) >= kItemClearance) continue;
        // Away from the side it lies on (dead ahead: to the right), unless the ground ends there.
        float sign = aside > 0.f ? -1.f : 1.f;
        if (world.walkable(feet, feet + right * sign) < 0.9f) sign = -sign;
        push += right * (sign * 2.f * (kItemClearance - std::fabs(aside)) / kItemClearance);
    }
    if (glm::length(push) < 1e-4f) return direction;
    return glm::normalize(along + push) * length;
}

std::optional<float> lobPitch(float distance, float rise) {
    constexpr float g = 9.81f, v = kThrowSpeed;
    // Where a throw at elevation a comes to rest: its flight down to the target's height, then the
    // roll, which grows with the speed along the ground it lands with.
    auto rest = [&](float a) {
        const float up = v * std::sin(a), along = v * std::cos(a);
        const float under = up * up - 2.f * g * rise;
        if (under < 0) return -1.f;  // never that high
        const float t = (up + std::sqrt(under)) / g;
        return along * t + kThrowRoll * along;
    };
    // The lowest arc that reaches: the rest distance grows with the elevation up to about 45 degrees.
    for (float deg = -30.f; deg <= 45.f; deg += 1.f)
        if (rest(glm::radians(deg)) >= distance) return std::clamp(deg - kThrowLift, -60.f, 60.f);
    return std::nullopt;
}

bool onTarget(float yawError, float pitchError, float distance) {
    // A body about 0.45 m wide and a head 0.25 m: half of the narrower, as an angle, with slack.
    const float slack = std::max(0.5f, glm::degrees(std::atan2(0.22f, std::max(distance, 0.5f))));
    return std::fabs(yawError) <= slack && std::fabs(pitchError) <= slack * 1.6f;
}

bool cornerPassed(const PilotWorld& world, Vec3 feet, const std::vector<Vec3>& corners, size_t i) {
    const Vec3 corner = corners[i];
    const float d = flatDistance(feet, corner);
    if (d >= kCornerReach || std::fabs(feet.y - corner.y) >= 1.8f) return false;
    // On level ground the corner is cut unless something solid stands on the way straight on to the
    // next one (the turn round a rail's end on a narrow gallery, cut short, walks into the rail and is
    // pushed off the gallery's open edge). Up or down a stair or a ramp it is cut only when the way
    // straight on stays on the ground: a stair's top corner cut short walks off its side.
    if (i + 1 >= corners.size()) return true;
    const Vec3 following = corners[i + 1];
    if (d < 0.3f) return true;
    if (std::fabs(corner.y - feet.y) < 0.3f && std::fabs(following.y - corner.y) < 0.3f) {
        const Vec3 knee(0, 0.4f, 0);
        const Vec3 on = flat(following - feet);
        const float ahead = std::min(glm::length(on), 1.5f);
        return ahead < 1e-3f || world.clearLine(feet + knee, feet + knee + on * (ahead / glm::length(on)));
    }
    const float want = std::min(flatDistance(feet, following), 2.5f);
    return world.walkable(feet, feet + flat(following - feet) * (want / std::max(flatDistance(feet, following), 1e-3f))) >=
           want - 0.25f;
}

// ---------------------------------------------------------------------------------------------
// The brain
// ---------------------------------------------------------------------------------------------

PilotBrain::PilotBrain(PilotLimits limits, uint64_t seed) : limits_(limits), random_(seed) {}

bool PilotBrain::givenUp(Vec3 p, float now) const {
    return std::any_of(givenUp_.begin(), givenUp_.end(),
                       [&](const KnownItem& g) { return now < g.seen && flatDistance(g.position, p) < 3.f; });
}

void PilotBrain::passOver(Vec3 p, float until) {
    std::erase_if(givenUp_, [&](const KnownItem& g) { return g.seen < lastNow_; });
    givenUp_.push_back({p, until});
}

void PilotBrain::abandonGoal() {
    // A place given up is not gone to again for a minute (its fights are fought from afar), and
    // an enemy it was looking for there is given up too.
    if (goal_) passOver(*goal_, lastNow_ + 60.f);
    if (goal_ && std::string_view(goalWhy_) == "hold") holdFailedUntil_ = lastNow_ + 60.f;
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
    // A shot heard from out of sight is a place an enemy was, a moment ago: remembered like one
    // seen there (unless one it can see stands there now).
    for (const Vec3& shot : view.gunfire) {
        const bool seen = std::any_of(view.contacts.begin(), view.contacts.end(),
                                      [&](const Contact& c) { return flatDistance(c.feet, shot) < 3.f; });
        if (seen) continue;
        const uint64_t id = kHeardId | (static_cast<uint64_t>(std::lround(shot.x / 4.f) & 0xffff) << 16) |
                            (static_cast<uint64_t>(std::lround(shot.z / 4.f)) & 0xffff);
        auto [it, fresh] = memory_.try_emplace(id);
        if (fresh) it->second.firstSeen = view.time;
        it->second.feet = shot;
        it->second.chest = shot + Vec3(0, 1.3f, 0);
        it->second.lastSeen = view.time;
    }
    for (auto it = memory_.begin(); it != memory_.end();)
        it = view.time - it->second.lastSeen > kMemorySeconds ? memory_.erase(it) : std::next(it);
}

void PilotBrain::setGoal(const PilotWorld& world, const PilotMap& map, Vec3 p, float now, const char* why) {
    goalWhy_ = why;
    if (goal_ && glm::length(*goal_ - p) < 1.5f && !walk_.route.legs.empty()) return;
    if (!goal_ || glm::length(*goal_ - p) >= 2.f) goalSince_ = now;
    goal_ = p;
    walk_ = Walk{};
    walk_.route = map.route(world, lastFeet_, p);
    walk_.legStarted = walk_.planned = now;
    if (goalSince_ == now) goalBudget_ = 20.f + walk_.route.length / 2.5f;
}

void PilotBrain::replan(const PilotWorld& world, const PilotMap& map, float now) {
    // Off its route (knocked off a ledge, pushed aside): the way from where it stands now. Not on
    // a ladder, whose climb the route is part of.
    if (!goal_ || now - walk_.planned < 2.f || walk_.leg >= walk_.route.legs.size() ||
        walk_.route.legs[walk_.leg].kind != RouteLeg::Kind::Walk || !lastGrounded_)
        return;
    const Vec3 goal = *goal_;
    const char* why = goalWhy_;
    const float since = goalSince_, budget = goalBudget_;
    dropGoal();
    setGoal(world, map, goal, now, why);
    goalSince_ = since, goalBudget_ = budget;  // the same goal, still as long in the chasing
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

const Ladder* PilotBrain::ladderOf(const RouteLeg& leg) const {
    if (!ladders_ || leg.ladder < 0 || leg.ladder >= static_cast<int>(ladders_->size())) return nullptr;
    return &(*ladders_)[static_cast<size_t>(leg.ladder)];
}

Vec3 PilotBrain::steer(const PilotView& view, const PilotWorld& world, PilotCommand& cmd) {
    const PilotSelf& s = view.self;
    Route& r = walk_.route;
    while (walk_.leg < r.legs.size()) {
        RouteLeg& leg = r.legs[walk_.leg];
        if (leg.kind == RouteLeg::Kind::Walk) {
            while (walk_.corner < leg.corners.size() && cornerPassed(world, s.feet, leg.corners, walk_.corner)) ++walk_.corner;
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
                // On a ladder with the way going down: down the ladder to the ground.
                if (s.climbing && next.y < s.feet.y - 0.5f) {
                    cmd.forward = -1;
                    return Vec3(0.f);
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
                    if (const Ladder* l = ladderOf(leg)) {
                        faceYaw_ = yawOf(-l->away);
                        // On the ground short of the rungs: walk into them first, facing them.
                        if (!s.climbing && flatDistance(s.feet, l->foot) > 0.6f) {
                            if (s.grounded && view.time - walk_.legStarted > 2.f) walk_.jumped = false, walk_.legStarted = view.time;
                            if (flatDistance(s.feet, l->foot) < 1.2f && s.grounded && !walk_.jumped &&
                                view.time - walk_.legStarted > 0.4f) {
                                cmd.jump = true;
                                walk_.jumped = true;
                            }
                            return l->foot - s.feet;
                        }
                    }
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

bool PilotBrain::startThrow(const PilotView& view, Vec3 at) {
    const auto pitch = lobPitch(flatDistance(view.self.eye, at), at.y - view.self.eye.y);
    if (!pitch) return false;
    throwYaw_ = yawOf(at - view.self.eye);
    throwPitch_ = *pitch;
    throwUntil_ = view.time + kThrowHold;
    return true;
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
    lastNow_ = now;
    // The progress it makes on its feet: a body that should walk but stays put jumps and sidesteps.
    // (Measured from where it last got going: a body pressed against a van jitters on the spot.)
    if (glm::length(flat(s.feet - stillAnchor_)) > 1.2f) stillFor_ = 0, stillAnchor_ = s.feet;
    lastFeet_ = s.feet;
    if (lastHealth_ >= 0 && s.health < lastHealth_ - 0.5f) hurtAt_ = now;
    lastHealth_ = s.health;
    map.look(world, s.eye, s.yaw, 50.f, view.sightRange, now, 48);
    rememberItems(weaponsSeen_, view.weaponItems, s.eye, now, world);
    rememberItems(healthSeen_, view.healthItems, s.eye, now, world);
    rememberItems(grenadesSeen_, view.grenadeItems, s.eye, now, world);
    rememberItems(ammoSeen_, view.ammoBoxes, s.eye, now, world);
    // A zombie level's ammunition box stands by where the player holds out: the first one seen.
    if (view.mode == PilotMode::Zombie && !holdAt_ && !view.ammoBoxes.empty())
        holdAt_ = world.onMesh(view.ammoBoxes.front(), 2.f).value_or(view.ammoBoxes.front());

    // ---- whom to fight ----
    const Contact* target = chooseTarget(view, target_);
    if (target && (!target_ || *target_ != target->id)) {
        target_ = target->id;
        roundsAtTarget_ = 0;
        aimHead_ = s.clip >= 0 && random_.value() < limits_.headShotShare;
    }
    if (!target) target_.reset();
    else lastContactAt_ = now;

    // ---- where to go ----
    const bool hurt = s.health < s.maxHealth * limits_.coverHealth;
    // Out of rounds altogether, or nearly: it looks for more (a fallen soldier's weapon, an
    // ammunition box) before it stands with an empty gun.
    const bool dry = s.clip == 0 && s.reserve == 0;
    const bool low = s.clip >= 0 && s.reserve == 0 && s.clipSize > 0 && s.clip * 3 < s.clipSize;
    // Under three clips in all: a weapon lying near by (full of its own rounds) is worth the swap.
    const bool runningShort = s.clip >= 0 && s.clipSize > 0 && s.clip + s.reserve < 3 * s.clipSize;
    std::optional<Vec3> rearm;
    if (dry || ((low || runningShort) && !target)) {
        rearm = nearestItem(ammoSeen_, s.feet, 80.f, givenUp_, now);
        if (!rearm) rearm = nearestItem(weaponsSeen_, s.feet, dry ? 80.f : 30.f, givenUp_, now);
    } else if (s.clip >= 0 && s.clipSize > 0 && s.reserve < s.clipSize && (!target || flatDistance(s.feet, target->feet) > 10.f)) {
        // Down to its last clip or so, with an ammunition box it knows of near by and nobody close,
        // it refills there before it runs dry among them.
        rearm = nearestItem(ammoSeen_, s.feet, 40.f, givenUp_, now);
    }
    // An enemy seen a moment ago still counts: one out of sight for a frame behind the cover it
    // went to is not gone.
    bool threat = target != nullptr;
    for (const auto& [id, m] : memory_) threat = threat || now - m.lastSeen < 1.5f;
    // In cover it holds its moment whether or not the enemy shows; held long enough (and loaded),
    // it looks out and fights a few seconds, then hides again.
    if (coverPoint_ && coverArrived_ >= 0) {
        if (now < coverHoldUntil_ || s.reloading) threat = true;
        else peekUntil_ = now + random_.range(2.5f, 4.f), coverArrived_ = -1;
    }
    const bool peeking = now < peekUntil_;
    const float targetDistance = target ? flatDistance(s.feet, target->feet) : 1e9f;
    // Dry with an enemy close by, it goes in with the butt or the fists; farther off, it hides.
    const bool strikes = dry && !rearm && targetDistance < 6.f;
    bool wantsCover = threat && (s.reloading || (s.clip == 0 && s.reserve > 0) || (dry && !rearm && !strikes)) &&
                      limits_.coverHealth > 0;
    std::optional<Vec3> healthNear = nearestItem(healthSeen_, s.feet, hurt ? 60.f : 30.f, givenUp_, now);
    // Health lying by an enemy who is about is no pick-up: the walk there is into his fire.
    if (healthNear)
        for (const auto& [id, m] : memory_)
            if (now - m.lastSeen < 3.f && flatDistance(m.feet, *healthNear) < kExposedItem) {
                healthNear.reset();
                break;
            }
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
    } else if (rearm && targetDistance > 3.f) {
        setGoal(world, map, world.onMesh(*rearm, 2.f).value_or(*rearm), now, "rearm");
        activity_ = "rearm";
    } else if (healthNear && s.health < s.maxHealth * 0.7f && (!target || hurt)) {
        setGoal(world, map, world.onMesh(*healthNear, 2.f).value_or(*healthNear), now, "pickup");
        activity_ = "pickup";
    } else if ((wantsCover || (hurt && threat && !peeking)) && now >= coverFailedUntil_) {
        if (coverPoint_) {
            const bool there = flatDistance(s.feet, *coverPoint_) < 1.5f;
            if (there && coverArrived_ < 0) {
                coverArrived_ = now;
                coverHoldUntil_ = now + random_.range(1.2f, 2.5f);
            }
            // Arrived and still hit: that cover does not hide it from whoever shoots; it fights a
            // while. So does one that takes too long to reach.
            if ((there && now - hurtAt_ < 1.f && now - coverArrived_ > 0.3f) || (!there && now - coverSince_ > 4.f)) {
                coverFailedUntil_ = now + 6.f;
                coverPoint_.reset();
                coverArrived_ = -1;
            }
        }
        if (!goal_ || std::string_view(goalWhy_) != "cover") {
            std::vector<Vec3> eyes;
            for (const Contact& c : view.contacts) eyes.push_back(c.head);
            if (eyes.empty())
                for (const auto& [id, m] : memory_)
                    if (now - m.lastSeen < 3.f) eyes.push_back(m.chest + Vec3(0, 0.4f, 0));
            bool crouch = false;
            if (auto p = map.cover(world, s.feet, eyes, 12.f, crouch)) {
                if (!coverPoint_) coverSince_ = now;
                coverPoint_ = p;
                setGoal(world, map, *p, now, "cover");
                wantCrouch_ = crouch;
            }
        }
        activity_ = "cover";
    } else if (target) {
        const float d = targetDistance;
        // Far away, or still standing after a clip or two (the shots meet a rail or an edge it
        // cannot tell from here, or it is a tough one: then not into arm's reach, where every shot
        // of his lands), or nothing left but a strike: it closes in.
        // A place it gave up going to is fought from where it stands.
        if ((d > kEngageRange || (roundsAtTarget_ > 40 && d > kToughRange) || (strikes && d > 1.6f)) && !givenUp(target->feet, now))
            setGoal(world, map, target->feet, now, "fight");
        else if (goal_) dropGoal();  // it fights where it stands (cover it no longer wants included)
        activity_ = "fight";
    } else {
        // Out of sight: the last place an enemy was seen, else where the last hit came from, else explore.
        const Memory* recent = nullptr;
        for (const auto& [id, m] : memory_)
            if (!recent || m.lastSeen > recent->lastSeen) recent = &m;
        // Zombies come to the living, but ones that have not come for a while (held up behind a
        // fence, wandering far off) are gone after.
        const bool waitForZombies = view.mode == PilotMode::Zombie && now - lastContactAt_ < 30.f;
        // It holds out by the level's ammunition box and goes after the dead only so far from it,
        // unless none has come for a minute (then they are held up somewhere it must fetch them from)
        // or it could not get back there lately (held up on the way, it is not sent the same way again).
        const bool leashed = view.mode == PilotMode::Zombie && holdAt_ && now - lastContactAt_ < 60.f && now >= holdFailedUntil_;
        auto offLeash = [&](Vec3 p) { return leashed && flatDistance(p, *holdAt_) > kHoldRadius; };
        auto holdOut = [&] {
            if (flatDistance(s.feet, *holdAt_) > 4.f) {
                if (!goal_ || std::string_view(goalWhy_) != "hold") setGoal(world, map, *holdAt_, now, "hold");
                activity_ = "hold";
            } else {
                dropGoal();
                activity_ = "watch";
            }
        };
        if (recent && waitForZombies) {
            dropGoal();
            activity_ = "watch";  // zombies come to it: it keeps its ground and faces where they were
        } else if (recent && offLeash(recent->feet)) {
            holdOut();
        } else if (recent) {
            if (flatDistance(s.feet, recent->feet) < 2.f) {
                memory_.clear();
            } else if (!goal_ || (std::string_view(goalWhy_) != "search" && std::string_view(goalWhy_) != "vantage")) {
                // Where it was seen, or if that cannot be walked to (a roof with no stairs), a place to see it from.
                std::vector<Vec3> corners;
                const Vec3 there = world.onMesh(recent->feet, 2.f).value_or(recent->feet);
                if (!givenUp(there, now) &&
                    (world.walkPath(s.feet, there, corners) || map.route(world, s.feet, there).reachesGoal))
                    setGoal(world, map, there, now, "search");
                else if (auto p = map.vantage(world, s.feet, recent->chest, 30.f))
                    setGoal(world, map, *p, now, "search");
                else
                    memory_.clear();
            }
            activity_ = "search";
        } else if (now - hurtAt_ < 3.f && s.hurtFromYaw) {
            activity_ = "search";
        } else if (!goal_ && now - hurtAt_ < 0.5f && view.contacts.empty()) {
            // Hurt by something it cannot see (a zombie reaching over a car): it moves off.
            const std::vector<PilotMap::Point>& points = map.points();
            if (!points.empty()) {
                const size_t start = static_cast<size_t>(random_.range(0, static_cast<int>(points.size())));
                for (size_t i = 0; i < points.size(); ++i) {
                    const Vec3 p = points[(start + i) % points.size()].position;
                    const float d = flatDistance(p, s.feet);
                    if (d > 6.f && d < 15.f && std::fabs(p.y - s.feet.y) < 1.f) {
                        setGoal(world, map, p, now, "reposition");
                        break;
                    }
                }
            }
            activity_ = "reposition";
        } else if (waitForZombies) {
            // Zombies come to the living: it holds its ground and looks round for them.
            dropGoal();
            activity_ = "watch";
        } else if (leashed) {
            holdOut();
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
    if (std::string_view(activity_) != "cover") coverPoint_.reset(), coverArrived_ = -1;

    // A goal chased far longer than its way should take (round and round a ramp it keeps falling
    // off, a perch it cannot get onto) is given up; a soldier it was looking for there is looked
    // at from a place it can see him from instead.
    if (goal_ && (now - goalSince_ > goalBudget_ || blocked_)) {
        const Vec3 given = *goal_;
        const std::string_view why = goalWhy_;
        std::optional<Vec3> lookFrom;
        if (why == "search" || why == "fight") {
            for (const auto& [id, m] : memory_)
                if (flatDistance(m.feet, given) < 4.f) lookFrom = map.vantage(world, s.feet, m.chest, 30.f);
        }
        map.avoid(given, now + 60.f);
        if (lookFrom && glm::length(*lookFrom - given) > 2.f) {
            passOver(given, now + 60.f);
            dropGoal();
            setGoal(world, map, *lookFrom, now, "vantage");
        } else {
            abandonGoal();
        }
    }
    blocked_ = false;

    // ---- moving ----
    lastGrounded_ = s.grounded && !s.climbing;
    replan(world, map, now);
    ladders_ = &map.ladders();
    faceYaw_.reset();
    // Weapons lying about are walked round unless it wants one: to rearm, when its gun is running
    // short, or when all it has is a small-clip gun (the starting pistol) that anything on the ground
    // beats. A goal beside one it does not want (a fallen soldier's, at the body it goes to look at)
    // is reached a step short of it.
    const bool takesWeapons = std::string_view(goalWhy_) == "rearm" || runningShort || (s.clipSize > 0 && s.clipSize <= 12);
    if (!takesWeapons && goal_ && flatDistance(s.feet, *goal_) < 2.2f &&
        std::fabs(s.feet.y - goal_->y) < 1.f && !walk_.route.legs.empty() &&
        std::any_of(weaponsSeen_.begin(), weaponsSeen_.end(),
                    [&](const KnownItem& k) { return flatDistance(k.position, *goal_) < kItemClearance + 0.3f; }))
        walk_.leg = walk_.route.legs.size();
    Vec3 walkDir = goal_ ? steer(view, world, cmd) : Vec3(0.f);
    if (!takesWeapons && !s.climbing) walkDir = stepRound(s.feet, walkDir, weaponsSeen_, world);
    if (goal_ && walk_.leg >= walk_.route.legs.size()) {
        // Arrived (or as near as the route goes): a searched place that shows nobody is looked at
        // once from somewhere that sees it (the enemy may stand behind a wall there), then given up.
        const std::string_view why = goalWhy_;
        if (why == "explore") map.avoid(*goal_, now + 30.f);
        // An item gone to and still lying there (out of reach on a crate, refused in a reload) is
        // passed over for a while.
        if (why == "rearm" || why == "pickup") passOver(*goal_, now + 45.f);
        std::optional<Vec3> lookFrom;
        if (why == "search" && !target)
            for (const auto& [id, m] : memory_)
                if (flatDistance(m.feet, *goal_) < 4.f) lookFrom = map.vantage(world, s.feet, m.chest, 30.f);
        if (lookFrom && flatDistance(*lookFrom, s.feet) > 2.f) {
            dropGoal();
            setGoal(world, map, *lookFrom, now, "vantage");
        } else {
            if ((why == "search" || why == "vantage") && !target) abandonGoal();
            goal_.reset();
        }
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
            // Twice held up on the way to the same goal (something the map does not show stands
            // there, a van): it gives that goal up.
            stillTries_ = stillGoal_ == goalSince_ ? stillTries_ + 1 : 1;
            stillGoal_ = goalSince_;
            if (stillTries_ >= 2) blocked_ = true, stillTries_ = 0;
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
        // Tracking a target steadily, the aim settles: the error shrinks over a second and a half
        // past the reaction time, to a third of what it starts at.
        const float tracked = now - memory_[target->id].firstSeen - limits_.reactionTime;
        const float steady = std::clamp(1.f - tracked / 1.5f, 0.35f, 1.f);
        if (now >= nextWander_) {
            nextWander_ = now + random_.range(0.15f, 0.4f);
            wanderGoal_ = random_.insideUnitCircle() * limits_.aimError * steady;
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
        // Nothing to shoot: a strike at arm's length.
        if (dry && reacted && distance < 2.6f && std::fabs(yawError) < 12.f && now >= nextMelee_ && !s.climbing) {
            cmd.melee = true;
            nextMelee_ = now + 0.7f;
        }
        // A zombie close by: back off while shooting, where the ground goes on behind.
        const Vec3 behind = -directionOf(s.yaw, 0);
        if (target->kind == ContactKind::Zombie && flatDistance(s.feet, target->feet) < 5.f && !goal_ &&
            world.walkable(s.feet, s.feet + behind * 2.f) >= 1.8f)
            cmd.forward = -1;
        // Sideways steps while fighting in the open.
        if (!goal_ && limits_.strafe > 0) {
            if (now >= nextStrafeFlip_) {
                nextStrafeFlip_ = now + random_.range(0.6f, 1.6f);
                strafeSign_ = random_.value() < 0.5f ? -1.f : 1.f;
            }
            // Never off a ledge: the step goes only where the ground goes on.
            const Vec3 facing = directionOf(s.yaw, 0);
            const Vec3 side = Vec3(facing.z, 0, -facing.x) * strafeSign_;
            if (world.walkable(s.feet, s.feet + side * 1.5f) >= 1.4f) cmd.strafe = strafeSign_ * std::min(1.f, limits_.strafe * 1.25f);
            else strafeSign_ = -strafeSign_;
        }
    } else if (s.hurtFromYaw && now - hurtAt_ < 3.f) {
        wantYaw = *s.hurtFromYaw;
    } else if (faceYaw_) {
        wantYaw = *faceYaw_;  // at a ladder: facing its rungs
    } else if (glm::length(walkDir) > 1e-3f) {
        wantYaw = yawOf(walkDir);
        wantPitch = 0;
    } else if (std::string_view(activity_) == "watch") {
        wantYaw = s.yaw + 90.f;  // a steady turn: round once in a few seconds
        wantPitch = 0;
        for (const auto& [id, m] : memory_)
            if (now - m.lastSeen < 3.f) wantYaw = yawOf(m.chest - s.eye);  // toward the one just seen
    } else if (const Memory* m = memory_.empty() ? nullptr : &memory_.begin()->second) {
        wantYaw = yawOf(m->chest - s.eye);
    }
    if (s.climbing) wantPitch = 0;
    // A grenade on its way out: the view stays on the throw until it has left the hand.
    const bool throwing = now < throwUntil_;
    if (throwing) {
        wantYaw = throwYaw_;
        wantPitch = throwPitch_;
        cmd.fire = cmd.aim = false;
        cmd.forward = cmd.strafe = 0;  // a steady throw
    }
    turnToward(view, wantYaw, wantPitch, cmd);
    // A big turn throws the aim off for a moment.
    if (haveYaw_) flick_ = std::max(0.f, flick_ - view.dt * 3.f) + std::fabs(wrap180(s.yaw - lastYaw_)) / 100.f * limits_.flickError / std::max(limits_.aimError, 0.1f);
    flick_ = std::min(flick_, 4.f);
    lastYaw_ = s.yaw;
    haveYaw_ = true;
    if (target && lastClip_ > s.clip && s.clip >= 0) roundsAtTarget_ += lastClip_ - s.clip;
    fireHeld_ = cmd.fire;
    lastClip_ = s.clip;

    // ---- reloading ----
    if (now >= nextReload_ && wantsReload(s, target != nullptr)) {
        cmd.reload = true;
        cmd.fire = false;
        nextReload_ = now + 0.5f;
    }

    // ---- grenades: at a bunch of enemies in sight, or at one when the gun is dry, at throwing
    // distance; else at an enemy just out of sight ----
    // A grenade is lobbed: it flies a dozen metres at most and rolls on a few, so only at enemies
    // within a throw.
    // One that has taken a clip and still stands (a tough one, a boss) gets them too.
    constexpr float kThrowNear = 8.f, kThrowFar = 17.f;
    if (target && !throwing && s.grenades > 0 && now >= nextGrenade_ && limits_.grenadeUse > 0 && !s.climbing && !s.reloading) {
        int near = 0;
        for (const Contact& c : view.contacts) near += flatDistance(c.feet, target->feet) < 5.f;
        const bool tough = roundsAtTarget_ >= 15;
        const float yawError = std::fabs(wrap180(yawOf(target->chest - s.eye) - s.yaw));
        if ((near >= 2 || tough || (dry && !rearm)) && targetDistance > kThrowNear && targetDistance < kThrowFar &&
            yawError < 8.f && random_.value() < limits_.grenadeUse * 0.1f && startThrow(view, target->feet)) {
            cmd.grenade = true;
            cmd.fire = false;
            nextGrenade_ = now + (tough ? 3.f : 6.f);
        }
    }
    if (!target && !throwing && s.grenades > 0 && now >= nextGrenade_ && limits_.grenadeUse > 0 && !s.climbing) {
        for (const auto& [id, m] : memory_) {
            const float d = flatDistance(s.feet, m.feet);
            if (now - m.lastSeen < 4.f && now - m.lastSeen > 0.8f && d > kThrowNear && d < kThrowFar &&
                std::fabs(wrap180(yawOf(m.chest - s.eye) - s.yaw)) < 10.f && random_.value() < limits_.grenadeUse * 0.05f &&
                startThrow(view, m.feet)) {
                cmd.grenade = true;
                nextGrenade_ = now + 10.f;
                break;
            }
        }
    }
    return cmd;
}

}  // namespace autopilot
