#pragma once
// Clip poses: key-framed movement of an object's parts while clips of its AnimationPlayer play.
// A gun's slide runs back on the fire clip, its magazine drops out and back in on the reload, its
// pump or bolt is worked; the parts go back to their rest pose when no clip moves them.
//
//   auto& poses = gun.addComponent<fl::ClipPoses>();
//   poses.addTrack("Fire", slide, {{0, {0, 0, 0}}, {0.3f, {0, 0, -0.04f}}, {1, {0, 0, 0}}});
//   poses.addTrack("Reload", magazine, {{0, {}}, {0.3f, {0, -0.2f, 0}, {20, 0, 0}}, {0.7f, {0, -0.2f, 0}}, {1, {}}});
//
// Keys hold an offset from the part's rest pose (a position added to it, Euler degrees turned after
// it) at a normalised clip time; between keys the offset eases (smoothstep), outside them it holds
// the nearest key. The rest pose is the part's local pose when its first track is added. Poses are
// applied after the animation service has advanced the clips, in lateUpdate.

#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace fl {

struct PoseKey {
    float time = 0;              // 0 start, 1 end of the clip
    Vec3 position{0.f};          // offset from the rest position, in the part's parent frame
    Vec3 eulerAngles{0.f};       // turn after the rest rotation, degrees
};

class ClipPoses : public Behaviour<ClipPoses> {
public:
    // Moves `part` by the keys while `clip` plays. Keys must be in time order (a track out of order
    // logs one line and is not added). A part may have one track per clip.
    void addTrack(std::string clip, GameObject& part, std::vector<PoseKey> keys);
    size_t trackCount() const { return tracks_.size(); }

    // The offset of a track's keys at a normalised time (for tests and tools).
    static PoseKey sample(const std::vector<PoseKey>& keys, float normalizedTime);

    void lateUpdate() override;

private:
    struct Rest {
        Handle<GameObject> part;
        Vec3 position{0.f};
        Quat rotation{1, 0, 0, 0};
        bool posed = false;  // moved by a clip last frame
    };
    struct Track {
        std::string clip;
        size_t rest;
        std::vector<PoseKey> keys;
    };
    std::vector<Rest> rests_;
    std::vector<Track> tracks_;
};

}  // namespace fl
