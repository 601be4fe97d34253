#pragma once
#include "platform/core/Engine.h"
#include "scenes/Tuning.h"
#include <glm/glm.hpp>

class PlayerScript;
namespace platform {
class FloatingJoystick;
}

namespace scenes {

// The player's character as every scene builds it:
//   Player (CharacterController, PlayerScript, JoystickMovement)
//     Model (Animator, Rig, AnimationHandle, trigger capsule) → Body, Head, Cap, Shovel, Bike, Bag
//     BoneCounter (BoneDisplayer)
PlayerScript* BuildPlayer(platform::Engine& engine, const Tuning::Player& tuning,
                          platform::FloatingJoystick* joystick, glm::vec3 position);

} // namespace scenes
