#pragma once
// Engine time. Game time is scaled by the time scale (0 pauses it, and the fixed steps with it);
// real time is not. Inside a fixed step, deltaTime() is the fixed step and time() the fixed time.

#include <cstdint>

namespace fl {

class Time {
public:
    float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
    double timePrecise() const { return inFixedStep_ ? fixedTime_ : time_; }
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float realtimeSinceStartup() const { return static_cast<float>(realtime_); }
    double realtimePrecise() const { return realtime_; }
    // This frame's real length exactly as the frame loop was given it (before the maximum applies):
    // what a recording keeps to run the frame again.
    double realDeltaPrecise() const { return realDelta_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    float timeSinceLevelLoad() const { return static_cast<float>(time_ - levelLoadTime_); }
    float timeScale() const { return timeScale_; }
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    uint64_t frameCount() const { return frameCount_; }
    uint64_t fixedStepCount() const { return fixedStepCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // The time scale runs from 0 (paused) to kMaxTimeScale: beyond it one frame would move things
    // further than the world is wide. Values outside, and non-finite ones, are refused with a log line.
    static constexpr float kMaxTimeScale = 100.f;
    void setTimeScale(float scale);
    // Non-positive or non-finite values are refused with a log line.
    void setFixedDeltaTime(float seconds);
    void setMaximumDeltaTime(float seconds);

private:
    friend class World;
    double realDelta_ = 0;
    double time_ = 0, unscaledTime_ = 0, realtime_ = 0, fixedTime_ = 0, levelLoadTime_ = 0;
    double fixedAccumulator_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.f;
    float maximumDeltaTime_ = 1.f / 3.f;
    uint64_t frameCount_ = 0, fixedStepCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace fl
