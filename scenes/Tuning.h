#pragma once
#include "platform/core/Console.h"
#include "platform/core/Curve.h"
#include "platform/core/Resources.h"
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace scenes {

// Designer-tuned numbers, read from the data asset "Tuning" (curves as [x, y] points joined by
// straight lines).
struct Tuning {
    struct Player {
        float walkSpeed = 0;
        platform::Curve need;
        platform::Curve capacity;
        float capsuleRadius = 0.4f, capsuleHeight = 1.8f, stepOffset = 0.3f, slopeLimit = 45;
    } player;

    // One island's pit and its furniture.
    struct Island {
        std::string id;
        int bone = 0; // BoneID value
        glm::vec3 origin{0.0f};
        float layerHeight = 1.2f;
        int boneCount = 10;
        int brickRows = 5, brickColumns = 6;
        float brickSize = 1.2f;
        int bonePool = 30;
        int elevatorNeedStage = 10;
        int elevatorCars = 2;
        float rideSeconds = 2.5f;
        glm::vec4 groundColor{1.0f}, brickColor{1.0f}, otherLayerColor{1.0f}, boneColor{1.0f};
    };
    std::vector<Island> islands;

    // A missing or malformed asset gives one console error naming it; the values then stay
    // empty (no level curve, a bag of 0), so the fault shows at once in play.
    static Tuning Load(const platform::Resources& resources, platform::Console& console);
};

} // namespace scenes
