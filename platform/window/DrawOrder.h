#pragma once
#include "platform/render/Render.h"
#include <algorithm>
#include <array>
#include <glm/glm.hpp>
#include <tuple>
#include <vector>

namespace platform {

// Which of the scene's meshes a frame draws, and in which order. A software renderer pays for
// every pixel it shades, so what is off screen is dropped before it reaches the GL, and opaque
// things go nearest first so that hidden pixels fail the depth test unshaded:
//  - small things (bricks, props, characters) first, then walls and other large boxes;
//  - floors (large, flat, level slabs: ground, pit floors, water) last, highest first, because
//    the camera looks down on them and a higher floor covers a lower one;
//  - within a group, by mesh and texture (one instanced draw each), then nearest first.

// A world-space box round a mesh: the built-in meshes span ±0.5, capsules and cylinders ±1 in
// y, and a plane has no thickness.
struct Bounds {
    glm::vec3 centre, half;
};

inline Bounds WorldBounds(MeshKind mesh, const glm::mat4& model) {
    const bool tall = mesh == MeshKind::Capsule || mesh == MeshKind::Cylinder;
    const glm::vec3 local{0.5f, mesh == MeshKind::Plane ? 0.0f : tall ? 1.0f : 0.5f, 0.5f};
    const glm::mat3 m(model);
    return {glm::vec3(model[3]),
            glm::abs(m[0]) * local.x + glm::abs(m[1]) * local.y + glm::abs(m[2]) * local.z};
}

// The six planes of a view-projection's clip volume, from its rows.
class Frustum {
  public:
    explicit Frustum(const glm::mat4& viewProj) {
        const glm::mat4 t = glm::transpose(viewProj);
        for (int i = 0; i < 3; ++i) {
            planes[size_t(2 * i)] = t[3] + t[i];
            planes[size_t(2 * i + 1)] = t[3] - t[i];
        }
    }
    // False only when the box lies wholly outside one plane (a cheap, conservative test).
    bool Sees(const Bounds& b) const {
        return std::none_of(planes.begin(), planes.end(), [&](const glm::vec4& p) {
            const glm::vec3 n(p);
            return glm::dot(n, b.centre) + glm::dot(glm::abs(n), b.half) + p.w < 0;
        });
    }

  private:
    std::array<glm::vec4, 6> planes;
};

enum class DrawGroup { Small, Large, Floor };

// Bricks, plinths and counters are told apart by a line round their faces; on walls and floors
// it would be a few pixels at the border while every pixel of the face pays for it.
constexpr float kLargeSize = 2.5f;
// A floor is at most this thick and at least this wide both ways.
constexpr float kFloorThickness = 0.5f, kFloorWidth = 2.0f;

inline DrawGroup GroupOf(const glm::mat4& model, const Bounds& b) {
    const float largest =
        std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                  glm::length(glm::vec3(model[2]))});
    if (largest <= kLargeSize) return DrawGroup::Small;
    const bool flat =
        2 * b.half.y <= kFloorThickness && 2 * std::min(b.half.x, b.half.z) >= kFloorWidth;
    return flat ? DrawGroup::Floor : DrawGroup::Large;
}

// One mesh instance of the frame; `texture` is a GL name (0: plain colour).
struct DrawItem {
    MeshKind mesh;
    DrawGroup group;
    unsigned texture;
    float top;   // world height of the top face, for floors
    float depth; // view depth of the centre
    size_t index;

    auto Key() const {
        return std::make_tuple(group, group == DrawGroup::Floor ? -top : 0.0f, mesh, texture,
                               depth);
    }
};

inline void SortForDrawing(std::vector<DrawItem>& items) {
    std::sort(items.begin(), items.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.Key() < b.Key(); });
}

} // namespace platform
