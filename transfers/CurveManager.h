#pragma once
#include "platform/core/Component.h"
#include <algorithm>
#include <glm/glm.hpp>

// Arc helpers shared by everything that flies: pulled bones now, paid items later.
class CurveManager : public platform::Component {
  public:
    // The quadratic Bézier from a through b to c; t outside [0, 1] holds the nearer end, so a
    // flight that overshoots its last frame lands exactly on c.
    static glm::vec3 Curve(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, float t) {
        const float s = std::clamp(t, 0.0f, 1.0f);
        const glm::vec3 p = a + (b - a) * s;
        const glm::vec3 q = b + (c - b) * s;
        return p + (q - p) * s;
    }
};
