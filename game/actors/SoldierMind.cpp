#include "game/actors/SoldierMind.h"

#include <algorithm>
#include <cmath>

namespace soldiermind {

using fl::Vec3;

std::string_view stateName(State s) {
    switch (s) {
        case State::Post: return "Post";
        case State::Hunt: return "Hunt";
        case State::Alert: return "Alert";
        case State::Engage: return "Engage";
        case State::TakeCover: return "TakeCover";
        case State::InCover: return "InCover";
        case State::Peek: return "Peek";
        case State::Chase: return "Chase";
        case State::Flinch: return "Flinch";
        case State::Retreat: return "Retreat";
        case State::Dead: return "Dead";
    }
    return "?";
}

namespace {

constexpr Vec3 kChest{0, 1.3f, 0};

State home(const Senses& s) { return s.hasPost ? State::Post : State::Hunt; }
float timeIn(const Senses& s, const Memory& m) { return s.now - m.stateSince; }
void aimAt(Orders& o, Vec3 p) {
    o.aim = true;
    o.aimAt = p;
}
void go(Orders& o, Vec3 where, Move how) {
    o.move = how;
    o.destination = where;
}
bool lost(const Senses& s) { return !s.hasLastSeen || s.now - s.lastSeenTime > kLoseSight; }
void reloadWhenLow(const Senses& s, Orders& o, int below) {
    if (s.hasWeapon && !s.reloading && s.ammoInClip <= below && s.ammoInClip < s.clipSize) o.reload = true;
}
// Back to its post, running when it is far.
void backToPost(const Senses& s, Orders& o) {
    float d = fl::distance(s.position, s.postPosition);
    if (d > kPostSlack) go(o, s.postPosition, d > 8 ? Move::Run : Move::Walk);
}
// Shoots at the enemy in sight, or keeps the gun on where it was last seen.
void fight(const Senses& s, const SoldierProfile& p, Orders& o) {
    if (s.seesTarget) {
        aimAt(o, s.targetPosition);
        o.fire = s.hasWeapon && s.targetDistance <= p.range;
    } else if (s.hasLastSeen) {
        aimAt(o, s.lastSeenPosition);
    }
    reloadWhenLow(s, o, 0);
}
// A first sight of the enemy: fight, and call the others.
State spotted(Orders& o) {
    o.alertTeam = true;
    return State::Engage;
}
State investigate(const Senses& s, Memory& m) {
    m.investigate = s.heardPosition;
    return State::Alert;
}

// ---- One function per state ----

State post(const Senses& s, Memory& m, const SoldierProfile&, Orders& o) {
    if (s.seesTarget) return spotted(o);
    if (s.heard) return investigate(s, m);
    if (!s.hasPost) return State::Hunt;  // told to hunt while it stood at its post
    backToPost(s, o);
    aimAt(o, s.postPosition + kChest + s.postFacing * 10.f);
    reloadWhenLow(s, o, s.clipSize / 2);
    return State::Post;
}

State hunt(const Senses& s, Memory& m, const SoldierProfile&, Orders& o) {
    if (s.seesTarget) return spotted(o);
    if (s.heard) return investigate(s, m);
    if (s.hasPost) return State::Post;  // given a post: back to it
    if (!s.hasHuntPoint || s.arrived || s.stuck) o.wantHuntPoint = true;
    if (s.hasHuntPoint) {
        go(o, s.huntPoint, fl::distance(s.position, s.huntPoint) > 12 ? Move::Run : Move::Walk);
        aimAt(o, s.huntPoint + kChest);
    }
    reloadWhenLow(s, o, s.clipSize / 2);
    return State::Hunt;
}

State alert(const Senses& s, Memory& m, const SoldierProfile&, Orders& o) {
    if (s.seesTarget) return spotted(o);
    if (s.heard) m.investigate = s.heardPosition;
    aimAt(o, m.investigate + kChest);
    // A soldier at a post looks but does not leave it (one whose post moves keeps up with it); a
    // hunter goes to see.
    if (!s.hasPost) go(o, m.investigate, Move::Walk);
    else backToPost(s, o);
    if (s.stuck || timeIn(s, m) > kAlertTime || (!s.hasPost && s.arrived && timeIn(s, m) > 2)) return home(s);
    return State::Alert;
}

State engage(const Senses& s, Memory&, const SoldierProfile& p, Orders& o) {
    fight(s, p, o);
    if (!s.seesTarget) return lost(s) ? State::Chase : State::Engage;
    if (!s.hasPost && s.health01 < p.retreatHealth) return State::Retreat;
    // At a post it fights from cover; a hunter presses on in the open and takes cover only when
    // hurt (the retreat above), or two hunters behind cover would trade shots across the map.
    if (p.usesCover && s.hasPost) {
        o.wantCover = true;
        if (s.hasCover && fl::distance(s.position, s.coverPosition) > 0.8f) return State::TakeCover;
    }
    if (s.hasPost) {
        if (fl::distance(s.position, s.postPosition) > 6) backToPost(s, o);
    } else if (s.targetDistance > std::min(p.range * 0.6f, kHuntCloseIn)) {
        go(o, s.targetPosition, Move::Walk);  // a hunter closes in on a distant target
    }
    return State::Engage;
}

State takeCover(const Senses& s, Memory&, const SoldierProfile& p, Orders& o) {
    if (!s.hasCover) return State::Engage;
    fight(s, p, o);
    go(o, s.coverPosition, Move::Run);
    if (s.stuck) {
        o.dropCover = true;
        return State::Engage;
    }
    if (s.arrived || fl::distance(s.position, s.coverPosition) < 0.6f) return State::InCover;
    return State::TakeCover;
}

State inCover(const Senses& s, Memory& m, const SoldierProfile& p, Orders& o) {
    o.stance = Stance::Crouch;
    if (s.hasCover && fl::distance(s.position, s.coverPosition) > 0.6f) go(o, s.coverPosition, Move::Walk);
    if (s.hasLastSeen) aimAt(o, s.lastSeenPosition);
    if (!s.coverSafe) {
        o.wantCover = true;
        return State::Engage;
    }
    reloadWhenLow(s, o, s.clipSize / 2);
    if (s.reloading) return State::InCover;
    if (!s.hasLastSeen || s.now - s.lastSeenTime > 8) return s.hasPost ? (timeIn(s, m) > 12 ? State::Post : State::InCover) : State::Chase;
    if (timeIn(s, m) >= p.coverTime) return State::Peek;
    return State::InCover;
}

State peek(const Senses& s, Memory& m, const SoldierProfile& p, Orders& o) {
    fight(s, p, o);
    o.reload = false;  // reloading waits for cover
    if (!s.coverSafe) return State::Engage;
    if (timeIn(s, m) >= p.peekTime || (s.hasWeapon && s.ammoInClip == 0)) return State::InCover;
    return State::Peek;
}

State chase(const Senses& s, Memory& m, const SoldierProfile&, Orders& o) {
    if (s.seesTarget) return spotted(o);
    if (!s.hasLastSeen) return home(s);
    // A soldier at a post gives up on a target that has gone far from it.
    if (s.hasPost && fl::distance(s.lastSeenPosition, s.postPosition) > 25) return State::Post;
    aimAt(o, s.lastSeenPosition + Vec3(0, 0.2f, 0));
    if (s.arrived || s.stuck || fl::distance(s.position, s.lastSeenPosition) < 1.5f) {
        if (!m.searching) {
            m.searching = true;
            m.searchSince = s.now;
        }
        // Looking around where the target was.
        float a = (s.now - m.searchSince) * 1.6f;
        aimAt(o, s.position + kChest + Vec3(std::sin(a), 0, std::cos(a)) * 10.f);
        if (s.now - m.searchSince > kGiveUpChase) return home(s);
    } else {
        go(o, s.lastSeenPosition, Move::Run);
    }
    if (timeIn(s, m) > 25) return home(s);
    return State::Chase;
}

// A noise heard (a shot from someone unseen among them) while it flinches or in the thought that
// makes it flinch: a soldier that was at ease goes to look at it afterwards, not back to its ease.
void rememberNoise(const Senses& s, Memory& m) {
    if (!s.heard || (m.resume != State::Post && m.resume != State::Hunt && m.resume != State::Alert)) return;
    m.resume = State::Alert;
    m.investigate = s.heardPosition;
}

State flinch(const Senses& s, Memory& m, const SoldierProfile&, Orders&) {
    rememberNoise(s, m);
    return timeIn(s, m) >= kFlinchTime ? m.resume : State::Flinch;
}

State retreat(const Senses& s, Memory& m, const SoldierProfile& p, Orders& o) {
    fight(s, p, o);
    o.wantCover = true;
    if (s.hasCover) go(o, s.coverPosition, Move::Run);
    else if (s.hasRetreatPoint) go(o, s.retreatPoint, Move::Run);
    if (s.arrived) o.stance = Stance::Crouch;
    if (timeIn(s, m) > 8 || s.stuck) return State::Hunt;
    return State::Retreat;
}

}  // namespace

State think(State state, const Senses& s, Memory& m, const SoldierProfile& p, Orders& o) {
    o = Orders{};
    State next = state;
    if (state == State::Dead) return State::Dead;
    if (s.health01 <= 0) {
        next = State::Dead;
    } else if (s.wasHit && state != State::Flinch && s.now - m.lastFlinch >= kFlinchGap) {
        // Whatever it was doing, a hit makes it flinch first; it goes back to it afterwards (a peek
        // goes back into cover).
        m.resume = state == State::Peek ? State::InCover : state;
        rememberNoise(s, m);
        m.lastFlinch = s.now;
        o.flinch = true;
        next = State::Flinch;
    } else {
        switch (state) {
            case State::Post: next = post(s, m, p, o); break;
            case State::Hunt: next = hunt(s, m, p, o); break;
            case State::Alert: next = alert(s, m, p, o); break;
            case State::Engage: next = engage(s, m, p, o); break;
            case State::TakeCover: next = takeCover(s, m, p, o); break;
            case State::InCover: next = inCover(s, m, p, o); break;
            case State::Peek: next = peek(s, m, p, o); break;
            case State::Chase: next = chase(s, m, p, o); break;
            case State::Flinch: next = flinch(s, m, p, o); break;
            case State::Retreat: next = retreat(s, m, p, o); break;
            case State::Dead: break;
        }
    }
    if (s.danger && next != State::Dead) {
        go(o, s.escapePoint, Move::Run);
        o.stance = Stance::Stand;
        o.fire = false;
    }
    if (next != state) {
        m.stateSince = s.now;
        m.searching = false;
    }
    return next;
}

}  // namespace soldiermind
