#pragma once
#include "platform/core/Component.h"
#include "platform/render/ParticleEmitter.h"
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace platform {

// A surface look, shared by every renderer that holds it (changing a shared material changes
// them all, as the front wall's scrolling texture relies on).
struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    std::string texture; // empty: plain colour
    glm::vec2 textureOffset{0.0f};
};
using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef MakeMaterial(std::string name, glm::vec4 color) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    return m;
}

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane };

// Draws one built-in mesh, scaled by the object's transform, while enabled and active.
class MeshRenderer : public Component {
  public:
    MeshKind mesh = MeshKind::Box;
    MaterialRef material;
};

} // namespace platform
