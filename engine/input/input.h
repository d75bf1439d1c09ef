#pragma once
// The input layer: virtual axes and buttons by name ("Horizontal", "Fire1", ...), keys, the mouse
// and touch pointers, typed text, and the cursor requests the client applies.
//
// Sections: virtual input table · the Input service (queries, cursor, sources).
//
// Timing: the service samples every source in its frame start, so "pressed this frame" (Down) and
// "released this frame" (Up) hold for exactly the frame that follows a change, from the first
// fixed step to the end of the frame, and are false again the frame after.
//
// Smoothed axes (getAxis) move toward the raw value by `sensitivity` units a second, fall back to
// zero by `gravity` units a second when released, and with `snap` jump to zero first when the raw
// value reverses sign. Smoothing uses unscaled time, so menus work while the game is paused.
// Delta inputs ("Mouse X", "Mouse Y") are this frame's movement: never smoothed or clamped.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/input/input_source.h"
#include "engine/input/keys.h"

namespace fl {

class ScriptedInput;
class DeviceInput;
class TouchInput;

// Sees, once a frame after the sources are combined, what they gave together: the frame a replay
// gives back through one source (see input_recording.h), and the frame's unscaled time.
class InputFrameTap {
public:
    virtual ~InputFrameTap() = default;
    virtual void frameSampled(const Input& input, const SourceFrame& combined, float unscaledDeltaTime) = 0;
};

enum class VirtualInputKind {
    Button,  // held or not; as an axis it reads 1 while held
    Axis,    // a value in [-1, 1], smoothed by getAxis
    Delta,   // movement this frame (mouse, look area); getAxis returns the raw value
};

// One named virtual input and its desktop bindings (DeviceInput reads the bindings).
struct VirtualInputDef {
    std::string name;
    VirtualInputKind kind = VirtualInputKind::Button;
    float sensitivity = 1000.f;  // units a second toward the raw value (Axis and Button)
    float gravity = 1000.f;      // units a second back to 0 once released
    float dead = 0.001f;         // raw magnitudes below this count as 0
    bool snap = false;           // reversing jumps through 0 at once
    Key positiveKey = Key::None, negativeKey = Key::None;
    Key altPositiveKey = Key::None, altNegativeKey = Key::None;
    int mouseButton = -1;             // 0-2, or -1
    int mouseAxis = -1;               // 0 = x movement, 1 = y movement (up is positive), or -1
    float mouseScale = 0.1f;          // units per pixel of mouse movement
    GamepadAxis padAxis = GamepadAxis::None;
    float padScale = 1.f;             // a Delta pad axis reads padScale × stick per frame
    GamepadButton padButton = GamepadButton::None;
};

// The game's virtual inputs with keyboard, mouse and gamepad bindings for the desktop:
// Horizontal/Vertical (A/D, W/S, arrows, left stick), Mouse X/Y (mouse, right stick), Fire1 (left
// mouse, right trigger), Aim (right mouse, left trigger), Jump (Space), Sprint (Left Shift),
// Crouch (C), Reload (R), ThrowGrenade (G), Knife (V), Melee (F), Fire2 (middle mouse), and the
// menu's UiUp/UiDown/UiLeft/UiRight (arrows, d-pad), UiHorizontal/UiVertical (left stick) and
// Submit (Return, pad A).
std::vector<VirtualInputDef> defaultVirtualInputs();

enum class CursorLockMode { None, Locked, Confined };

class Input : public Service {
public:
    explicit Input(std::vector<VirtualInputDef> table = defaultVirtualInputs());
    ~Input() override;

    void frameStart(World& world) override;
    // Advances one frame by hand (tests without a World): samples every source and smooths axes.
    void sampleFrame(float unscaledDeltaTime);

    // ---- Virtual input table ----
    // Index of a virtual input, -1 when unknown.
    int indexOf(std::string_view name) const;
    const std::vector<VirtualInputDef>& table() const { return table_; }
    // Adds an input, or replaces the one of the same name (its state restarts). Returns its index.
    int define(VirtualInputDef def);

    // ---- Virtual axes and buttons ----
    // Unknown names read 0 / false and log one line per name ("input").
    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const;
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;
    // Smoothed axes back to 0 at once (the next frame starts from rest).
    void resetInputAxes();

    // ---- Keys, mouse, pointers, text ----
    bool getKey(Key key) const;
    bool getKeyDown(Key key) const;
    bool getKeyUp(Key key) const;
    // By name ("escape", "a", "0"); unknown names read false and log one line per name.
    bool getKey(std::string_view name) const;
    bool getKeyDown(std::string_view name) const;
    bool getKeyUp(std::string_view name) const;
    bool anyKey() const;
    bool anyKeyDown() const;
    // Buttons 0-2; others read false.
    bool getMouseButton(int button) const;
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    // The mouse position, else the first pointer's; (0, 0) when no source reports one.
    Vec2 mousePosition() const { return mousePosition_; }
    // Every pointer this frame, one entry per id (the mouse is id 0), sorted by id.
    const std::vector<PointerState>& pointers() const { return pointers_; }
    // Characters typed since the previous frame (UTF-8).
    const std::string& inputString() const { return text_; }

    // ---- Cursor requests (the client applies them; a touch device ignores them) ----
    CursorLockMode cursorLockState() const { return lockState_; }
    void setCursorLockState(CursorLockMode mode) { lockState_ = mode; }
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }
    // The hardware cursor image by texture name ("" = the system cursor) and its hot spot in pixels.
    const std::string& cursorImage() const { return cursorImage_; }
    Vec2 cursorHotspot() const { return cursorHotspot_; }
    void setCursorImage(std::string texture, Vec2 hotspot = Vec2(0.f));
    // Whether the client's Escape key may toggle the cursor lock (the mouse look of the test
    // scenes). Scenes the pointer drives, such as menus, switch it off; each scene load turns it on.
    bool cursorLockKeyEnabled() const { return cursorLockKey_; }
    void setCursorLockKeyEnabled(bool on) { cursorLockKey_ = on; }
    // Whether the client may show its on-screen game controls (stick, fire buttons). Menus switch
    // it off; each scene load turns it on.
    bool touchControlsAllowed() const { return touchControlsAllowed_; }
    void setTouchControlsAllowed(bool on) { touchControlsAllowed_ = on; }
    void beforeSceneLoad(World&) override {
        cursorLockKey_ = true;
        touchControlsAllowed_ = true;
    }

    // ---- Sources ----
    // Built-in sources, sampled in this order, then any added ones.
    ScriptedInput& scripted() { return *scripted_; }
    DeviceInput& device() { return *device_; }
    TouchInput& touch() { return *touch_; }
    // An extra source; not owned, and must be removed before it dies.
    void addSource(InputSource& source);
    void removeSource(InputSource& source);
    // While set, this source is the only one asked (a replay: nothing the devices, the console or
    // an extra source hold reaches the game). Not owned; null goes back to every source.
    void setExclusiveSource(InputSource* source) { exclusive_ = source; }
    // The recorder of every combined frame; not owned, null for none.
    void setTap(InputFrameTap* tap) { tap_ = tap; }

private:
    struct State {
        float raw = 0, smooth = 0;
        bool held = false, down = false, up = false;
    };
    int resolve(std::string_view name) const;  // logs unknown names once
    void combine(const SourceFrame& merged, float dt);

    std::vector<VirtualInputDef> table_;
    std::vector<State> state_;
    std::array<bool, kKeyCount> keys_{}, keysPrev_{};
    std::array<bool, kMouseButtonCount> mouse_{}, mousePrev_{};
    Vec2 mousePosition_{0.f};
    std::vector<PointerState> pointers_;
    std::string text_;
    CursorLockMode lockState_ = CursorLockMode::None;
    bool cursorVisible_ = true;
    bool cursorLockKey_ = true;
    bool touchControlsAllowed_ = true;
    std::string cursorImage_;
    Vec2 cursorHotspot_{0.f};
    std::unique_ptr<ScriptedInput> scripted_;
    std::unique_ptr<DeviceInput> device_;
    std::unique_ptr<TouchInput> touch_;
    std::vector<InputSource*> extra_;
    InputSource* exclusive_ = nullptr;
    InputFrameTap* tap_ = nullptr;
    std::vector<SourceFrame> frames_;
    mutable std::unordered_set<std::string> reported_;  // unknown names already logged
};

}  // namespace fl
