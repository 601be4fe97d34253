/*
 * Builds small physics scenes for tests and records trigger call-ins as strings. The builders go
 * through Object, which places a game object by local position; they then add a collider, body or
 * mover and return that component so a test can adjust it. Steps advances the engine, and each
 * TriggerLog attached through Log appends to one shared vector, so entries from different objects
 * stay in the order in which they were told.
 */
#pragma once
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "tests/platform/EngineFixture.h"
#include <string>
#include <vector>

namespace testing_support {

// Logs trigger call-ins as "<name>.enter:<other object's name>".
class TriggerLog : public platform::Component {
  public:
    // The vector is borrowed by reference, so it must outlive this component.
    TriggerLog(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    std::vector<std::string>& log;
    std::string name;
    // Optional; lets a test destroy or deactivate objects from inside a call-in.
    std::function<void(const std::string& kind, platform::Collider& other)> hook;

  protected:
    void OnTriggerEnter(platform::Collider& other) override { Record("enter", other); }
    void OnTriggerStay(platform::Collider& other) override { Record("stay", other); }
    void OnTriggerExit(platform::Collider& other) override { Record("exit", other); }

  private:
    void Record(const std::string& kind, platform::Collider& other) {
        // Logged before the hook runs, so the entry is there and the other object's name has been
        // read even if the hook destroys that object.
        log.push_back(name + "." + kind + ":" + other.gameObject().name);
        if (hook) hook(kind, other);
    }
};

// Bases are destroyed in reverse order, so LogHolder goes last, after EngineFixture.
struct PhysicsFixture : LogHolder, EngineFixture {
    platform::PhysicsWorld& world() { return engine.physics(); }

    // One frame of exactly one physics step.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(engine.time.fixedDeltaTime);
    }

    platform::GameObject* Object(const std::string& name, glm::vec3 position,
                                 platform::GameObject* parent = nullptr) {
        platform::GameObject* o = engine.CreateObject(name, parent);
        // Local to the parent when there is one: a child at {1, 0, 0} under an unrotated, unscaled
        // parent at {1, 0, 0} lands at x = 2.
        o->transform.localPosition = position;
        return o;
    }
    platform::BoxCollider* Box(const std::string& name, glm::vec3 position, glm::vec3 size,
                               bool trigger = false, platform::GameObject* parent = nullptr) {
        auto* c = Object(name, position, parent)->AddComponent<platform::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    platform::SphereCollider* Sphere(const std::string& name, glm::vec3 position, float radius,
                                     bool trigger = false, platform::GameObject* parent = nullptr) {
        auto* c = Object(name, position, parent)->AddComponent<platform::SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    // A ball-shaped rigid body of the given radius.
    platform::Rigidbody* Ball(const std::string& name, glm::vec3 position, float radius) {
        platform::GameObject* o = Object(name, position);
        auto* body = o->AddComponent<platform::Rigidbody>();
        o->AddComponent<platform::SphereCollider>()->radius = radius;
        return body;
    }
    // A character with a mover standing with its feet at `feet`.
    platform::CharacterController* Character(const std::string& name, glm::vec3 feet) {
        return Object(name, feet)->AddComponent<platform::CharacterController>();
    }
    // A large floor whose top is at y = 0.
    platform::BoxCollider* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    // The name is only the prefix of the entries and need not match the object's: logging "Zone"
    // as "zone" gives "zone.enter:Bone".
    TriggerLog* Log(platform::GameObject* o, const std::string& name) {
        return o->AddComponent<TriggerLog>(log, name);
    }
};

} // namespace testing_support
