#pragma once
// Timer: the clock of a team deathmatch, beside TeamDeathManager. It counts totalTime down every
// frame in game time and shows it as "mm:ss"; when less than one second is left it stops
// (timerIsRunning turns true) and hands the match to TeamDeathManager.TimerStats. The manager
// enables it in team deathmatch and disables it in every other mode.

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "game/match/TeamDeathRules.h"

namespace fl {
class Text;
}

class Timer : public fl::Behaviour<Timer> {
public:
    float totalTime = tdm::kMatchSeconds;  // seconds left
    fl::Handle<fl::Text> timer;            // shows the clock
    bool timerIsRunning = false;           // true once the time is up: the clock has stopped

    void onEnable() override;  // shows the time left at once (02:00 before the first frame)
    void update() override;
    static void reflect(fl::Reflector<Timer>& r);

private:
    void show();
};
