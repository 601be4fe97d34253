#pragma once
#include "museum/DinoStand.h"
#include "platform/core/Engine.h"
#include <glm/glm.hpp>
#include <string>
#include <vector>

class WorkPlace;

namespace scenes {

class TuningReader;

// One stand of a museum level.
struct StandTuning {
    DinoStand::ModelType model = DinoStand::ModelType::Fish;
    std::string id;  // the receiver's save key: 16 letters and digits, fixed once authored
    int bones = 10;  // at least 1
    int stage = 0;   // the workplace stage that unlocks it
    glm::vec2 at{0}; // the plinth's centre from the museum's centre (x, z)
    bool Read(TuningReader& r); // false: the stand is left out
};

// One entry of the tuning list "museums": the museum of an island's workplace.
struct MuseumTuning {
    std::string island = "normal";
    glm::vec3 offset{0, 0, 12}; // the building's centre from the island's origin: north of the pit
    glm::vec2 size{14, 10};     // x by z; the door is in the middle of the south wall
    float wallHeight = 2.2f, frontHeight = 1.0f, doorWidth = 2.4f;
    glm::vec4 wallColor{0.93f, 0.88f, 0.78f, 1}, floorColor{0.82f, 0.74f, 0.62f, 1},
        trimColor{0.55f, 0.36f, 0.2f, 1}, plinthColor{0.45f, 0.5f, 0.58f, 1},
        zoneColor{0.92f, 0.9f, 0.82f, 1}, zoneFocusColor{0.48f, 0.85f, 0.3f, 1},
        lockColor{0.3f, 0.3f, 0.36f, 1}, signColor{0.35f, 0.22f, 0.12f, 1},
        decoColor{0.25f, 0.6f, 0.3f, 1}, bannerColor{0.85f, 0.2f, 0.25f, 1};
    float hopHeight = 0.4f, hopDuration = 0.6f;
    std::vector<std::vector<StandTuning>> levels = DefaultLevels();

    static std::vector<std::vector<StandTuning>> DefaultLevels();
    void Read(TuningReader& r);
};

// A museum beside its workplace's pit (+Z north; the door faces the pit):
//   Museum <island> (MuseumScript, Animator, MuseumBuilding)
//     Floor, Walls (solid; the south wall lower, with the door), Wing1 (portico), Wing2 (tower)
//     MusEnter (trigger over the inside), EnterPoint, Board (the next level's progress texts)
//     Stand <model> … (DinoStand; the stands of later levels hidden)
//       Plinth, Skeleton (ReadAmount, AnimBones) → 8–16 capsule pieces, Lock (label "STAGE n"),
//       Sign (SignScript) → Mark, Picture, PayZone (PayObject, trigger; hidden until unlocked)
//       → Ground, Need, Landing; Confetti, CloseUp and Unlock cameras
//     Deco1 …, Deco2 … (hidden until their level), CamLevel1 …
//   CamWorkplace <island> (the pit view)
// Wires the workplace's museum, its stands and their cameras, and adds
// "receivers", "stands" and "museum" to the state dump.
void BuildMuseum(platform::Engine& engine, WorkPlace& workPlace, glm::vec3 islandOrigin,
                 const MuseumTuning& tuning, bool dumped);

// The skeleton of a dinosaur: its pieces in build order, each a capsule from `from` to `to`
// (x along the body, head towards +x; y up from the plinth's top; z across).
struct BonePiece {
    glm::vec3 from, to;
    float thickness;
};
std::vector<BonePiece> SkeletonOf(DinoStand::ModelType model);

} // namespace scenes
