/*
 * Turns SDL events, one at a time, into a DeviceState holding keys, mouse, touches and one game
 * controller. Events are fed to handle, the state is then sampled, and afterSample follows to
 * apply the releases held back so that quick clicks and taps are seen. The finger table and the
 * per-button flags live between events and have to stay in step with the same DeviceState, which
 * is why releaseAll resets both sides. Just the finger events make handle return true.
 */
#include "engine/render/gl/sdl_devices.h"

#include <algorithm>

#include "engine/core/log.h"

namespace fl {

// Works from scancodes, which name a key's physical position, so the result does not follow the
// keyboard layout. The range arithmetic needs Key to list A to Z, Alpha1 to Alpha9 and F1 to F12
// consecutively, as SDL does: C is two past A in both. SDL puts 0 after 9, so it has its own case.
Key keyFromScancode(SDL_Scancode c) {
    if (c >= SDL_SCANCODE_A && c <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + (c - SDL_SCANCODE_A));
    if (c >= SDL_SCANCODE_1 && c <= SDL_SCANCODE_9) return static_cast<Key>(static_cast<int>(Key::Alpha1) + (c - SDL_SCANCODE_1));
    if (c >= SDL_SCANCODE_F1 && c <= SDL_SCANCODE_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (c - SDL_SCANCODE_F1));
    switch (c) {
        case SDL_SCANCODE_0: return Key::Alpha0;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_GRAVE: return Key::Backquote;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        default: return Key::None;
    }
}

namespace {

// SDL numbers the middle button 2 and the right one 3, while the state arrays use 1 for right and
// 2 for middle. Other buttons, such as side buttons, give -1, which must be filtered out before
// indexing.
int mouseIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// An axis without a counterpart becomes None, which handle drops before it touches the array.
GamepadAxis padAxis(Uint8 a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return GamepadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return GamepadAxis::RightTrigger;
        default: return GamepadAxis::None;
    }
}

GamepadButton padButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
        default: return GamepadButton::None;
    }
}

}  // namespace

SdlDevices::~SdlDevices() {
    // The handle has to be given back while SDL's controller subsystem is still up, so this object
    // should go before SDL is shut down.
    if (pad_) SDL_GameControllerClose(pad_);
}

void SdlDevices::openFirstController(DeviceState& state) {
    // One controller is used at a time: another one plugged in meanwhile is ignored, and is picked
    // up when the current one is removed and the joysticks are scanned again.
    if (pad_) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        pad_ = SDL_GameControllerOpen(i);
        if (!pad_) continue;
        // The loop index is a device index, which shifts as devices come and go. Later events
        // carry the instance id, so that is what gets remembered.
        padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
        state.gamepadConnected = true;
        logInfo("input", str("game controller connected: ", SDL_GameControllerName(pad_) ? SDL_GameControllerName(pad_) : "unnamed"));
        return;
    }
}

bool SdlDevices::handle(const SDL_Event& e, DeviceState& s, Vec2 windowSize) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Key k = keyFromScancode(e.key.keysym.scancode);
            if (k != Key::None) s.keys[static_cast<size_t>(k)] = e.type == SDL_KEYDOWN;
            return false;
        }
        case SDL_TEXTINPUT: s.text += e.text.text; return false;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;  // touches arrive as fingers too
            s.hasMouse = true;
            s.mousePosition = Vec2(float(e.motion.x), float(e.motion.y));
            // Motion is summed while the position is replaced, because several events can arrive
            // between samples: steps of 3 and 4 must count as 7.
            s.mouseDelta += Vec2(float(e.motion.xrel), float(e.motion.yrel));
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;
            int b = mouseIndex(e.button.button);
            s.hasMouse = true;
            s.mousePosition = Vec2(float(e.button.x), float(e.button.y));
            // Tested after the position is stored, so an unmapped button still updates the pointer
            // but never reaches the arrays.
            if (b < 0) return false;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                s.mouseButtons[size_t(b)] = true;
                pressedSinceSample_[size_t(b)] = true;
                // A new press cancels a release still waiting, so down, up, down within one sample
                // leaves the button held afterwards.
                releasePending_[size_t(b)] = false;
            } else if (pressedSinceSample_[size_t(b)]) {
                releasePending_[size_t(b)] = true;
            } else {
                s.mouseButtons[size_t(b)] = false;
            }
            return false;
        }
        case SDL_CONTROLLERDEVICEADDED: openFirstController(s); return false;
        case SDL_CONTROLLERDEVICEREMOVED:
            // For a removal `which` is an instance id, so unplugging some other controller changes
            // nothing here.
            if (pad_ && e.cdevice.which == padId_) {
                SDL_GameControllerClose(pad_);
                // Has to be null before openFirstController is called, as that returns at once
                // while a pad is set. The axes and buttons are zeroed because no further events
                // would bring a held stick or button back to rest.
                pad_ = nullptr;
                s.gamepadConnected = false;
                s.gamepadAxes = {};
                s.gamepadButtons = {};
                logInfo("input", "game controller disconnected");
                openFirstController(s);
            }
            return false;
        case SDL_CONTROLLERAXISMOTION: {
            if (e.caxis.which != padId_) return false;
            GamepadAxis a = padAxis(e.caxis.axis);
            if (a == GamepadAxis::None) return false;
            // SDL axes run from -32768 to 32767, so full negative would come out slightly below -1
            // without the clamp.
            float v = std::max(-1.f, float(e.caxis.value) / 32767.f);
            s.gamepadAxes[static_cast<size_t>(a)] = v;
            return false;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (e.cbutton.which != padId_) return false;
            GamepadButton b = padButton(e.cbutton.button);
            if (b != GamepadButton::None) s.gamepadButtons[static_cast<size_t>(b)] = e.type == SDL_CONTROLLERBUTTONDOWN;
            return false;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window; 0.5 across a width of 1280
            // becomes 640.
            Vec2 p(e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y);
            auto it = fingers_.find(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN && it == fingers_.end()) {
                // Small ids, reused once free, so a pointer id stays readable in logs and scripts.
                int id = 1;
                while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
                it = fingers_.emplace(e.tfinger.fingerId, id).first;
                s.touches.push_back(PointerState{id, p, true});
            }
            // A finger with no entry, for example one still on the glass after releaseAll, is
            // ignored until it goes down again, yet the event still counts as a touch.
            if (it == fingers_.end()) return true;
            int id = it->second;
            auto t = std::find_if(s.touches.begin(), s.touches.end(), [id](const PointerState& ps) { return ps.id == id; });
            if (t == s.touches.end()) return true;
            t->position = p;
            if (e.type == SDL_FINGERUP) {
                t->down = false;  // removed after the next sample, so the lift is seen
                fingers_.erase(it);
            }
            return true;
        }
        default: return false;
    }
}

// Call once the state has been read; earlier, it would wipe the clicks and lifts being kept for
// that sample. A button still held has no release pending and stays true.
void SdlDevices::afterSample(DeviceState& s) {
    for (int b = 0; b < kMouseButtonCount; ++b) {
        if (releasePending_[size_t(b)]) s.mouseButtons[size_t(b)] = false;
        releasePending_[size_t(b)] = pressedSinceSample_[size_t(b)] = false;
    }
    std::erase_if(s.touches, [](const PointerState& t) { return !t.down; });
}

// Lets go of everything held, including releases still pending. Clearing the finger table together
// with the touches keeps later motion from looking for entries that are gone. The controller stays
// open and connected, and the mouse position and gathered text are left alone.
void SdlDevices::releaseAll(DeviceState& s) {
    pressedSinceSample_ = {};
    releasePending_ = {};
    s.keys = {};
    s.mouseButtons = {};
    s.touches.clear();
    fingers_.clear();
    s.gamepadButtons = {};
    s.gamepadAxes = {};
}

}  // namespace fl
