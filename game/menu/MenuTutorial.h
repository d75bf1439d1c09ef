#pragma once
// The menu's first tutorial step: run once, on the first menu start after installing, until the
// player finishes it (TutorialOne writes "Tutorial" = "Done").

#include "engine/core/game_object.h"
#include "engine/ui/ui_event.h"

class MenuTutorial : public fl::Behaviour<MenuTutorial> {
public:
    fl::UiEvent<> FirstStep;  // the step's actions, set in the scene

    void start() override;
    void TutorialOne();

    static void reflect(fl::Reflector<MenuTutorial>& r) { r.op("TutorialOne", &MenuTutorial::TutorialOne); }
};
