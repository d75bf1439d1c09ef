/*
 * Fires the scene's first-step actions at start while the tutorial key is absent; the test is for
 * the key's presence, so its value plays no part.
 */
#include "game/menu/MenuTutorial.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_service.h"
#include "game/core/PrefKeys.h"

void MenuTutorial::start() {
    fl::PrefsStore* prefs = fl::prefsOf(world());
    if (!prefs || prefs->hasKey(PrefKeys::Tutorial)) return;
    FirstStep.invoke();
    fl::logInfo("menu", "FirstStep");
}

void MenuTutorial::TutorialOne() {
    if (fl::PrefsStore* prefs = fl::prefsOf(world())) prefs->setString(PrefKeys::Tutorial, PrefDefaults::DoneValue);
}
