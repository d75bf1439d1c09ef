/*
 * Keeps a list of named clip states and moves the playing ones forward in time, sending their
 * timed events as messages to the player's own object. play() rewinds every state before starting
 * one, and advance() then steps whatever is marked as playing according to its wrap mode. Event
 * handlers may call back into the player, so advance() stores the new time and playing flag before
 * it fires and reads events from a copy. While enabled, the player is registered with the world's
 * AnimationSystem, if there is one.
 */
#include "engine/anim/animation_player.h"

#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace fl {

// stop() is overloaded, so the cast picks the version without arguments.
void AnimationPlayer::reflect(Reflector<AnimationPlayer>& r) {
    r.field("defaultClip", &AnimationPlayer::defaultClip)
        .field("playAutomatically", &AnimationPlayer::playAutomatically)
        .op("Play", &AnimationPlayer::playOp)
        .op("Stop", static_cast<void (AnimationPlayer::*)()>(&AnimationPlayer::stop));
}

AnimationClipState& AnimationPlayer::addClip(std::string name, float length, WrapMode wrap) {
    if (!(length > 0)) {
        logError("anim", str("clip '", name, "' on '", gameObject().name, "' has length ", length, "; using 1 s"));
        length = 1;
    }
    // Adding a name again changes only length and wrap mode; the state's events, speed, time and
    // playing flag carry on.
    if (auto* c = clip(name)) {
        c->length = length;
        c->wrapMode = wrap;
        return *c;
    }
    AnimationClipState& c = clips_.emplace_back();
    c.name = std::move(name);
    c.length = length;
    c.wrapMode = wrap;
    return c;
}

AnimationClipState* AnimationPlayer::clip(std::string_view name) {
    for (auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

const AnimationClipState* AnimationPlayer::clip(std::string_view name) const {
    for (const auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

const std::string& AnimationPlayer::resolvedDefault() const {
    // The result is a reference, so the case without clips needs an empty string that outlives the
    // call.
    static const std::string none;
    if (!defaultClip.empty()) return defaultClip;
    return clips_.empty() ? none : clips_.front().name;
}

bool AnimationPlayer::play(std::string_view name) {
    AnimationClipState* target = clip(name);
    // An unknown name returns before anything is touched, so the current clip plays on.
    if (!target) {
        logError("anim", str("animation player on '", gameObject().name, "' has no clip '", name, "'"));
        return false;
    }
    // The target is rewound too, so playing a clip that is already running restarts it.
    for (auto& c : clips_) {
        c.playing = false;
        c.time = 0;
    }
    target->playing = true;
    return true;
}

bool AnimationPlayer::play() {
    const std::string& d = resolvedDefault();
    if (d.empty()) return false;  // no clips at all: nothing to play, nothing wrong
    return play(d);
}

void AnimationPlayer::stop() {
    for (auto& c : clips_) {
        c.playing = false;
        c.time = 0;
    }
}

void AnimationPlayer::stop(std::string_view name) {
    // Unlike play() and setSpeed(), an unknown name is ignored without a log line.
    if (auto* c = clip(name)) {
        c->playing = false;
        c->time = 0;
    }
}

bool AnimationPlayer::isPlaying() const {
    for (const auto& c : clips_)
        if (c.playing) return true;
    return false;
}

bool AnimationPlayer::isPlaying(std::string_view name) const {
    const auto* c = clip(name);
    return c && c->playing;
}

float AnimationPlayer::clipLength(std::string_view name) const {
    const auto* c = clip(name);
    if (!c) {
        logError("anim", str("animation player on '", gameObject().name, "' has no clip '", name, "'"));
        return 0;
    }
    // Speed is not applied: a 2 s clip at speed 2 still reports 2, though advance() gets through
    // it in 1 s.
    return c->length;
}

float AnimationPlayer::defaultClipLength() const {
    const std::string& d = resolvedDefault();
    // Caught here so that the log says there are no clips instead of naming an empty one.
    if (d.empty()) {
        logError("anim", str("animation player on '", gameObject().name, "' has no clips"));
        return 0;
    }
    return clipLength(d);
}

void AnimationPlayer::setSpeed(std::string_view name, float speed) {
    if (auto* c = clip(name))
        c->speed = speed;
    else
        logError("anim", str("animation player on '", gameObject().name, "' has no clip '", name, "'"));
}

void AnimationPlayer::onEnable() {
    if (auto* s = world().service<AnimationSystem>()) s->add(*this);
    // With playAutomatically set, each enabling restarts the default clip from 0. Otherwise a clip
    // that was playing when the player was disabled goes on from its old time, as onDisable()
    // leaves the states alone.
    if (playAutomatically) play();
}

void AnimationPlayer::onDisable() {
    if (auto* s = world().service<AnimationSystem>()) s->remove(*this);
}

void AnimationPlayer::fireEvents(const AnimationClipState& c, float from, float to, bool closedEnd) {
    for (const auto& e : c.events) {
        float t = e.normalizedTime * c.length;
        // The range leaves out its end so that an event on the border of two steps fires once: in
        // a 2 s clip an event at 0.5 falls at 1 s, is skipped by a step ending there and fired by
        // the next. closedEnd lets the last step of a clip that ends include an event at its very
        // end.
        if (t >= from && (t < to || (closedEnd && t <= to))) gameObject().sendMessage(e.operation, e.argument);
    }
}

void AnimationPlayer::advance(float deltaTime) {
    // Work on a name, not a reference: an event may call play() or addClip() on this player.
    for (size_t i = 0; i < clips_.size(); ++i) {
        if (!clips_[i].playing) continue;
        AnimationClipState& c = clips_[i];
        float step = deltaTime * c.speed;
        // At zero or negative speed the clip holds its time and still counts as playing; it does
        // not run backwards.
        if (step <= 0) continue;
        float from = c.time, to = c.time + step;
        const AnimationClipState snapshot = c;  // events may change the clip list
        switch (c.wrapMode) {
            case WrapMode::Once:
                if (to >= c.length) {
                    // Cleared before the events fire, so a handler sees the clip as finished and
                    // may start it again without that being undone here.
                    c.playing = false;
                    c.time = 0;
                    fireEvents(snapshot, from, snapshot.length, true);
                } else {
                    c.time = to;
                    fireEvents(snapshot, from, to, false);
                }
                break;
            case WrapMode::ClampForever:
                c.time = std::min(to, c.length);
                // The clip stays marked as playing at its end, and the test on from keeps the end
                // events from repeating. With length 1, a step from 0.9 by 0.2 stops at 1 and
                // fires through 1; the next starts at 1 and fires nothing.
                if (from < c.length) fireEvents(snapshot, from, c.time, c.time >= c.length);
                break;
            case WrapMode::Loop: {
                float len = c.length;
                c.time = std::fmod(to, len);
                // Each pass over the clip fires its events once, however many passes the step held.
                float start = from;
                float remaining = step;
                // With length 1, a step of 1.5 from 0.75 covers 0.75 to 1, 0 to 1 and 0 to 0.25,
                // which matches the stored time of 0.25.
                while (remaining > 0) {
                    float span = std::min(remaining, len - start);
                    fireEvents(snapshot, start, start + span, false);
                    remaining -= span;
                    start = 0;
                }
                break;
            }
            case WrapMode::PingPong: {
                // The time runs 0..2L; the pose mirrors in the second half.
                float len = c.length;
                // One round trip is twice the length: with length 2, reaching 4.5 wraps to 0.5.
                c.time = std::fmod(to, 2 * len);
                break;
            }
        }
    }
}

}  // namespace fl
