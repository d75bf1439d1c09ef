#pragma once
// The physics module in one include: layers, colliders, rigid bodies, the character controller, joints,
// ragdolls and the physics world service.
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/core/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
