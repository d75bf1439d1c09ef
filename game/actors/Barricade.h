#pragma once
// A barricade over a window or a gap: planks (its pieces) that zombies tear off one at a time.
// While any piece is left, its NavMeshObstacle keeps agents out of the opening, the off-mesh links
// through it (a vault through a window) are closed, and its own collider blocks the way; when the
// last piece is gone (allDequed) the obstacle goes off, the links open and the collider turns into a
// trigger (still found by zombies, no longer in the way).
//
// Zombies find it by the tag "Barricades" on its collider, name themselves in `Zombie` while they
// attack it, and each blow runs DequeBarricade.

#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_components.h"

class Barricade : public fl::Behaviour<Barricade> {
public:
    std::vector<fl::Handle<fl::GameObject>> pieces;  // torn off front to back
    std::vector<fl::Handle<fl::OffMeshLink>> links;  // ways through the opening, closed while boarded
    bool allDequed = false;
    fl::Handle<fl::GameObject> Zombie;  // the zombie attacking it
    float pieceLifetime = 3.f;          // a torn-off plank lies this long
    float tearForce = 3.f;              // how hard it is flung, m/s

    // Tears off the next piece: it comes loose, falls away from the zombie and is removed a
    // little later. The last one opens the way.
    fl::Task DequeBarricade();
    int piecesLeft() const;

    void awake() override;
    static void reflect(fl::Reflector<Barricade>& r) {
        r.field("allDequed", &Barricade::allDequed)
            .field("pieceLifetime", &Barricade::pieceLifetime)
            .field("tearForce", &Barricade::tearForce)
            .op("DequeBarricade", &Barricade::DequeBarricade);
    }

private:
    void open();
};
