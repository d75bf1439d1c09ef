/*
 * Builds a small scene where one counter object is driven two ways: by polling the input service
 * every update, and by menu buttons that call its operations by name. The polled results go to the
 * jump, held-frame and strafe fields, while clicks change only the press total, so the two paths
 * can be read apart.
 */
#include "content/scenes/ui_demo_scene.h"

#include <optional>

#include "content/sound_setup.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/ButtonSound.h"

namespace content {
namespace {

using namespace fl;

// Counts jumps (one per press), frames with the button held, and how far the move axis pushed it.
class JumpCounter : public Behaviour<JumpCounter> {
public:
    int jumps = 0;
    int heldFrames = 0;
    int presses = 0;
    float strafe = 0;
    void update() override {
        Input* in = world().service<Input>();
        // Without an input service the fields keep their last values.
        if (!in) return;
        if (in->getButtonDown("Jump")) ++jumps;
        if (in->getButton("Jump")) ++heldFrames;
        // Overwritten on every update, so it holds the latest axis value and not a running sum.
        strafe = in->getAxisRaw("Horizontal");
    }
    void Press() { ++presses; }
    void PressBy(int n) { presses += n; }
    // The button bindings look up these operation strings, so renaming one here means changing it
    // in the scene builder too.
    static void reflect(Reflector<JumpCounter>& r) {
        r.field("jumps", &JumpCounter::jumps)
            .field("heldFrames", &JumpCounter::heldFrames)
            .field("presses", &JumpCounter::presses)
            .field("strafe", &JumpCounter::strafe)
            .op("Press", &JumpCounter::Press)
            .op("PressBy", &JumpCounter::PressBy);
    }
};

// A button with a label; a click sound when `sound` is given.
Button& addButton(World& w, GameObject& parent, const char* name, Vec2 at, std::optional<AudioType> sound = std::nullopt) {
    GameObject& o = w.createObject(name, &parent.transform());
    o.addComponent<RectTransform>().place(Vec2(0.f), Vec2(240, 80), at);
    o.addComponent<Image>();
    GameObject& label = w.createObject("Text", &o.transform());
    label.addComponent<RectTransform>().stretchToParent();
    label.addComponent<Text>().text = name;
    Button& button = o.addComponent<Button>();
    // With no sound given, the button gets no ButtonSound component at all.
    if (sound) o.addComponent<ButtonSound>().Type = *sound;
    return button;
}

}  // namespace

void buildUiDemoScene(World& w) {
    GameObject& player = w.createObject("Player");
    player.addComponent<JumpCounter>();
    GameObject& canvas = w.createObject("Canvas");
    canvas.addComponent<Canvas>();
    addButton(w, canvas, "Play", Vec2(640, 300), AudioType::UI_Click).onClick.addOperation(player, "JumpCounter", "Press");
    // The trailing 5 is passed to PressBy: one click on Play and one on Bonus bring presses to 6.
    addButton(w, canvas, "Bonus", Vec2(640, 400), AudioType::UI_Click2).onClick.addOperation(player, "JumpCounter", "PressBy", 5);
    addButton(w, canvas, "Locked", Vec2(640, 500)).interactable = false;
    addSoundController(w);
}

}  // namespace content
