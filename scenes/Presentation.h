#pragma once
#include "platform/core/Engine.h"
#include "platform/render/ParticleEmitter.h"
#include <vector>

class ParticleManager;
class WorkPlace;

namespace scenes {

class TuningReader;
struct IslandTuning;

// The tuning section "particles": one burst per effect. A brick's dust takes the colour of its
// island's bricks, from the islands' own tuning; the other looks are set here. Each burst reads
// count, speed [min, max], spread, life [min, max], size [min, max], gravity, drag, spin, shrink,
// and its colours.
struct ParticleTuning {
    platform::ParticleBurst brickDust, stageDust, unlock, ticket, confetti;
    ParticleTuning();
    void Read(TuningReader& r);
};

// The scene's sound and effect players:
//   SoundManager (its clips synthesised)
//   ParticleManager → Unlock, BrickBreak0, NextStage, ... (one ParticleEmitter per kind, named
//   after it)
// Adds "particles" to the state dump.
ParticleManager* BuildPresentation(platform::Engine& engine, const ParticleTuning& tuning);

// Gives each island's brick dust the colour of its bricks, and the stands' confetti its burst.
void DressParticles(ParticleManager& particles, const std::vector<IslandTuning>& islands,
                    const std::vector<WorkPlace*>& workplaces, const ParticleTuning& tuning);

} // namespace scenes
