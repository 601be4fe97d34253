#pragma once
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace platform {
class Text;
}

// Small pieces every builder uses.
namespace scenes {

// Collider layers.
constexpr int kInvisibleWallLayer = 1; // stops characters, hides nothing from the camera
constexpr int kBoneLayer = 2;
constexpr int kDiggerLayer = 3; // the player's and the workers' triggers
constexpr int kVisitorLayer = 4;
constexpr int kTicketLayer = 5; // the museum's entrance, where a visitor pays

// Only the diggers' scripts and the entrance's listen to triggers, so bones pair with the
// diggers alone, visitors with the entrance alone, and diggers with triggers alone, other
// diggers' and the entrance's not among them. Without it a pile of bones in a pit pairs with
// itself and every brick, floor and wall it lies against, each visitor with the island zones it
// walks in, and each digger with the floors it stands on, every step, for nobody.
void IgnoreUnheardTriggers(platform::PhysicsWorld& physics);

// A box: solid unless told otherwise, drawn when given a material (its look is a child "Mesh"
// scaled to the size, so the object's own scale stays 1 for its children).
platform::GameObject* Box(platform::Engine& engine, const char* name, platform::GameObject* parent,
                          glm::vec3 at, glm::vec3 size, const platform::MaterialRef& material,
                          bool solid = true);

// A trigger volume with a tag.
platform::BoxCollider* Trigger(platform::Engine& engine, const char* name, const char* tag,
                               platform::GameObject* parent, glm::vec3 at, glm::vec3 size);

// A drawn part of a model: one built-in mesh at a place, scale and turn under its parent.
platform::GameObject* MeshPart(platform::Engine& engine, const char* name,
                               platform::GameObject* parent, platform::MeshKind mesh,
                               const platform::MaterialRef& material, glm::vec3 at, glm::vec3 scale,
                               glm::quat rotation = glm::quat(1, 0, 0, 0));

// An empty object marking a place.
platform::GameObject* Marker(platform::Engine& engine, const char* name,
                             platform::GameObject* parent, glm::vec3 at);

// A world label at a point under its parent, outlined so it reads over any ground.
platform::Text* Label(platform::Engine& engine, const char* name, platform::GameObject* parent,
                      glm::vec3 at, std::string text, float size, glm::vec4 color = glm::vec4(1));

// A shot: a virtual camera standing at `from` looking at `to` (world points), off until queued.
platform::GameObject* Shot(platform::Engine& engine, const std::string& name,
                           platform::GameObject* parent, glm::vec3 from, glm::vec3 to,
                           float fieldOfView = 55);

} // namespace scenes
