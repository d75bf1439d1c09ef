#pragma once
// SDL2 devices onto the input layer's device state: keyboard keys, mouse buttons, movement and
// position, typed text, game controllers (sticks, triggers, buttons; plugged in and out at run
// time) and touch fingers (ids from 1, window pixels).

#include <SDL.h>

#include <unordered_map>

#include "engine/input/device_input.h"

namespace fl {

// The input layer's key for an SDL scancode, or Key::None.
Key keyFromScancode(SDL_Scancode code);

class SdlDevices {
public:
    ~SdlDevices();
    // Applies one event to the state. windowSize converts touch positions (SDL gives 0-1).
    // Returns true when the event came from a touch screen (the touch controls show then).
    bool handle(const SDL_Event& e, DeviceState& state, Vec2 windowSize);
    // After the frame has sampled the state: presses and touches that began and ended between two
    // samples were held for that one frame, and are let go now (a quick tap is never lost).
    void afterSample(DeviceState& state);
    // Lets go of every key, button and finger (focus lost: no key stays stuck down).
    void releaseAll(DeviceState& state);
    bool gamepadConnected() const { return pad_ != nullptr; }

private:
    void openFirstController(DeviceState& state);
    SDL_GameController* pad_ = nullptr;
    SDL_JoystickID padId_ = -1;
    std::unordered_map<SDL_FingerID, int> fingers_;
    std::array<bool, kMouseButtonCount> pressedSinceSample_{}, releasePending_{};
    int nextFinger_ = 1;
};

}  // namespace fl
