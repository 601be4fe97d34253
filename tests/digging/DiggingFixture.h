#pragma once
#include "digging/BonePool.h"
#include "digging/BoneScript.h"
#include "digging/BrickManager.h"
#include "digging/BrickScript.h"
#include "platform/physics/Physics.h"
#include "presentation/ParticleManager.h"
#include "scenes/Digging.h"
#include "tests/player/PlayerFixture.h"
#include <algorithm>
#include <vector>

namespace testing_support {

// What the digging scene adds; a base of its own so it exists before the player fixture's
// constructor builds the scene into it.
struct DiggingParts {
    BrickManager* bricks = nullptr;
    BonePool* pool = nullptr;
    ParticleManager* particles = nullptr;
    platform::MaterialRef active, inactive, boneMat;
};

// The player fixture plus one pit: two layers of 6 × 5 bricks, a pool of bones and the
// particle emitters. The pit lies beyond the ground, walled in, so the only floor under it is
// the brick layers' own plane, and far enough from the player that nothing is pulled unasked.
struct DiggingFixture : DiggingParts, PlayerFixture {
    static constexpr glm::vec3 kPit{150, 0, 0};

    explicit DiggingFixture(int stage = 0, int maxStage = 1000, int poolSize = 30)
        : PlayerFixture(
              [this, maxStage, poolSize](platform::Engine& e) { Build(e, maxStage, poolSize); }) {
        save().stage.emplace();
        save().stage->Set(workPlace->ID, stage); // read by the workplace's start
        Frames(1);
    }

    void Build(platform::Engine& e, int maxStage, int poolSize) {
        particles = e.CreateObject("Particles")->AddComponent<ParticleManager>();
        using Kind = ParticleManager::ParticleType;
        for (Kind k : {Kind::Unlock, Kind::BrickBreak0, Kind::NextStage, Kind::TicketSell,
                       Kind::BrickBreak1, Kind::BrickBreak2}) {
            auto* emitter = e.CreateObject("Fx", &particles->gameObject())
                                ->AddComponent<platform::ParticleEmitter>();
            particles->particleClasses.push_back({"fx", k, emitter});
        }
        active = platform::MakeMaterial("current", {0.63f, 0.44f, 0.24f, 1});
        inactive = platform::MakeMaterial("other", {0.42f, 0.29f, 0.17f, 1});
        boneMat = platform::MakeMaterial("ivory", {0.95f, 0.92f, 0.85f, 1});
        workPlace->maxStage = maxStage;
        workPlace->boneMaterial = boneMat;
        platform::GameObject* pit = e.CreateObject("Pit", &workPlace->gameObject());
        pit->transform.localPosition = kPit;
        scenes::BrickLayout layout;
        layout.activeMaterial = active;
        layout.inactiveMaterial = inactive;
        bricks = scenes::BuildBrickManager(e, pit, *workPlace, layout);
        pool = scenes::BuildBonePool(e, &workPlace->gameObject(), *workPlace, poolSize, boneMat);
        pool->magnetTarget = player;
        // Walls 3.6 and 3 units from the centre, as deep as any test digs.
        const struct {
            glm::vec3 at, size;
        } walls[] = {{{3.7f, 0, 0}, {0.2f, 40, 6}},
                     {{-3.7f, 0, 0}, {0.2f, 40, 6}},
                     {{0, 0, 3.1f}, {7.2f, 40, 0.2f}},
                     {{0, 0, -3.1f}, {7.2f, 40, 0.2f}}};
        for (const auto& w : walls) {
            platform::GameObject* wall = e.CreateObject("Wall");
            wall->transform.localPosition = kPit + w.at;
            wall->AddComponent<platform::BoxCollider>()->size = w.size;
        }
    }

    const BrickManager::BrickStage& Layer(int i) const { return bricks->brickStages[size_t(i)]; }
    float HolderY(int i) const { return Layer(i).brickHolder->transform.localPosition->y; }
    std::vector<BrickScript*> Bricks(int layer) const {
        std::vector<BrickScript*> out;
        for (const auto& b : Layer(layer).bricks)
            out.push_back(b.Get());
        return out;
    }
    int BonesIn(int layer) const {
        int n = 0;
        for (BrickScript* b : Bricks(layer))
            n += b->haveBone && b->objBone->activeSelf();
        return n;
    }
    platform::ParticleEmitter& Emitter(ParticleManager::ParticleType k) const {
        return *particles->EmitterOf(k);
    }
    // Bones of the pool that are out (active).
    std::vector<BoneScript*> LooseBones() const {
        std::vector<BoneScript*> out;
        for (const auto& b : pool->pool)
            if (b && b->gameObject().activeSelf()) out.push_back(b.Get());
        return out;
    }
    void Seconds(double s, double step = kFrame) {
        for (double t = 0; t < s - 1e-9; t += step)
            engine.RunFrame(step);
    }
};

} // namespace testing_support
