#pragma once
#include "platform/core/Console.h"
#include "platform/core/Curve.h"
#include "platform/core/Resources.h"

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

    // A missing or malformed asset gives one console error naming it; the values then stay
    // empty (no level curve, a bag of 0), so the fault shows at once in play.
    static Tuning Load(const platform::Resources& resources, platform::Console& console);
};

} // namespace scenes
