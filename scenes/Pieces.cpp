#include "scenes/Pieces.h"

namespace scenes {

using platform::GameObject;

GameObject* Box(platform::Engine& engine, const char* name, GameObject* parent, glm::vec3 at,
                glm::vec3 size, const platform::MaterialRef& material, bool solid) {
    GameObject* o = engine.CreateObject(name, parent);
    o->transform.localPosition = at;
    if (solid) o->AddComponent<platform::BoxCollider>()->size = size;
    if (material) {
        GameObject* mesh = engine.CreateObject("Mesh", o);
        mesh->transform.localScale = size;
        mesh->AddComponent<platform::MeshRenderer>()->material = material;
    }
    return o;
}

platform::BoxCollider* Trigger(platform::Engine& engine, const char* name, const char* tag,
                               GameObject* parent, glm::vec3 at, glm::vec3 size) {
    GameObject* o = engine.CreateObject(name, parent);
    o->tag = tag;
    o->transform.localPosition = at;
    auto* box = o->AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return box;
}

GameObject* MeshPart(platform::Engine& engine, const char* name, GameObject* parent,
                     platform::MeshKind mesh, const platform::MaterialRef& material, glm::vec3 at,
                     glm::vec3 scale, glm::quat rotation) {
    GameObject* o = engine.CreateObject(name, parent);
    o->transform.localPosition = at;
    o->transform.localRotation = rotation;
    o->transform.localScale = scale;
    auto* look = o->AddComponent<platform::MeshRenderer>();
    look->mesh = mesh;
    look->material = material;
    return o;
}

GameObject* Marker(platform::Engine& engine, const char* name, GameObject* parent, glm::vec3 at) {
    GameObject* o = engine.CreateObject(name, parent);
    o->transform.localPosition = at;
    return o;
}

} // namespace scenes
