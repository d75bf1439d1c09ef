#pragma once
// shotgun: a pump gun loaded shell by shell. Each shot casts every pellet ray through firebullet,
// then pumps (a sound, the pump clip, a casing) unless it was the last shell, which fires without a
// pump and keeps its casing until the reload. The reload opens the gun, loads one shell a cycle
// (shown in the hand) until the tube is full or the reserve is out, and closes it: shells still in
// the tube stay there.

#include "game/weapons/FirearmBase.h"

class shotgun : public fl::BehaviourOf<shotgun, FirearmBase> {
public:
    fl::Handle<fl::GameObject> handshell;  // the shell in the hand while loading
    fl::AudioClipPtr pumpSound, reloadonceSound, reloadlastSound;
    std::string toreloadAnim = "ToReload", reloadonceAnim = "ReloadOnce", reloadlastAnim = "ReloadLast",
                pumpAnim = "Pump";

    void fire() override;
    void reload() override;
    void onstart() override;
    fl::Task fireSequence();
    fl::Task reloadSequence();

    void update() override;

    static void reflect(fl::Reflector<shotgun>& r);
};
