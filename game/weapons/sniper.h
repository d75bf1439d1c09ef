#pragma once
// sniper: a bolt-action rifle with a scope. Each shot works the bolt afterwards (the bolt clip, the
// ready sound, a casing) unless it emptied the magazine; the magazine reload discards what was left
// in it and ends with the bolt. While the rifle is aimed in, the scope overlay covers the screen and
// the rifle itself is out of the way.

#include "game/weapons/FirearmBase.h"

class sniper : public fl::BehaviourOf<sniper, FirearmBase> {
public:
    std::string ejectshellAnim = "Bolt";      // the bolt clip
    fl::Handle<fl::GameObject> scopeOverlay;  // shown while aimed in
    fl::Handle<fl::GameObject> model;         // the rifle's drawn shape, hidden while aimed in
    bool scoped = false;

    void fire() override;
    void reload() override;
    fl::Task fireSequence();
    fl::Task reloadSequence();

    void update() override;
    void onDisable() override;

    static void reflect(fl::Reflector<sniper>& r);

private:
    void setScoped(bool on);
};
