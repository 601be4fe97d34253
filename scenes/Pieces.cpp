/*
 * Builds the small scene objects that larger builders put together: boxes, triggers, mesh parts,
 * markers, labels and camera shots, and sets which collider layers pair with triggers. Each
 * builder creates its object through the engine under the given parent, sets its transform, adds
 * what it needs and returns the object or its main component for further changes. Places are local
 * to the parent, except in Shot, which takes world points. No state is kept between calls.
 */
#include "scenes/Pieces.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "presentation/CameraVirtualAndNormalFOV.h"
#include <cmath>

namespace scenes {

using platform::GameObject;

GameObject* Box(platform::Engine& engine, const char* name, GameObject* parent, glm::vec3 at,
                glm::vec3 size, const platform::MaterialRef& material, bool solid) {
    GameObject* o = engine.CreateObject(name, parent);
    o->transform.localPosition = at;
    if (solid) o->AddComponent<platform::BoxCollider>()->size = size;
    // Without a material there is no mesh child, so a solid box is then an invisible wall, and one
    // that is not solid is a bare object.
    if (material) {
        GameObject* mesh = engine.CreateObject("Mesh", o);
        mesh->transform.localScale = size;
        mesh->AddComponent<platform::MeshRenderer>()->material = material;
    }
    return o;
}

void IgnoreUnheardTriggers(platform::PhysicsWorld& physics) {
    constexpr int kLayers = 32;
    for (int layer = 0; layer < kLayers; ++layer) {
        // The loop also meets the bone layer itself, which is what keeps a pile of bones from
        // pairing with its own kind.
        if (layer != kDiggerLayer) physics.IgnoreLayerTriggers(kBoneLayer, layer);
        if (layer != kTicketLayer) physics.IgnoreLayerTriggers(kVisitorLayer, layer);
    }
    // This leaves diggers all triggers; the two calls after it then take away other diggers' and
    // the entrance's.
    physics.PairWithTriggersOnly(kDiggerLayer);
    physics.IgnoreLayerTriggers(kDiggerLayer, kDiggerLayer);
    physics.IgnoreLayerTriggers(kDiggerLayer, kTicketLayer);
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

platform::Text* Label(platform::Engine& engine, const char* name, GameObject* parent, glm::vec3 at,
                      std::string text, float size, glm::vec4 color) {
    auto* t = Marker(engine, name, parent, at)->AddComponent<platform::Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->outline = true;
    return t;
}

GameObject* Shot(platform::Engine& engine, const std::string& name, GameObject* parent,
                 glm::vec3 from, glm::vec3 to, float fieldOfView) {
    GameObject* o = engine.CreateObject(name, parent, false);
    // World position and rotation are set through the parent's transform, so the parent should
    // already stand in its final place.
    o->transform.SetPosition(from);
    // The two points must differ, or there is no direction to look in.
    o->transform.SetRotation(platform::LookRotation(to - from));
    o->AddComponent<platform::VirtualCamera>()->fieldOfView = fieldOfView;
    // Authored for 9:16; narrower windows keep its width in view.
    auto* fit = o->AddComponent<CameraVirtualAndNormalFOV>();
    fit->isVirtualCamera = true;
    fit->updateInEditor = true; // the window may be resized
    // Turns the vertical angle into the horizontal one seen at the default aspect. At an aspect of
    // 9/16, 55 degrees gives 2 * atan(0.521 * 0.5625), about 32.6 degrees.
    fit->defaultFOV =
        glm::degrees(2 * std::atan(std::tan(glm::radians(fieldOfView) / 2) * fit->defaultAspect));
    return o;
}

} // namespace scenes
