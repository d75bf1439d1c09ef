/*
 * Runs the match countdown and formats it as a clock face. Each frame either takes the frame time
 * off and redraws the text or, one time, stops the count and reports to the match.
 */
#include "game/match/Timer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "game/match/TeamDeathManager.h"

namespace tdm {

std::string clockText(float seconds) {
    // NaN, infinity and negative values read as "00:00"; a long last frame can push totalTime
    // below 0.
    const float t = std::isfinite(seconds) && seconds > 0.f ? seconds : 0.f;
    int minutes = static_cast<int>(std::floor(t / 60.f));
    int secs = static_cast<int>(std::floor(std::fmod(t, 60.f)));
    if (secs >= 60) {  // a float a hair under a whole minute
        secs = 0;
        ++minutes;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, secs);
    return text;
}

}  // namespace tdm

void Timer::onEnable() {
    if (!timerIsRunning) show();
}

void Timer::update() {
    if (timerIsRunning) return;
    // From 120 s the bell comes after about 119 s, when the face already reads "00:00".
    if (totalTime >= 1.f) {
        totalTime -= time().deltaTime();
        show();
        return;
    }
    timerIsRunning = true;
    if (TeamDeathManager* match = TeamDeathManager::Instance(world())) match->TimerStats();
}

void Timer::show() {
    if (fl::Text* t = timer.get()) t->text = tdm::clockText(totalTime);
}

void Timer::reflect(fl::Reflector<Timer>& r) {
    r.field("totalTime", &Timer::totalTime).field("timerIsRunning", &Timer::timerIsRunning);
}
