#pragma once
// ServicesBootstrap: brings up the app-services SDK. One second after its scene starts it asks the
// SDK to check and fix its dependencies; an answer other than Available is logged and changes
// nothing else. The first copy lives for the run; a later copy removes itself.

#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"

class ServicesBootstrap : public fl::Behaviour<ServicesBootstrap> {
public:
    bool ShowDebugs = false;

    static ServicesBootstrap* Instance(fl::World& world);

    void awake() override;
    void start() override;
    static void reflect(fl::Reflector<ServicesBootstrap>& r);

private:
    fl::Task checkDependencies();
};
