/*
 * Moves an object's parts by key-framed offsets from a rest pose. addTrack fills two lists: one
 * rest entry per part, and tracks that refer to those entries by index. lateUpdate then reads the
 * player's clip states each frame, samples the keys and writes local poses. Because tracks hold
 * indices, rest entries are only appended, never removed or reordered.
 */
#include "engine/anim/clip_poses.h"

#include <algorithm>

#include "engine/anim/animation_player.h"
#include "engine/core/log.h"

namespace fl {

void ClipPoses::addTrack(std::string clip, GameObject& part, std::vector<PoseKey> keys) {
    if (keys.empty() || !std::is_sorted(keys.begin(), keys.end(), [](const PoseKey& a, const PoseKey& b) { return a.time < b.time; })) {
        logError("anim", str("pose track for '", part.name, "' on clip '", clip, "' has no keys or keys out of order"));
        return;
    }
    // A part that already has a track keeps its first rest entry, so adding a track while a clip
    // has it displaced does not record the displaced pose as rest.
    size_t r = 0;
    while (r < rests_.size() && rests_[r].part.get() != &part) ++r;
    if (r == rests_.size())
        rests_.push_back(Rest{Handle<GameObject>(&part), part.transform().localPosition(), part.transform().localRotation()});
    for (Track& t : tracks_)
        if (t.rest == r && t.clip == clip) {
            t.keys = std::move(keys);
            return;
        }
    tracks_.push_back(Track{std::move(clip), r, std::move(keys)});
}

PoseKey ClipPoses::sample(const std::vector<PoseKey>& keys, float t) {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front();
    if (t >= keys.back().time) return keys.back();
    size_t i = 1;
    while (keys[i].time < t) ++i;
    const PoseKey& a = keys[i - 1];
    const PoseKey& b = keys[i];
    // The search leaves a.time < t <= b.time. The next line eases u: a quarter of the way, 0.25 *
    // 0.25 * 2.5, gives about 0.16.
    float u = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.f;
    u = u * u * (3.f - 2.f * u);
    return PoseKey{t, a.position + (b.position - a.position) * u, a.eulerAngles + (b.eulerAngles - a.eulerAngles) * u};
}

void ClipPoses::lateUpdate() {
    const AnimationPlayer* player = gameObject().getComponent<AnimationPlayer>();
    std::vector<bool> posedNow(rests_.size(), false);
    for (const Track& t : tracks_) {
        const AnimationClipState* c = player ? player->clip(t.clip) : nullptr;
        // The first playing track in the list claims its part and later ones skip it, so
        // overlapping clips do not add their offsets.
        if (!c || !c->playing || posedNow[t.rest]) continue;
        Rest& rest = rests_[t.rest];
        GameObject* part = rest.part.get();
        if (!part) continue;
        PoseKey k = sample(t.keys, std::clamp(c->normalizedTime(), 0.f, 1.f));
        part->transform().setLocalPosition(rest.position + k.position);
        part->transform().setLocalRotation(rest.rotation * quatFromEuler(k.eulerAngles));
        posedNow[t.rest] = true;
    }
    // Parts no clip moves any more go back to rest, once.
    for (size_t r = 0; r < rests_.size(); ++r) {
        Rest& rest = rests_[r];
        if (!posedNow[r] && rest.posed)
            if (GameObject* part = rest.part.get()) {
                part->transform().setLocalPosition(rest.position);
                part->transform().setLocalRotation(rest.rotation);
            }
        rest.posed = posedNow[r];
    }
}

}  // namespace fl
