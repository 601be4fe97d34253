#pragma once
#include "platform/core/Component.h"
#include <algorithm>
#include <glm/glm.hpp>

// Arc helpers shared by everything that flies: pulled bones and paid items.
class CurveManager : public platform::Component {
  public:
    // The quadratic Bézier from a through b to c; t outside [0, 1] holds the nearer end, so a
    // flight that overshoots its last frame lands exactly on c.
    static glm::vec3 Curve(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, float t) {
        return CurveUnclamped(a, b, c, std::clamp(t, 0.0f, 1.0f));
    }
    static glm::vec3 CurveUnclamped(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                    float t) {
        const glm::vec3 p = a + (b - a) * t;
        const glm::vec3 q = b + (c - b) * t;
        return p + (q - p) * t;
    }
};
