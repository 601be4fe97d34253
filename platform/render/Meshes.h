#pragma once
#include "platform/render/Render.h"
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace platform {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// Triangles wound counter-clockwise seen from outside (in a right-handed view).
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
};

// The built-in meshes, centred on the origin: Box and Sphere fill the unit cube, Capsule and
// Cylinder are 1 wide and 2 tall along Y, Plane is 1 × 1 facing +Y. Low-poly on purpose.
MeshData BuildMesh(MeshKind kind);

} // namespace platform
