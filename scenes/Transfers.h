#pragma once
#include "platform/core/Curve.h"
#include "platform/core/Engine.h"
#include <glm/glm.hpp>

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

} // namespace scenes
