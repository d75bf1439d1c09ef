#pragma once
// NavStuckWatch: a service that watches every navigation agent for progress. An agent on its way
// (a path, not stopped, short of its stopping distance) whose way left has not shrunk by a metre
// in 10 s is stuck: one log line names it, where it stands and the scene, and the report is kept.
// An agent that waits (stopped, without a path, or arrived) is not watched, and starts afresh.
// It looks twice a second; a playtest adds it to count the soldiers and zombies that stick.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace fl {

class NavStuckWatch : public Service {
public:
    static constexpr float kStuckSeconds = 10.f;

    struct Report {
        std::string name;  // the agent's object
        Vec3 position{0.f};
        float time = 0;    // game time of the report
    };

    void afterUpdate(World& world) override;
    void beforeSceneLoad(World&) override { watched_.clear(); }
    const std::vector<Report>& reports() const { return reports_; }

private:
    struct Watch {
        float best = 0;  // the least way left seen
        float since = 0;  // when it last shrank by a metre
        bool reported = false;
    };
    std::unordered_map<uint64_t, Watch> watched_;
    std::vector<Report> reports_;
    float nextLook_ = 0;
};

}  // namespace fl
