#pragma once
// The clip player: a component that plays named clips (a weapon's ready, fire, reload and hide),
// one at a time, advanced by the animation service in game time. A clip that reaches its end is no
// longer playing unless it loops or clamps forever.
//
//   auto& anim = weapon.addComponent<fl::AnimationPlayer>();
//   anim.addClip("Fire", 0.25f).addEvent(0.f, "EjectShell");
//   anim.addClip("Reload", 2.0f);
//   anim.setSpeed("Fire", 1.1f);
//   anim.play("Fire");            // restarts it; others stop
//   if (!anim.isPlaying()) ...    // the fire clip has run out

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"

namespace fl {

enum class WrapMode {
    Once,          // plays to the end, then stops and rewinds
    Loop,          // starts over at the end
    PingPong,      // runs forward then backward, forever (no events: a pose-only mode)
    ClampForever,  // holds the last frame and keeps playing until stopped
};

struct ClipEvent {
    float normalizedTime = 0;  // 0 start, 1 end of the clip
    std::string operation;
    Value argument;
};

// One clip and its playback state.
struct AnimationClipState {
    std::string name;
    float length = 1;   // seconds at speed 1
    float speed = 1;
    WrapMode wrapMode = WrapMode::Once;
    float time = 0;     // seconds into the clip (for PingPong, into the current leg)
    bool playing = false;
    std::vector<ClipEvent> events;

    float normalizedTime() const { return length > 0 ? time / length : 0.f; }
    AnimationClipState& addEvent(float normalizedTime, std::string operation, Value argument = {}) {
        events.push_back(ClipEvent{normalizedTime, std::move(operation), std::move(argument)});
        return *this;
    }
};

class AnimationPlayer : public Behaviour<AnimationPlayer> {
public:
    std::string defaultClip;        // played on enable when playAutomatically; the first clip added when empty
    bool playAutomatically = true;

    static void reflect(Reflector<AnimationPlayer>& r);

    // Adds a clip (or replaces the length and wrap mode of one of the same name). A length that is
    // not positive logs one line and falls back to 1 s. The reference stays valid until the next addClip.
    AnimationClipState& addClip(std::string name, float length, WrapMode wrap = WrapMode::Once);
    // Null when there is no clip of that name.
    AnimationClipState* clip(std::string_view name);
    const AnimationClipState* clip(std::string_view name) const;
    bool hasClip(std::string_view name) const { return clip(name) != nullptr; }
    size_t clipCount() const { return clips_.size(); }

    // Plays a clip from its start, stopping every other one; a clip that is already playing
    // restarts. False (and one log line) for an unknown name. play() plays the default clip.
    bool play(std::string_view name);
    bool play();
    void stop();                       // every clip, rewound
    void stop(std::string_view name);
    bool isPlaying() const;            // any clip
    bool isPlaying(std::string_view name) const;
    // Seconds at speed 1; 0 and one log line for an unknown name.
    float clipLength(std::string_view name) const;
    float defaultClipLength() const;
    // Playback speed of one clip (the fire clip's rate sets the rate of fire). Unknown: one log line.
    void setSpeed(std::string_view name, float speed);

    // One step of deltaTime seconds. The service calls it; tests and tools may too.
    void advance(float deltaTime);

    void onEnable() override;
    void onDisable() override;

    void playOp(std::string name) { play(name); }

private:
    void fireEvents(const AnimationClipState& c, float from, float to, bool closedEnd);
    const std::string& resolvedDefault() const;

    std::vector<AnimationClipState> clips_;
};

}  // namespace fl
