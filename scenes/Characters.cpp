#include "scenes/Characters.h"
#include "digging/BagDisplays.h"
#include "platform/animation/Animator.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/JoystickMovement.h"
#include "player/PlayerScript.h"
#include "ui/AnimationPopup.h"
#include <string>

namespace scenes {

using platform::GameObject;

namespace {
constexpr int kBagPieces = 10; // one for every two bones of the largest early bag
}

PlayerScript* BuildPlayer(platform::Engine& engine, const Tuning::Player& tuning,
                          platform::FloatingJoystick* joystick, glm::vec3 position) {
    GameObject* root = engine.CreateObject("Player");
    root->tag = "Player";
    root->transform.localPosition = position;
    auto* mover = root->AddComponent<platform::CharacterController>();
    mover->radius = tuning.capsuleRadius;
    mover->height = tuning.capsuleHeight;
    mover->center = {0, tuning.capsuleHeight / 2, 0};
    mover->stepOffset = tuning.stepOffset;
    mover->slopeLimit = tuning.slopeLimit;

    GameObject* model = engine.CreateObject("Model", root);
    auto* anim = model->AddComponent<platform::Animator>();
    auto* rig = model->AddComponent<platform::Rig>();
    model->AddComponent<AnimationHandle>();
    auto* trigger = model->AddComponent<platform::CapsuleCollider>();
    trigger->isTrigger = true;
    trigger->radius = tuning.capsuleRadius + 0.1f;
    trigger->height = tuning.capsuleHeight;
    trigger->center = {0, tuning.capsuleHeight / 2, 0};
    for (const char* part : {"Body", "Head", "Cap"})
        engine.CreateObject(part, model);
    GameObject* shovel = engine.CreateObject("Shovel", model, false);
    GameObject* bike = engine.CreateObject("Bike", model, false);
    GameObject* bagObject = engine.CreateObject("Bag", model);
    auto* bag = bagObject->AddComponent<BagManager>();
    for (int i = 0; i < kBagPieces; ++i) {
        GameObject* piece = engine.CreateObject("Piece" + std::to_string(i), bagObject, false);
        piece->transform.localPosition = {0, 0.1f * float(i), 0};
        piece->AddComponent<platform::MeshRenderer>()->mesh = platform::MeshKind::Capsule;
        bag->bones.push_back(piece);
    }
    GameObject* counterObject = engine.CreateObject("BoneCounter", root);
    auto* counter = counterObject->AddComponent<BoneDisplayer>();
    counter->txt = counterObject->AddComponent<platform::Text>();
    counter->anim = counterObject->AddComponent<platform::Animator>();
    counter->popup = counterObject->AddComponent<AnimationPopup>();
    counter->boneIcon = engine.CreateObject("Icon", counterObject)->AddComponent<platform::Image>();
    counter->boneIcon->sprite = counter->bone1;

    auto* movement = root->AddComponent<JoystickMovement>();
    movement->isPlayer = true;
    movement->joystick = joystick;
    movement->rotate = model;
    movement->speed = tuning.walkSpeed;

    auto* player = root->AddComponent<PlayerScript>();
    player->isPlayer = true;
    player->joystickMovement = movement;
    player->anim = anim;
    player->rig = rig;
    player->bag = bag;
    player->shovel = shovel;
    player->objBike = bike;
    player->boneDisplayer = counter;
    player->need = tuning.need;
    player->capacity = tuning.capacity;
    return player;
}

} // namespace scenes
