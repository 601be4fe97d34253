#pragma once
#include "platform/core/Curve.h"
#include "platform/core/Engine.h"
#include "transfers/PayType.h"
#include <glm/glm.hpp>
#include <string>

class PayObject;
class PayPool;

namespace scenes {

class TuningReader;

// The tuning section "transfers": the shared tick curve, the items' spread and the pool.
struct TransfersTuning {
    platform::Curve paySpeed = platform::Curve::Linear({{0, 0.15f}, {1.5f, 0.08f}, {3, 0.05f}});
    float moveRandomness = 0.5f;
    int poolSize = 60; // at least as many items as can fly at once
    glm::vec4 coinColor{1, 0.79f, 0.24f, 1};
    glm::vec4 boneColors[3] = {
        {0.949f, 0.922f, 0.851f, 1}, {0.902f, 0.702f, 0.353f, 1}, {0.749f, 0.89f, 0.949f, 1}};
    void Read(TuningReader& r);
};

// The pay settings and the pool of flying items:
//   PaySettings (SettingsScript)
//   PayPool (PayPool) → PayItem × poolSize (PayMover) → Coin, Bone1, Bone2, Bone3 (one look per
//   PayType)
// Adds the "receivers" and "itemsInFlight" fields to the state dump.
PayPool* BuildTransfers(platform::Engine& engine, const TransfersTuning& tuning);

// Where a character stands to hand `need` of `type` over to the receiver keyed `id`.
struct PayZoneSetup {
    std::string id;
    PayType type = PayType::Money;
    int need = 0;
    glm::vec2 size{2, 2};   // the trigger's (x, z); it stands 2 high
    glm::vec2 ground{1, 1}; // the patch on the floor, in `color`, `focusColor` while paid into
    glm::vec4 color{1}, focusColor{1};
};

// A "PayZone" under `parent` at `at` with its trigger, receiver, "Need" label and ground patch;
// the caller adds where the items land and what completion means.
PayObject* BuildPayZone(platform::Engine& engine, platform::GameObject* parent, glm::vec3 at,
                        const PayZoneSetup& setup, bool active = true);

} // namespace scenes
