// One physics step of a busy pit: ~600 static brick triggers, 20 walking characters with
// trigger capsules, 60 bones as rigid bodies.
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

using namespace platform;

// Counts the trigger call-ins a character gets, as a dig script would look at each.
class ContactCounter : public Component {
  public:
    int calls = 0;

  protected:
    void OnTriggerEnter(Collider&) override { ++calls; }
    void OnTriggerStay(Collider&) override { ++calls; }
    void OnTriggerExit(Collider&) override { ++calls; }
};

struct Pit {
    Engine engine;
    std::vector<CharacterController*> characters;
    std::vector<Rigidbody*> bones;
    int step = 0;

    Pit() {
        engine.RegisterScene(0, "Pit", [](Engine&) {});
        engine.LoadScene(0);
        Solid("Floor", {0, -0.5f, 0}, {30, 1, 30});
        Solid("WallE", {15.5f, 2, 0}, {1, 4, 30});
        Solid("WallW", {-15.5f, 2, 0}, {1, 4, 30});
        Solid("WallN", {0, 2, 15.5f}, {30, 4, 1});
        Solid("WallS", {0, 2, -15.5f}, {30, 4, 1});
        // Bricks: three layers of 10 × 20, 0.9 m apart with gaps, as a dug pit has them.
        for (int layer = 0; layer < 3; ++layer)
            for (int i = 0; i < 10; ++i)
                for (int j = 0; j < 20; ++j) {
                    GameObject* o = engine.CreateObject("Brick");
                    o->tag = "Brick";
                    o->transform.localPosition = {-4.5f + i * 0.9f, 0.4f + layer * 0.85f,
                                                  -9.5f + j * 0.9f};
                    auto* box = o->AddComponent<BoxCollider>();
                    box->size = glm::vec3(0.8f);
                    box->isTrigger = true;
                }
        for (int k = 0; k < 20; ++k) {
            GameObject* o = engine.CreateObject("Worker");
            o->transform.localPosition = {-12.0f + float(k % 5) * 6.0f, 0.02f,
                                          -10.0f + float(k / 5) * 6.0f};
            characters.push_back(o->AddComponent<CharacterController>());
            o->AddComponent<ContactCounter>();
            GameObject* sensor = engine.CreateObject("Sensor", o);
            sensor->transform.localPosition = {0, 0.9f, 0};
            auto* capsule = sensor->AddComponent<CapsuleCollider>();
            capsule->isTrigger = true;
            capsule->radius = 0.5f;
            capsule->height = 1.8f;
        }
        for (int k = 0; k < 60; ++k) {
            GameObject* o = engine.CreateObject("Bone");
            o->tag = "Bone";
            bones.push_back(o->AddComponent<Rigidbody>());
            auto* capsule = o->AddComponent<CapsuleCollider>();
            capsule->radius = 0.05f;
            capsule->height = 0.3f;
        }
        ThrowBones();
        engine.RunFrame(0.0); // run the starts
    }

    void Solid(const char* name, glm::vec3 at, glm::vec3 size) {
        GameObject* o = engine.CreateObject(name);
        o->transform.localPosition = at;
        o->AddComponent<BoxCollider>()->size = size;
    }

    void ThrowBones() {
        for (size_t k = 0; k < bones.size(); ++k) {
            const float a = float(k) * 0.7f;
            bones[k]->transform().localPosition = {8.0f + std::cos(a) * 3.0f, 3.0f,
                                                   std::sin(a) * 6.0f};
            bones[k]->velocity = {std::sin(a * 1.3f) * 4.0f, -6.0f, std::cos(a) * 4.0f};
            bones[k]->angularVelocity = {3, 1, 2};
        }
    }

    // Characters walk circles through the bricks, then the world steps.
    void Step() {
        const float t = float(step++) * 0.02f;
        for (size_t k = 0; k < characters.size(); ++k) {
            const float a = t + float(k);
            characters[k]->Move(glm::vec3(std::cos(a), 0, std::sin(a)) * 0.08f +
                                glm::vec3(0, -0.02f, 0));
        }
        engine.physics().Step(0.02f);
    }
};

// Bones re-thrown every 2 s, so the figure mixes flight, bouncing, settling and sleep.
void BM_PhysicsStepBonesSettling(benchmark::State& state) {
    Pit pit;
    for (auto _ : state) {
        if (pit.step % 100 == 0) pit.ThrowBones();
        pit.Step();
    }
    state.SetLabel("us per step (20 character moves + world step)");
}
BENCHMARK(BM_PhysicsStepBonesSettling)->Unit(benchmark::kMicrosecond);

// Every bone asleep on the floor: the cost of the bricks and characters alone.
void BM_PhysicsStepBonesAsleep(benchmark::State& state) {
    Pit pit;
    for (int i = 0; i < 500; ++i)
        pit.Step();
    int asleep = 0;
    for (Rigidbody* bone : pit.bones)
        asleep += bone->isSleeping();
    for (auto _ : state)
        pit.Step();
    state.counters["bones_asleep"] = asleep;
}
BENCHMARK(BM_PhysicsStepBonesAsleep)->Unit(benchmark::kMicrosecond);

} // namespace
