#pragma once
// Thumper: a two-barrelled gun. The left barrel fires first and the right one fires the last round
// of the clip; each shot flashes its barrel and kicks the view. The reload breaks the gun open and
// throws out the spent casings, then loads: one loading step with a round still in a barrel (the
// short reload), two with both barrels empty. The HUD's reload indicator starts only for an empty
// gun and always ends.

#include "game/weapons/FirearmBase.h"

class Thumper : public fl::BehaviourOf<Thumper, FirearmBase> {
public:
    fl::AudioClipPtr reload2Sound;
    std::string reload2Anim = "Reload2";
    fl::Handle<fl::GameObject> muzzleLeft, muzzleRight;
    fl::Handle<fl::GameObject> muzzlesmokeleft, muzzlesmokeright;
    fl::Handle<fl::GameObject> clipShellLeft, clipShellRight;  // the rounds seen in the open barrels

    void fire() override;
    void reload() override;
    void onstart() override;
    fl::Task reloadSequence();

    void update() override;

    static void reflect(fl::Reflector<Thumper>& r);

private:
    void showLoadedBarrels();
};
