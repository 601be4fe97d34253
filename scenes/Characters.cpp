/*
 * Builds the player's character from tuning: a root that moves, a model that turns, and the bag,
 * tools and bone counter hung on them. BuildPlayer creates the parts first and then adds the
 * movement and player scripts, whose fields it points at those parts. BuildBag makes the pack and
 * its stack of bone pieces for a given model. ConnectToHub is a separate step that needs a
 * finished player, and it passes the game manager's bone notifications on to that player.
 */
#include "scenes/Characters.h"
#include "digging/BagDisplays.h"
#include "economy/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/JoystickMovement.h"
#include "player/PlayerScript.h"
#include "scenes/Pieces.h"
#include "scenes/tuning/TuningReader.h"
#include "transfers/PaySender.h"
#include "ui/AnimationPopup.h"
#include <string>

namespace scenes {

using platform::GameObject;

// Overwrites the tuning in place. BuildPlayer takes its values while building, so reading again
// later does not change a character that already exists.
void PlayerTuning::Read(TuningReader& r) {
    r.Number("walkSpeed", walkSpeed, 0);
    r.Curve("need", need);
    r.Curve("capacity", capacity);
    r.Number("capsuleRadius", capsuleRadius, 0.05f);
    r.Number("capsuleHeight", capsuleHeight, 0.1f);
    r.Number("stepOffset", stepOffset, 0);
    r.Number("slopeLimit", slopeLimit, 0);
    // The nested section has its own reader, so these keys must be read through l and not through
    // r.
    r.Section("look", [&](TuningReader& l) {
        l.Color("body", look.body);
        l.Color("skin", look.skin);
        l.Color("cap", look.cap);
        l.Color("bag", look.bag);
        l.Color("steel", look.steel);
        l.Color("handle", look.handle);
        l.Color("bike", look.bike);
        l.Color("tyre", look.tyre);
        l.Color("bagBone", look.bagBone);
        l.Count("bagPieces", look.bagPieces, 0);
    });
}

// Each call adds another listener, so a second call for the same player would show every gain
// twice. The listener holds a Ref and does nothing once the player is gone.
void ConnectToHub(GameManager& gm, PlayerScript& player) {
    gm.onBonesAdded.AddListener([target = platform::Ref<PlayerScript>(&player)](int added) {
        if (target) target->ShowCarriedBones(added);
    });
}

// The pack and its pieces are children of the given model and turn with it. With pieces at 0 the
// pack is still built and the list of bones stays empty.
BagManager* BuildBag(platform::Engine& engine, GameObject* model,
                     const platform::MaterialRef& leather, const platform::MaterialRef& ivory,
                     int pieces) {
    GameObject* bagObject = engine.CreateObject("Bag", model);
    bagObject->transform.localPosition = {0, 0.85f, -0.42f};
    MeshPart(engine, "Pack", bagObject, platform::MeshKind::Box, leather, {}, {0.56f, 0.66f, 0.3f});
    auto* bag = bagObject->AddComponent<BagManager>();
    // Even pieces go left and odd ones right, each 0.07 higher than the last: piece 0 lies at x
    // -0.13 and y 0.36, piece 1 at x 0.13 and y 0.43, and piece 9 at y 0.99.
    for (int i = 0; i < pieces; ++i) {
        GameObject* piece = engine.CreateObject("Piece" + std::to_string(i), bagObject, false);
        // Stacked out of the open top, alternately left and right, lying across.
        piece->transform.localPosition = {i % 2 ? 0.13f : -0.13f, 0.36f + 0.07f * float(i), 0};
        // The quarter turn about Z lays the capsule's long axis along X, so the 0.17 in the scale
        // below is the length across the pack, not a height.
        piece->transform.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
        piece->transform.localScale = {0.11f, 0.17f, 0.11f};
        auto* look = piece->AddComponent<platform::MeshRenderer>();
        look->mesh = platform::MeshKind::Capsule;
        look->material = ivory;
        // Pieces are added from the bottom of the stack to the top, so the index in this list
        // follows the height.
        bag->bones.push_back(piece);
    }
    return bag;
}

// The given position is where the feet stand, as the capsules and the body parts are all placed
// upward from it. The joystick is only passed on to the movement script.
PlayerScript* BuildPlayer(platform::Engine& engine, const PlayerTuning& tuning,
                          platform::FloatingJoystick* joystick, glm::vec3 position) {
    GameObject* root = engine.CreateObject("Player");
    root->tag = "Player";
    root->transform.localPosition = position;
    auto* mover = root->AddComponent<platform::CharacterController>();
    mover->radius = tuning.capsuleRadius;
    mover->height = tuning.capsuleHeight;
    // Half the height lifts the capsule so that its lower end is at the root's origin: a height of
    // 1.8 puts the centre at 0.9.
    mover->center = {0, tuning.capsuleHeight / 2, 0};
    mover->stepOffset = tuning.stepOffset;
    mover->slopeLimit = tuning.slopeLimit;

    // The model is a child of its own because the movement script turns it instead of the root.
    // What hangs on the root directly, such as the bone counter, does not turn with it.
    GameObject* model = engine.CreateObject("Model", root);
    auto* anim = model->AddComponent<platform::Animator>();
    auto* rig = model->AddComponent<platform::Rig>();
    model->AddComponent<AnimationHandle>();
    // A second capsule beside the controller's, which only detects overlaps. It is 0.1 wider all
    // round, 0.5 for a radius of 0.4, so it reaches things before the controller is stopped by
    // them.
    auto* trigger = model->AddComponent<platform::CapsuleCollider>();
    trigger->isTrigger = true;
    trigger->layer = kDiggerLayer;
    trigger->radius = tuning.capsuleRadius + 0.1f;
    trigger->height = tuning.capsuleHeight;
    trigger->center = {0, tuning.capsuleHeight / 2, 0};
    // The look: an orange capsule body, a round head, a blue cap; bag, shovel and bike in
    // simple shapes. Model faces +Z, the way it walks.
    const PlayerTuning::Look& look = tuning.look;
    const auto orange = platform::MakeMaterial("player-body", look.body);
    const auto skin = platform::MakeMaterial("player-skin", look.skin);
    const auto cap = platform::MakeMaterial("player-cap", look.cap);
    const auto leather = platform::MakeMaterial("bag", look.bag);
    const auto steel = platform::MakeMaterial("steel", look.steel);
    const auto wood = platform::MakeMaterial("handle", look.handle);
    const auto red = platform::MakeMaterial("bike", look.bike);
    const auto tyre = platform::MakeMaterial("tyre", look.tyre);
    const auto ivory = platform::MakeMaterial("bag-bone", look.bagBone);
    MeshPart(engine, "Body", model, platform::MeshKind::Capsule, orange, {0, 0.8f, 0},
             {0.78f, 0.52f, 0.7f});
    MeshPart(engine, "Head", model, platform::MeshKind::Sphere, skin, {0, 1.5f, 0},
             glm::vec3(0.56f));
    GameObject* capObject = MeshPart(engine, "Cap", model, platform::MeshKind::Cylinder, cap,
                                     {0, 1.72f, 0}, {0.6f, 0.09f, 0.6f});
    // A child of the cap, so its offset and size are in the cap's space and it follows when the
    // cap is moved.
    MeshPart(engine, "Brim", capObject, platform::MeshKind::Box, cap, {0, -0.3f, 0.5f},
             {0.7f, 0.4f, 0.45f});
    GameObject* shovel = engine.CreateObject("Shovel", model, false);
    shovel->transform.localPosition = {0.5f, 0.85f, 0.25f};
    // Tilts the top of the handle forward. The blade, 0.45 below the shovel's origin, swings back
    // by about 0.26 and ends up near z 0 and y 0.48 on the model.
    shovel->transform.localRotation = glm::angleAxis(glm::radians(35.0f), glm::vec3(1, 0, 0));
    MeshPart(engine, "Handle", shovel, platform::MeshKind::Cylinder, wood, {0, 0.1f, 0},
             {0.07f, 0.45f, 0.07f});
    MeshPart(engine, "Blade", shovel, platform::MeshKind::Box, steel, {0, -0.45f, 0},
             {0.3f, 0.32f, 0.05f});
    GameObject* bike = engine.CreateObject("Bike", model, false);
    // A cylinder stands upright by default. The quarter turn about Z lays its axis sideways, so
    // the wheels face along Z, the way the model walks.
    for (float z : {-0.55f, 0.55f})
        MeshPart(engine, "Wheel", bike, platform::MeshKind::Cylinder, tyre, {0, 0.3f, z},
                 {0.6f, 0.06f, 0.6f}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    MeshPart(engine, "Frame", bike, platform::MeshKind::Box, red, {0, 0.5f, 0},
             {0.14f, 0.14f, 1.2f});
    BagManager* bag = BuildBag(engine, model, leather, ivory, look.bagPieces);
    GameObject* counterObject = engine.CreateObject("BoneCounter", root);
    auto* counter = counterObject->AddComponent<BoneDisplayer>();
    counter->txt = counterObject->AddComponent<platform::Text>();
    counter->txt->outline = true; // reads on the snow as on the grass
    counter->anim = counterObject->AddComponent<platform::Animator>();
    counter->popup = counterObject->AddComponent<AnimationPopup>();
    counter->boneIcon = engine.CreateObject("Icon", counterObject)->AddComponent<platform::Image>();
    // Gives the icon a picture from the start, taken from the counter's own bone1.
    counter->boneIcon->sprite = counter->bone1;

    auto* movement = root->AddComponent<JoystickMovement>();
    movement->isPlayer = true;
    movement->joystick = joystick;
    // Must be the model and not the root, or the counter would swing round with every change of
    // direction.
    movement->rotate = model;
    movement->speed = tuning.walkSpeed;

    // Comes after the model, bag, tools and counter, since the fields below take pointers to them.
    auto* player = root->AddComponent<PlayerScript>();
    player->isPlayer = true;
    player->joystickMovement = movement;
    player->anim = anim;
    player->rig = rig;
    player->bag = bag;
    player->shovel = shovel;
    player->objBike = bike;
    player->boneDisplayer = counter;
    // With the default points, an input of 20 gives 1 and 60 gives 2, so 40 lies halfway at 1.5.
    player->need = tuning.need;
    player->capacity = tuning.capacity;
    // Items paid into a receiver leave from the bag.
    root->AddComponent<PaySender>()->startMove = &bag->gameObject();
    // The engine's object tree holds the character and the caller only borrows the pointer. Bone
    // notifications do not reach it until ConnectToHub is called.
    return player;
}

} // namespace scenes
