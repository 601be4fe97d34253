#pragma once
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include <glm/glm.hpp>

// Small pieces every builder uses.
namespace scenes {

// Collider layers: what stops characters but must not hide them from the camera.
constexpr int kInvisibleWallLayer = 1;

// A box: solid unless told otherwise, drawn when given a material (its look is a child "Mesh"
// scaled to the size, so the object's own scale stays 1 for its children).
platform::GameObject* Box(platform::Engine& engine, const char* name, platform::GameObject* parent,
                          glm::vec3 at, glm::vec3 size, const platform::MaterialRef& material,
                          bool solid = true);

// A trigger volume with a tag.
platform::BoxCollider* Trigger(platform::Engine& engine, const char* name, const char* tag,
                               platform::GameObject* parent, glm::vec3 at, glm::vec3 size);

// An empty object marking a place.
platform::GameObject* Marker(platform::Engine& engine, const char* name,
                             platform::GameObject* parent, glm::vec3 at);

} // namespace scenes
