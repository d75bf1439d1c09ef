/*
 * Keeps the planks as handles and tears them off from the front of the list. Handles whose object
 * is gone are purged before the list is tested, so planks destroyed elsewhere count as torn off.
 * Both awake and DequeBarricade end in open() once no piece is left.
 */
#include "game/actors/Barricade.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

using namespace fl;

void Barricade::awake() {
    if (!gameObject().compareTag("Barricades")) gameObject().tag = "Barricades";
    std::erase_if(pieces, [](const Handle<GameObject>& p) { return !p; });
    if (pieces.empty()) open();
    else
        for (auto& l : links)
            if (OffMeshLink* link = l.get()) link->activated = false;
}

// Counts live handles only, so it is right even before the next purge.
int Barricade::piecesLeft() const {
    return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [](const Handle<GameObject>& p) { return bool(p); }));
}

Task Barricade::DequeBarricade() {
    std::erase_if(pieces, [](const Handle<GameObject>& p) { return !p; });
    if (pieces.empty()) {
        open();
        co_return;
    }
    // The reference stays valid after the erase, which removes the list's handle and not the
    // plank.
    GameObject& piece = *pieces.front().get();
    pieces.erase(pieces.begin());
    // Loose: no longer part of the barricade, it falls where it was pulled.
    piece.transform().setParent(nullptr, true);
    // Used when no zombie is named, or when it stands within a millimetre horizontally and
    // normalizing would divide by almost zero.
    Vec3 away = transform().forward();
    if (GameObject* z = Zombie.get()) {
        Vec3 d = piece.transform().position() - z->transform().position();
        d.y = 0;
        if (glm::length(d) > 1e-3f) away = glm::normalize(d);
    }
    Rigidbody& body = piece.addComponent<Rigidbody>();
    body.mass = 4;
    body.addForce((-away + Vec3(0, 0.6f, 0)) * tearForce, ForceMode::VelocityChange);
    world().destroy(piece, pieceLifetime);
    // Tested in the same call that took the last plank, so the way opens while that plank still
    // lies there.
    if (pieces.empty()) open();
    co_await nextFrame();
}

// Each step sets a fixed state, so a repeated call changes nothing more.
void Barricade::open() {
    allDequed = true;
    for (auto& l : links)
        if (OffMeshLink* link = l.get()) link->activated = true;
    for (NavMeshObstacle* o : gameObject().getComponents<NavMeshObstacle>()) o->setEnabled(false);
    // The collider stays for zombies to find (they see the barricade is down), but no longer blocks.
    for (Collider* c : gameObject().getComponents<Collider>()) c->isTrigger = true;
}
