#pragma once
// The scene helpers the zombies read: patrol paths, the names a link gives its crossing
// animations, the animation and curve of each kind of link, the targets a zombie's sight looks
// for, and the tag a wave spawner puts on the zombies it releases.
//
// Sections: WaypointsPath · OffMeshLinkIdentifier · OffmeshLinksAreas · TargetsToDetect · SpawnHelper.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"

class ZombieWaves;

// A patrol path: the object and its children are the waypoints, in order. Each becomes a
// destination marker (tag "Destination", a sphere trigger, layer 11) when the path is created, so a
// zombie touching one knows it has arrived; the path object itself keeps no collider. An empty
// `waypoints` list takes the path's children in order.
class WaypointsPath : public fl::Behaviour<WaypointsPath> {
public:
    std::vector<fl::Handle<fl::GameObject>> waypoints;

    void awake() override;
    static void reflect(fl::Reflector<WaypointsPath>& r) {}
};

// On an off-mesh link: the animator bools a zombie raises while crossing it from its start end or
// from its end end.
class OffMeshLinkIdentifier : public fl::Behaviour<OffMeshLinkIdentifier> {
public:
    std::string startBoolName;
    std::string endBoolName;

    static void reflect(fl::Reflector<OffMeshLinkIdentifier>& r) {
        r.field("startBoolName", &OffMeshLinkIdentifier::startBoolName).field("endBoolName", &OffMeshLinkIdentifier::endBoolName);
    }
};

// A height curve over a crossing: keys (time 0-1, metres) joined by straight lines, holding the
// nearest key outside them; no keys is flat (0).
struct OffmeshCurve {
    std::vector<std::pair<float, float>> keys;
    float evaluate(float t) const;
};

// One kind of link (a vault, a jump): the animator bool that names it, the lift over the crossing
// and its length.
struct OffmeshLinksAreas {
    std::string AnimatorBool = "Vault";
    OffmeshCurve offmeshCurve;
    float TransitDuration = 1.5f;
};

// One entry of a zombie's sight list: a tag it chases and how much it cares.
struct TargetsToDetect {
    std::string targetTag;
    int targetDetectionPriority = 1;
};

// Put on a zombie by the wave spawner that releases it: its wave, spawn point, spawner and target
// (the player). A zombie with one always chases the target.
class SpawnHelper : public fl::Behaviour<SpawnHelper> {
public:
    int _myWave = 0;
    fl::Handle<fl::GameObject> _mySpawnPoint;
    fl::Handle<fl::Component> _waveSpawner;  // a component that is ZombieWaves
    fl::Handle<fl::GameObject> Target;

    void Initialize(fl::GameObject* target, int wave, fl::GameObject* spawnPoint, fl::Component* waveSpawner);
    // Tells the zombie it is one released by a wave.
    void awake() override;
    // The zombie died: its spawner frees the spawn point and moves the waves on.
    void DetachFromWave();

    static void reflect(fl::Reflector<SpawnHelper>& r) {
        r.field("_myWave", &SpawnHelper::_myWave).op("DetachFromWave", &SpawnHelper::DetachFromWave);
    }
};
