/*
 * Restores the ladder page, paints its buttons and turns a press into a stored level and a scene
 * load. awake() writes the unlock keys before the buttons are painted, because LevelStatus()
 * decides each button's look from those keys. Numbering has to come before painting as well, since
 * the level number is read back from the button's text. A choice goes from the pressed object's
 * name through CurrentSelectedLevel into the preferences, which the loaded scene then reads.
 */
#include "game/match/InfiniteLevelManager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_service.h"
#include "engine/ui/event_system.h"
#include "game/core/PrefKeys.h"
#include "game/menu/MenuManager.h"

using namespace fl;

namespace {

constexpr const char* kLog = "ladder";
constexpr int kShipmentScene = 2;

GameObject* childAt(GameObject& o, size_t i) {
    const auto& kids = o.transform().children();
    return i < kids.size() ? &kids[i]->gameObject() : nullptr;
}

// The button's own number text: the first Text below it.
Text* numberText(GameObject& o) { return o.getComponentInChildren<Text>(true); }

}  // namespace

InfiniteLevelManager* InfiniteLevelManager::Instance(World& world) {
    if (auto* cached = world.cachedInstance<InfiniteLevelManager>()) return cached;
    auto* found = world.findObjectOfType<InfiniteLevelManager>(true);
    world.cacheInstance(found);
    return found;
}

void InfiniteLevelManager::setInteractable(const Handle<Button>& b, bool on) {
    if (Button* button = b.get()) button->interactable = on;
}

void InfiniteLevelManager::numberButtons() {
    for (size_t i = 0; i < levelObjects.size(); ++i) {
        GameObject* o = levelObjects[i].get();
        if (!o) continue;
        // Slot 3 on page 2 becomes 3 + 10 * 2 + 1 = 24. The number goes into both the name and the
        // text, because OnClick() reads the name and LevelStatus() the text; they have to stay
        // equal.
        const std::string number = std::to_string(static_cast<int>(i) + kStride * currentMultiplier + 1);
        o->name = number;
        if (Text* t = numberText(*o)) t->text = number;
    }
}

void InfiniteLevelManager::InitLevelContainer() {
    numberButtons();
    // These lines only switch buttons off, so on a middle page both keep the state they had. With
    // MaxLevels at 0 both go off.
    if (currentMultiplier == 0) setInteractable(PreviousState, false);
    if (currentMultiplier == MaxLevels) setInteractable(NextState, false);
}

void InfiniteLevelManager::LevelStatus() {
    PrefsStore* prefs = prefsOf(world());
    const int c = prefs ? prefs->getInt(PrefKeys::CompleteLevels) : 0;
    for (size_t i = 0; i < levelObjects.size(); ++i) {
        GameObject* o = levelObjects[i].get();
        if (!o) continue;
        Text* t = numberText(*o);
        // A level is unlocked when its key exists, whatever value the key holds. Text that is not
        // a number is looked up as -1, and a button without a Text, or a missing store, counts as
        // locked.
        const bool u = prefs && t && prefs->hasKey(PrefKeys::levelLadderKey(TextCodec<int>::fromText(t->text).value_or(-1)));
        if (t) t->setEnabled(u);
        if (Image* img = o->getComponent<Image>()) {
            img->sprite = u ? unlockSprite : lockSprite;
            img->color = u ? unlockColor : lockColor;
        }
        if (Button* b = o->getComponent<Button>()) b->interactable = u;
        if (GameObject* deco = childAt(*o, 1)) deco->setActive(u);
        // Comes after the general decoration step because it overrides it: this slot hides child 1
        // and, if unlocked, shows the marker in child 0 instead. Slots count from 0, so a value of
        // 3 picks the fourth button.
        if (static_cast<int>(i) == c) {
            if (GameObject* marker = childAt(*o, 0)) marker->setActive(u);
            if (GameObject* deco = childAt(*o, 1)) deco->setActive(false);
        }
    }
}

void InfiniteLevelManager::Next() {
    if (currentMultiplier <= MaxLevels) {
        ++currentMultiplier;
        numberButtons();
        LevelStatus();
    }
    if (currentMultiplier == MaxLevels) setInteractable(NextState, false);
    else setInteractable(PreviousState, true);
}

void InfiniteLevelManager::Previous() {
    // At page 0 nothing changes, which keeps the page from going negative and the numbers from
    // falling below 1.
    if (currentMultiplier > 0) {
        --currentMultiplier;
        numberButtons();
        LevelStatus();
        if (currentMultiplier == 0) setInteractable(PreviousState, false);
    }
    setInteractable(NextState, true);
}

void InfiniteLevelManager::OnClick() {
    EventSystem* events = world().service<EventSystem>();
    GameObject* pressed = events ? events->currentSelectedGameObject() : nullptr;
    // No selection and a name that is not a number both give nullopt; the earlier choice and the
    // preferences then stay untouched.
    const std::optional<int> level = pressed ? TextCodec<int>::fromText(pressed->name) : std::nullopt;
    if (!level) {
        logError(kLog, str("the pressed object '", pressed ? pressed->name : "", "' is no level number; nothing chosen"));
        return;
    }
    CurrentSelectedLevel = *level;
    SaveAndGo();
}

void InfiniteLevelManager::SaveAndGo() {
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    if (prefs->getInt(PrefKeys::Current_Level) != 0) {
        prefs->setInt(PrefKeys::Current_Level, CurrentSelectedLevel);
    } else {
        prefs->setInt(PrefKeys::Current_Level, 1);
        CurrentSelectedLevel = 1;
    }
    // Stored so that awake() reopens the ladder on the page the level was chosen from.
    prefs->setInt(PrefKeys::CurrentMultiplier, currentMultiplier);
    // The Shipment scene reads the campaign keys: play the chosen level of the Shipment campaign.
    const PrefKeys::EnvironmentKeys& shipment = *PrefKeys::findEnvironment("Shipment");
    if (CurrentSelectedLevel >= 1 && CurrentSelectedLevel <= shipment.levelCount) {
        // Mode, campaign and level are written together, because GameManager::start() first finds
        // the mode row and then reads the level from that row's key.
        prefs->setString(PrefKeys::Mode, "Campaign");
        prefs->setString(PrefKeys::CampaignMode, "Shipment");
        prefs->setInt(shipment.levelKey, CurrentSelectedLevel);
    } else {
        logError(kLog, str("ladder level ", CurrentSelectedLevel, " is past the ", shipment.levelCount, " Shipment levels; the level key is left as it is"));
    }
    if (MenuManager* menu = MenuManager::Instance(world())) menu->LoadLevel(kShipmentScene);
}

void InfiniteLevelManager::awake() {
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    currentMultiplier = prefs->getInt(PrefKeys::CurrentMultiplier);
    if (currentMultiplier < 0 || currentMultiplier > MaxLevels) {
        logError(kLog, str("stored CurrentMultiplier = ", currentMultiplier, " is outside pages 0-", MaxLevels, "; showing page 0"));
        // Only the field is reset; the bad stored page remains until SaveAndGo() overwrites it.
        currentMultiplier = 0;
    }
    CurrentSelectedLevel = prefs->getInt(PrefKeys::Current_Level);
    prefs->setString(PrefKeys::levelLadderKey(1), PrefDefaults::UnlockedValue);
    // The ladder follows the campaign: one more level than Shipment has completed.
    const int completed = std::clamp(prefs->getInt(PrefKeys::Unlock), 0, PrefKeys::findEnvironment("Shipment")->levelCount);
    // With 3 levels completed, the keys for 2, 3 and 4 are added; with 0 the loop does not run.
    // Existing keys keep their value and none is removed, so a lower count later does not lock a
    // level again.
    for (int n = 2; n <= completed + 1; ++n)
        if (!prefs->hasKey(PrefKeys::levelLadderKey(n))) prefs->setString(PrefKeys::levelLadderKey(n), PrefDefaults::UnlockedValue);
    InitLevelContainer();
    LevelStatus();
}

void InfiniteLevelManager::reflect(Reflector<InfiniteLevelManager>& r) {
    r.field("currentMultiplier", &InfiniteLevelManager::currentMultiplier)
        .field("CurrentSelectedLevel", &InfiniteLevelManager::CurrentSelectedLevel)
        .field("MaxLevels", &InfiniteLevelManager::MaxLevels)
        .op("InitLevelContainer", &InfiniteLevelManager::InitLevelContainer)
        .op("LevelStatus", &InfiniteLevelManager::LevelStatus)
        .op("Next", &InfiniteLevelManager::Next)
        .op("Previous", &InfiniteLevelManager::Previous)
        .op("OnClick", &InfiniteLevelManager::OnClick)
        .op("SaveAndGo", &InfiniteLevelManager::SaveAndGo);
}
