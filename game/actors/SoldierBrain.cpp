// The soldier component: perception (senses from the world), the mind's thought, and the action
// (movement, stance, aim, bursts, reloads, reactions, death).
//
// Sections: helpers · settings and hooks · life · perception · cover and places · thinking ·
// action: movement · action: aim and gun · the shot · reactions and death.

#include "game/actors/SoldierBrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "game/actors/CoverPoint.h"
#include "game/actors/Grenade.h"
#include "game/actors/SoldierFire.h"
#include "game/actors/SoldierHealth.h"
#include "game/actors/Turret.h"
#include "game/actors/ZombieTargets.h"
#include "game/core/Layers.h"
#include "game/player/playercontroller.h"

using namespace fl;
namespace mind = soldiermind;

namespace {

constexpr float kCloseSense = 2.5f;     // metres: closer than this it notices an enemy outside its view cone
constexpr float kCoverSearch = 18.f;    // metres around itself it looks for cover
constexpr float kAlertRadius = 25.f;    // metres its call for help carries
constexpr float kTurnSpeed = 280.f;     // degrees a second when turning to aim
constexpr float kArrive = 0.6f;         // metres from the goal that count as there
constexpr float kGrenadeWatch = 10.f;   // metres around itself it looks for live grenades
constexpr float kProgressCheck = 0.25f; // seconds between looks at its progress along the path
constexpr float kLaneSpread = 10.f;     // metres to the side of the enemy a flanking hunter heads for

float yawOf(Vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }

}  // namespace

// ---- Settings and hooks ----

void SoldierBrain::reflect(Reflector<SoldierBrain>& r) {
    r.field("enemyType", &SoldierBrain::enemyType)
        .field("friendly", &SoldierBrain::friendly)
        .field("holdPost", &SoldierBrain::holdPost)
        .field("holdFire", &SoldierBrain::holdFire)
        .field("state", &SoldierBrain::state)
        .field("ammo", &SoldierBrain::ammo)
        .field("reloading", &SoldierBrain::reloading)
        .field("shotsFired", &SoldierBrain::shotsFired)
        .field("hits", &SoldierBrain::hits)
        .field("repaths", &SoldierBrain::repaths)
        .field("stucks", &SoldierBrain::stucks)
        .op("Think", &SoldierBrain::Think);
}

const SoldierProfile& SoldierBrain::profile() const { return friendly ? kFriendlyProfile : enemyProfile(enemyType); }

bool SoldierBrain::alive() const {
    if (dead_) return false;
    SoldierHealth* h = health_.get();
    return h && !h->dead;
}

// ---- Life ----

void SoldierBrain::awake() {
    health_ = gameObject().getComponent<SoldierHealth>();
    agent_ = gameObject().getComponent<NavMeshAgent>();
    animator_ = gameObject().getComponent<Animator>();
    audio_ = gameObject().getComponent<AudioSource>();
    if (!friendly && (enemyType < 0 || enemyType >= kEnemyTypeCount))
        logError("actors", str("soldier '", gameObject().path(), "': no enemy type ", enemyType, "; it fights as type A"));
    if (SoldierHealth* h = health_.get()) {
        h->health = h->maxHealth = profile().health;
        h->enemy = !friendly;
        Handle<SoldierBrain> self(this);
        h->onDied = [self] {
            if (SoldierBrain* b = self.get()) b->died();
        };
        lastHealth_ = h->health;
    } else {
        logError("actors", str("soldier '", gameObject().path(), "' has no SoldierHealth; it cannot be hurt"));
    }
    ammo = profile().clipSize;
}

void SoldierBrain::onEnable() {
    if (dead_) return;
    // Its post is where it stands when it comes into play.
    post_ = transform().position();
    postFacing_ = transform().forward();
    state_ = holdPost ? mind::State::Post : mind::State::Hunt;
    state = std::string(mind::stateName(state_));
    memory_ = mind::Memory{};
    memory_.stateSince = time().time();
    // Soldiers think at staggered moments, so a squad does not all look up in the same frame.
    nextThink_ = time().time() + profile().thinkInterval * random().range(0.f, 1.f);
    SoldierRoster& roster = SoldierRoster::of(world());
    roster.add(*this);
    if (!joined_) {
        joined_ = true;
        if (roster.onSoldierJoined) roster.onSoldierJoined(*this);
    }
}

void SoldierBrain::onDisable() {
    releaseCover();
    if (SoldierRoster* roster = SoldierRoster::find(world())) roster->remove(*this);
}

void SoldierBrain::onDestroy() { releaseCover(); }

void SoldierBrain::hear(Vec3 position) {
    if (!isFinite(position) || !alive()) return;
    heardPending_ = true;
    heardAt_ = position;
}

void SoldierBrain::noteAttacker(Vec3 from) {
    if (!isFinite(from)) return;
    attackerKnown_ = true;
    attackerAt_ = from;
}

Vec3 SoldierBrain::aimPoint() const {
    if (animator_)
        if (Transform* chest = animator_->getBoneTransform(HumanBone::UpperChest)) return chest->position();
    return transform().position() + Vec3(0, 1.3f, 0);
}

Vec3 SoldierBrain::eyePosition() const {
    if (animator_)
        if (Transform* head = animator_->getBoneTransform(HumanBone::Head)) return head->position() + Vec3(0, 0.12f, 0);
    return transform().position() + Vec3(0, 1.65f, 0);
}

Vec3 SoldierBrain::velocity() const {
    NavMeshAgent* a = agent_.get();
    return a && a->isActiveAndEnabled() ? a->velocity() : Vec3(0.f);
}

GameObject* SoldierBrain::rootOf(GameObject* o) const { return soldierfire::rootOf(o); }

bool SoldierBrain::isTeammate(const GameObject* root) const {
    if (!root || root == &gameObject()) return false;
    std::optional<Side> theirs = soldierfire::sideOf(*root);
    return theirs && *theirs == side();
}

// ---- Perception ----

bool SoldierBrain::canSee(const GameObject& who, Vec3 point) const {
    if (!isFinite(point)) return false;
    Vec3 eye = eyePosition();
    Vec3 to = point - eye;
    float dist = glm::length(to);
    if (dist > profile().sightRange) return false;
    if (dist > kCloseSense) {
        Vec3 flat(to.x, 0, to.z);
        Vec3 fwd = transform().forward();
        if (angleBetween(Vec3(fwd.x, 0, fwd.z), flat) > profile().fieldOfView * 0.5f) return false;
    }
    return soldierfire::lineClear(world(), gameObject(), eye, point, &who);
}

void SoldierBrain::perceive(mind::Senses& s) {
    float now = time().time();
    s = mind::Senses{};
    s.now = now;
    s.position = transform().position();
    SoldierHealth* h = health_.get();
    s.health01 = h && h->maxHealth > 0 ? std::max(0.f, h->health) / h->maxHealth : 0.f;
    s.wasHit = hitPending_;
    hitPending_ = false;

    if (!player_ && !friendly) player_ = soldierfire::findPlayer(world());
    float best = std::numeric_limits<float>::infinity();
    GameObject* seen = nullptr;
    soldierfire::Target seenC{};
    for (const soldierfire::Target& c : soldierfire::enemiesOf(world(), side(), player_.get())) {
        if (!isFinite(c.point)) {
            if (!badTargetLogged_)
                logError("actors", str("soldier '", gameObject().path(), "': target '", c.root->path(),
                                       "' is at a position that is not a number; ignored"));
            badTargetLogged_ = true;
            continue;
        }
        float d = distance(eyePosition(), c.point);
        if (d >= best) continue;
        // The chest, or the head over low cover.
        if (canSee(*c.root, c.point) || canSee(*c.root, c.point + Vec3(0, 0.35f, 0))) {
            best = d;
            seen = c.root;
            seenC = c;
        }
    }
    target = seen;
    if (seen) {
        s.seesTarget = true;
        s.targetPosition = seenC.point;
        s.targetDistance = best;
        hasLastSeen_ = true;
        lastSeen_ = seenC.point;
        lastSeenTime_ = now;
        targetVelocity_ = isFinite(seenC.velocity) ? seenC.velocity : Vec3(0.f);
    }
    s.hasLastSeen = hasLastSeen_;
    s.lastSeenPosition = lastSeen_;
    s.lastSeenTime = lastSeenTime_;

    if (heardPending_) {
        s.heard = true;
        s.heardPosition = heardAt_;
        heardPending_ = false;
    } else if (s.wasHit && attackerKnown_ && !seen) {
        // Shot at from somewhere it cannot see: it goes to look.
        s.heard = true;
        s.heardPosition = attackerAt_;
    }
    attackerKnown_ = false;

    s.danger = findDanger(s.escapePoint);

    if (GameObject* e = escort.get(); e && e->activeInHierarchy()) {
        Vec3 f = e->transform().forward();
        f.y = 0;
        if (glm::dot(f, f) > 1e-6f) {
            Quat facing = lookRotation(glm::normalize(f));
            post_ = e->transform().position() + facing * escortOffset;
            postFacing_ = glm::normalize(f);
        }
    }
    s.hasPost = holdPost;
    s.postPosition = post_;
    s.postFacing = postFacing_;

    // Cover against whoever it fights, when it wants one or holds one.
    bool wantsCover = orders_.wantCover || cover_;
    if (wantsCover && hasLastSeen_) {
        Vec3 threat = lastSeen_;
        if (CoverPoint* c = cover_.get(); c && coverHides(*c, threat)) {
            s.hasCover = true;
            s.coverPosition = c->position();
        } else if (orders_.wantCover || state_ == mind::State::InCover || state_ == mind::State::Peek) {
            if (CoverPoint* c2 = findCover(threat)) {
                s.hasCover = true;
                s.coverPosition = c2->position();
            }
        }
        if (CoverPoint* c = cover_.get())
            s.coverSafe = distance(s.position, c->position()) > 1.5f || coverHides(*c, threat);
    }

    if (stuck_ && state_ == mind::State::Hunt) huntAnywhere_ = true;
    if (orders_.wantHuntPoint || !huntValid_) {
        huntValid_ = pickHuntPoint(huntPoint_, huntAnywhere_);
        huntAnywhere_ = false;
    }
    s.hasHuntPoint = huntValid_;
    s.huntPoint = huntPoint_;
    if (state_ == mind::State::Retreat || (s.health01 < profile().retreatHealth && !holdPost)) {
        if (!retreatValid_ && hasLastSeen_) retreatValid_ = pickRetreatPoint(lastSeen_, retreatPoint_);
    } else {
        retreatValid_ = false;
    }
    s.hasRetreatPoint = retreatValid_;
    s.retreatPoint = retreatPoint_;

    s.arrived = hasGoal_ && distance(s.position, goal_) <= kArrive + 0.4f;
    s.stuck = stuck_;
    stuck_ = false;

    s.hasWeapon = muzzle.get() != nullptr;
    s.ammoInClip = ammo;
    s.clipSize = profile().clipSize;
    s.reloading = reloading;
}

// ---- Cover and places ----

bool SoldierBrain::onMesh(Vec3 p, Vec3* snapped) const {
    NavSystem* nav = world().service<NavSystem>();
    if (!nav || nav->mesh().empty() || !isFinite(p)) return false;
    NavHit hit;
    if (!navSucceeded(nav->samplePosition(p, 1.5f, hit))) return false;
    if (snapped) *snapped = hit.position;
    return true;
}

bool SoldierBrain::coverHides(const CoverPoint& c, Vec3 threat) const {
    // Crouched there, its head is out of the threat's sight behind something that is not a fighter.
    Vec3 at = c.position();
    const GameObject* blocker = nullptr;
    return !soldierfire::lineClear(world(), gameObject(), threat + Vec3(0, 0.35f, 0), at + Vec3(0, 1.05f, 0), nullptr, &blocker) && blocker &&
           !soldierfire::sideOf(*blocker) && !zombietargets::isZombie(*blocker);
}

CoverPoint* SoldierBrain::findCover(Vec3 threat) {
    SoldierRoster* roster = SoldierRoster::find(world());
    if (!roster) return nullptr;
    Vec3 me = transform().position();
    CoverPoint* best = nullptr;
    float bestDist = std::numeric_limits<float>::infinity();
    for (const auto& h : roster->covers) {
        CoverPoint* c = h.get();
        if (!c || !c->isActiveAndEnabled() || c->unreachable || !c->freeFor(*this)) continue;
        float d = distance(me, c->position());
        // Not farther than the search, nor closer to the threat than it is far from it.
        if (d > kCoverSearch || d >= bestDist || distance(c->position(), threat) < 3) continue;
        if (holdPost && distance(c->position(), post_) > kCoverSearch) continue;
        if (!c->checked) {
            c->checked = true;
            if (!onMesh(c->position())) {
                c->unreachable = true;
                logError("actors", str("cover point '", c->gameObject().path(), "' is not on the navigation mesh; no soldier will use it"));
                continue;
            }
        }
        if (!coverHides(*c, threat)) continue;
        best = c;
        bestDist = d;
    }
    if (best != cover_.get()) {
        releaseCover();
        if (best) {
            best->occupant = this;
            cover_ = best;
        }
    }
    return best;
}

void SoldierBrain::releaseCover() {
    if (CoverPoint* c = cover_.get())
        if (c->occupant.get() == this) c->occupant = Handle<SoldierBrain>();
    cover_ = Handle<CoverPoint>();
}

bool SoldierBrain::pickHuntPoint(Vec3& out, bool anywhere) {
    // Toward the nearest enemy it knows of (soldiers keep a rough idea where the other side is),
    // else (or when the way there was blocked) somewhere around.
    std::vector<soldierfire::Target> enemies = soldierfire::enemiesOf(world(), side(), player_.get());
    Vec3 me = transform().position();
    const soldierfire::Target* nearest = nullptr;
    for (const soldierfire::Target& c : enemies)
        if (isFinite(c.point) && (!nearest || distance(me, c.point) < distance(me, nearest->point))) nearest = &c;
    if (anywhere) nearest = nullptr;
    Vec3 want = nearest ? nearest->root->transform().position()
                        : me + Vec3(random().range(-15.f, 15.f), 0, random().range(-15.f, 15.f));
    if (nearest && !holdPost) want = huntLane(me, want);
    return onMesh(spreadAround(want), &out);
}

Vec3 SoldierBrain::huntLane(Vec3 me, Vec3 enemy) const {
    // Hunters of one side split over three lanes toward the enemy, straight on and to either side
    // of the line, so they come at it from different ways rather than in a queue on one path; the
    // lanes close in as they near it.
    SoldierRoster* roster = SoldierRoster::find(world());
    if (!roster) return enemy;
    const std::vector<SoldierBrain*> mates = roster->side(side());
    const auto it = std::find(mates.begin(), mates.end(), this);
    const int lane = it == mates.end() ? 0 : static_cast<int>(it - mates.begin()) % 3;  // 0 straight, 1 right, 2 left
    Vec3 along(enemy.x - me.x, 0, enemy.z - me.z);
    const float dist = glm::length(along);
    if (lane == 0 || dist < 1e-3f) return enemy;
    along /= dist;
    const Vec3 across(along.z, 0, -along.x);
    const float side = lane == 1 ? 1.f : -1.f;
    return alongMesh(enemy, enemy + across * (side * std::min(kLaneSpread, dist * 0.35f)));
}

Vec3 SoldierBrain::alongMesh(Vec3 from, Vec3 to) const {
    // Not through a wall: stop where the mesh ends on the way out.
    if (NavSystem* nav = world().service<NavSystem>(); nav && !nav->mesh().empty()) {
        NavHit hit;
        if (navSucceeded(nav->raycast(from, to, hit)) && hit.hit) return hit.position;
    }
    return to;
}

bool SoldierBrain::pickRetreatPoint(Vec3 threat, Vec3& out) {
    Vec3 me = transform().position();
    Vec3 away = me - threat;
    away.y = 0;
    float len = glm::length(away);
    away = len > 1e-3f ? away / len : -transform().forward();
    return onMesh(me + away * 10.f, &out);
}

bool SoldierBrain::findDanger(Vec3& escape) const {
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (!physics) return false;
    Vec3 me = transform().position();
    const Grenade* nearest = nullptr;
    float nearestDist = std::numeric_limits<float>::infinity();
    for (Collider* c : physics->overlapSphere(me, kGrenadeWatch, Layers::bit(Layers::Projectile)))
        if (auto* g = c->gameObject().getComponentInParent<Grenade>(); g && !g->exploded) {
            float d = distance(me, g->transform().position());
            if (d < g->radius + 1.f && d < nearestDist) {
                nearest = g;
                nearestDist = d;
            }
        }
    if (!nearest) return false;
    // Straight away from it, else off to a side, as far as the mesh goes: the farthest from it wins.
    Vec3 at = nearest->transform().position();
    Vec3 away = me - at;
    away.y = 0;
    float len = glm::length(away);
    away = len > 1e-3f ? away / len : -transform().forward();
    float best = -1;
    for (float turn : {0.f, 60.f, -60.f, 110.f, -110.f}) {
        Vec3 stop = alongMesh(me, me + quatFromEuler(Vec3(0, turn, 0)) * away * (nearest->radius + 2.5f));
        if (float d = distance(stop, at); d > best) {
            best = d;
            escape = stop;
        }
    }
    return true;
}

Vec3 SoldierBrain::spreadAround(Vec3 point) const {
    SoldierRoster* roster = SoldierRoster::find(world());
    int slot = roster ? roster->slotOf(*this) : 0;
    if (slot <= 0) return point;
    float a = static_cast<float>(slot) * 2.39996f;  // the golden angle: slots never line up
    float r = 1.6f + 0.4f * static_cast<float>(slot % 4);
    return alongMesh(point, point + Vec3(std::cos(a), 0, std::sin(a)) * r);
}

// ---- Thinking ----

void SoldierBrain::Think() {
    if (!alive()) return;
    perceive(senses_);
    mind::State next = mind::think(state_, senses_, memory_, profile(), orders_);
    if (next != state_) {
        state_ = next;
        state = std::string(mind::stateName(next));
    }
    applyOrders();
}

void SoldierBrain::applyOrders() {
    if (orders_.alertTeam && senses_.seesTarget)
        if (SoldierRoster* roster = SoldierRoster::find(world())) roster->alert(*this, senses_.targetPosition, kAlertRadius);
    if (orders_.dropCover) releaseCover();
    if (orders_.flinch) flinch();
    if (orders_.reload) startReload();
    if (state_ == mind::State::Dead) return;
    if (!orders_.wantCover && !cover_) return;
    // Cover is looked for at the next thought (perceive); a soldier that stopped wanting it frees it.
    if (!orders_.wantCover && state_ != mind::State::TakeCover && state_ != mind::State::InCover &&
        state_ != mind::State::Peek && state_ != mind::State::Retreat)
        releaseCover();
}

// ---- Action: movement ----

void SoldierBrain::update() {
    if (!alive()) return;
    float now = time().time();
    if (SoldierHealth* h = health_.get()) {
        if (h->health < lastHealth_) hitPending_ = true;
        lastHealth_ = h->health;
    }
    if (now >= nextThink_) {
        nextThink_ = now + profile().thinkInterval;
        Think();
        if (!alive()) return;
    }
    act(time().deltaTime());
}

// The agent walks on the navigation mesh, which lies a little above the ground it was built from;
// the soldier's feet go on the ground itself under the agent's point.
void SoldierBrain::lateUpdate() {
    NavMeshAgent* agent = agent_.get();
    if (!alive() || !agent || !agent->isActiveAndEnabled() || agent->updatePosition || !agent->isOnNavMesh()) return;
    Vec3 p = agent->nextPosition();
    if (!isFinite(p)) return;
    // Standing still, its feet are where they were: no need to look for the ground again.
    const Vec3 here = transform().position();
    if (std::fabs(p.x - here.x) < 1e-4f && std::fabs(p.z - here.z) < 1e-4f && feetPlaced_) return;
    feetPlaced_ = true;
    if (PhysicsWorld* physics = world().service<PhysicsWorld>()) {
        RaycastHit hit;
        if (physics->raycast(p + Vec3(0, 0.6f, 0), Vec3(0, -1, 0), hit, 1.2f, Layers::bit(Layers::Default))) {
            // Within a millimetre it stays put (no jitter from the ray's rounding).
            float y = transform().position().y;
            p.y = std::fabs(hit.point.y - y) > 1e-3f ? hit.point.y : y;
        }
    }
    transform().setPosition(p);
}

void SoldierBrain::act(float dt) {
    move(dt);
    turn(dt);
    gun(time().time());
    if (Billboard* f = flash ? flash->getComponent<Billboard>() : nullptr)
        if (f->enabled() && time().time() >= flashOff_) f->setEnabled(false);
    if (Animator* a = animator_.get(); a && a->isActiveAndEnabled()) {
        float speed = glm::length(velocity());
        speedParam_ += (speed - speedParam_) * clamp01(dt * 8);
        if (a->hasParameter("Speed")) a->setFloat("Speed", speedParam_);
        if (a->hasParameter("Crouch")) a->setBool("Crouch", orders_.stance == mind::Stance::Crouch);
    }
}

void SoldierBrain::move(float) {
    NavMeshAgent* agent = agent_.get();
    if (!agent || !agent->isActiveAndEnabled()) return;
    float now = time().time();
    if (!agent->isOnNavMesh()) {
        // An agent joins the mesh a frame after it is made; only a soldier still off it a second
        // later is standing where no mesh is.
        if (offMeshSince_ < 0) offMeshSince_ = now;
        if (!offMeshLogged_ && now - offMeshSince_ > 1.f)
            logError("actors", str("soldier '", gameObject().path(), "' has no navigation mesh under it; it holds its place"));
        offMeshLogged_ = offMeshLogged_ || now - offMeshSince_ > 1.f;
        return;
    }
    offMeshSince_ = -1;
    offMeshLogged_ = false;
    const SoldierProfile& p = profile();
    bool crouched = orders_.stance == mind::Stance::Crouch;
    if (orders_.move == mind::Move::Stay || !isFinite(orders_.destination)) {
        if (hasGoal_) agent->resetPath();
        hasGoal_ = false;
        agent->isStopped = true;
        return;
    }
    Vec3 dest = orders_.destination;
    bool shared = state_ == mind::State::Chase || state_ == mind::State::Alert || state_ == mind::State::Hunt;
    if (shared) dest = spreadAround(dest);
    agent->speed = orders_.move == mind::Move::Run && !crouched ? p.runSpeed : (crouched ? p.walkSpeed * 0.6f : p.walkSpeed);
    agent->isStopped = false;
    if (!hasGoal_ || distance(dest, goal_) > 0.75f) {
        goal_ = dest;
        hasGoal_ = agent->setDestination(dest);
        bestRemaining_ = std::numeric_limits<float>::infinity();
        nextProgressCheck_ = 0;
        progressAt_ = now;
        repathed_ = false;
        if (!hasGoal_) return;
    }
    // No progress toward the goal for 5 s: a fresh path; 5 s more, the mind is told. Progress is
    // along the path (a way round may start away from the goal), or straight while one is sought.
    float straight = distance(transform().position(), goal_);
    if (straight <= kArrive) {
        progressAt_ = now;
        return;
    }
    // The distance along the path is dear to measure; a few looks a second serve a 5 s check.
    if (now >= nextProgressCheck_) {
        nextProgressCheck_ = now + kProgressCheck;
        float remaining = agent->hasPath() && !agent->pathPending() ? agent->remainingDistance() : straight;
        lastRemaining_ = std::isfinite(remaining) ? remaining : straight;
        if (lastRemaining_ < bestRemaining_ - 0.5f) {
            bestRemaining_ = lastRemaining_;
            progressAt_ = now;
        }
    }
    if (now - progressAt_ > 5.f) {
        progressAt_ = now;
        bestRemaining_ = lastRemaining_;
        if (!repathed_) {
            repathed_ = true;
            ++repaths;
            agent->resetPath();
            agent->setDestination(goal_);
        } else {
            repathed_ = false;
            stuck_ = true;
            ++stucks;
            hasGoal_ = false;
        }
    }
}

// ---- Action: aim and gun ----

void SoldierBrain::turn(float dt) {
    NavMeshAgent* agent = agent_.get();
    bool aiming = orders_.aim && isFinite(orders_.aimAt);
    if (agent) agent->updateRotation = !aiming;
    if (!aiming) return;
    aimAt_ = orders_.aimAt;
    Vec3 d = aimAt_ - transform().position();
    d.y = 0;
    if (glm::dot(d, d) < 1e-4f) return;
    float yaw = transform().eulerAngles().y;
    float want = yawOf(d);
    float step = moveTowardsAngle(yaw, want, kTurnSpeed * dt);
    transform().setRotation(quatFromEuler(Vec3(0, step, 0)));
}

void SoldierBrain::onAnimatorIK(Animator& a, int) {
    // The upper body leans the rifle up or down onto the aim point and makes up for the last of the
    // turn; the head looks there too.
    if (!orders_.aim || !alive()) {
        a.setLookAtWeight(0);
        return;
    }
    Transform* chest = a.getBoneTransform(HumanBone::UpperChest);
    if (!chest) return;
    Vec3 to = aimAt_ - chest->position();
    float flat = std::sqrt(to.x * to.x + to.z * to.z);
    if (flat < 0.3f) return;
    float pitch = glm::degrees(std::atan2(-to.y, flat));
    float yaw = deltaAngle(transform().eulerAngles().y, yawOf(to));
    pitch = std::clamp(pitch, -45.f, 45.f);
    yaw = std::clamp(yaw, -35.f, 35.f);
    Quat local = glm::inverse(transform().rotation()) * chest->rotation();
    Quat wanted = quatFromEuler(Vec3(pitch, yaw, 0)) * local;
    chest->setRotation(transform().rotation() * wanted);
    a.setLookAtPosition(aimAt_);
    a.setLookAtWeight(0.6f);
}

void SoldierBrain::gun(float now) {
    const SoldierProfile& p = profile();
    if (reloading) {
        if (now >= reloadEnd_) {
            reloading = false;
            ammo = p.clipSize;
        }
        burst_.trigger(now, false, p, 1);
        return;
    }
    if (!muzzle) {
        if (!noWeaponLogged_) logError("actors", str("soldier '", gameObject().path(), "' has no weapon; it will not shoot"));
        noWeaponLogged_ = true;
        return;
    }
    Vec3 d = aimAt_ - transform().position();
    d.y = 0;
    bool facing = glm::dot(d, d) > 1e-4f && std::fabs(deltaAngle(transform().eulerAngles().y, yawOf(d))) < 20;
    bool ready = orders_.fire && !holdFire && senses_.seesTarget && facing && ammo > 0 && state_ != mind::State::Flinch;
    int burst = random().range(p.burstMin, p.burstMax + 1);
    if (burst_.trigger(now, ready, p, burst)) shoot();
    if (ammo <= 0) startReload();
}

void SoldierBrain::startReload() {
    if (reloading || ammo >= profile().clipSize) return;
    reloading = true;
    reloadEnd_ = time().time() + profile().reloadTime;
    if (Animator* a = animator_.get(); a && a->hasParameter("Reload")) a->setTrigger("Reload");
}

// ---- The shot ----

void SoldierBrain::shoot() {
    soldierfire::Shot shot;
    shot.shooter = &gameObject();
    shot.side = side();
    shot.muzzle = muzzle.get();
    shot.tracer = tracer;
    shot.sound = shotSound;
    shot.audio = audio_.get();
    soldierfire::Aim aim{aimAt_, target.get(), targetVelocity_, glm::length(velocity()) > 0.3f};
    std::optional<soldierfire::Result> r = soldierfire::fireAt(world(), shot, aim, profile(), flash.get(), flashOff_);
    if (!r) return;
    --ammo;
    ++shotsFired;
    if (r->hitEnemy) ++hits;
    if (Animator* a = animator_.get(); a && a->hasParameter("Fire")) a->setTrigger("Fire");
    if (SoldierRoster* roster = SoldierRoster::find(world())) roster->gunfire(shot.muzzle->transform().position(), aimAt_, side());
}

// ---- Reactions and death ----

void SoldierBrain::flinch() {
    Animator* a = animator_.get();
    if (!a || !a->hasParameter("Hit")) return;
    // Which way the blow came from, seen from the soldier: 0 front, 1 back, 2 left, 3 right.
    int dir = 0;
    Vec3 from = attackerKnown_ ? attackerAt_ : (hasLastSeen_ ? lastSeen_ : transform().position() + transform().forward());
    Vec3 local = transform().inverseTransformDirection(from - transform().position());
    if (std::fabs(local.x) > std::fabs(local.z)) dir = local.x < 0 ? 2 : 3;
    else dir = local.z < 0 ? 1 : 0;
    if (a->hasParameter("HitDir")) a->setInteger("HitDir", dir);
    a->setTrigger("Hit");
}

void SoldierBrain::died() {
    if (dead_) return;
    dead_ = true;
    state_ = mind::State::Dead;
    state = "Dead";
    target = Handle<GameObject>();
    releaseCover();
    Vec3 v = velocity();
    // Nothing may move the root any more: the body's bones are about to be simulated.
    if (NavMeshAgent* agent = agent_.get()) agent->setEnabled(false);
    if (Animator* a = animator_.get()) a->setEnabled(false);
    if (GameObject* f = flash.get())
        if (auto* b = f->getComponent<Billboard>()) b->setEnabled(false);
    // Zombies and soldiers stop going for the body.
    if (friendly) gameObject().tag = "Dead";
    for (Collider* c : gameObject().getComponents<Collider>()) c->setEnabled(false);
    if (auto* doll = gameObject().getComponent<Ragdoll>()) doll->activate(v);
    Handle<SoldierBrain> self(this);
    if (onDeath) onDeath(*this);
    if (!self) return;
    SoldierRoster* roster = SoldierRoster::find(world());
    if (roster && roster->onSoldierDied) roster->onSoldierDied(*this);
    if (self && roster) roster->remove(*this);
}
