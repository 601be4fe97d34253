#pragma once
#include "platform/core/Curve.h"
#include "platform/core/Engine.h"
#include "platform/render/Render.h"
#include <glm/glm.hpp>

class BagManager;
class GameManager;
class PlayerScript;
namespace platform {
class FloatingJoystick;
}

namespace scenes {

class TuningReader;

// The tuning section "player": walking, the level and bag curves, the capsule, the look.
struct PlayerTuning {
    float walkSpeed = 6;
    platform::Curve need = platform::Curve::Linear({{0, 0}, {20, 1}, {60, 2}, {140, 3}, {300, 4}});
    platform::Curve capacity = platform::Curve::Linear({{0, 10}, {1, 12}, {2, 15}, {3, 18}});
    float capsuleRadius = 0.4f, capsuleHeight = 1.8f, stepOffset = 0.3f, slopeLimit = 45;
    struct Look {
        glm::vec4 body{1.0f, 0.55f, 0.1f, 1}, skin{1.0f, 0.85f, 0.69f, 1},
            cap{0.18f, 0.44f, 0.85f, 1}, bag{0.55f, 0.33f, 0.16f, 1}, steel{0.72f, 0.75f, 0.8f, 1},
            handle{0.6f, 0.4f, 0.22f, 1}, bike{0.9f, 0.2f, 0.2f, 1}, tyre{0.15f, 0.15f, 0.17f, 1},
            bagBone{0.95f, 0.92f, 0.85f, 1};
        int bagPieces = 10; // one for every two bones of the largest early bag
    } look;

    void Read(TuningReader& r);
};

// The hub's notifications that the player's character shows: its bag and bone counter.
void ConnectToHub(GameManager& gm, PlayerScript& player);

// A character's bag on its back (BagManager), with the bone pieces that show how full it is.
BagManager* BuildBag(platform::Engine& engine, platform::GameObject* model,
                     const platform::MaterialRef& leather, const platform::MaterialRef& ivory,
                     int pieces);

// The player's character as every scene builds it:
//   Player (CharacterController, PlayerScript, JoystickMovement)
//     Model (Animator, Rig, AnimationHandle, trigger capsule) → Body, Head, Cap, Shovel, Bike, Bag
//     BoneCounter (BoneDisplayer)
PlayerScript* BuildPlayer(platform::Engine& engine, const PlayerTuning& tuning,
                          platform::FloatingJoystick* joystick, glm::vec3 position);

} // namespace scenes
