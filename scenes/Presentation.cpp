#include "scenes/Presentation.h"
#include "presentation/ParticleManager.h"
#include "presentation/SoundBank.h"
#include "presentation/SoundManager.h"

namespace scenes {

void BuildPresentation(platform::Engine& engine) {
    SoundBank::Fill(*engine.CreateObject("SoundManager")->AddComponent<SoundManager>());
    auto* particles = engine.CreateObject("ParticleManager")->AddComponent<ParticleManager>();
    for (ParticleType type : kAllParticleTypes) {
        ParticleManager::ParticleClass entry;
        entry.particleType = type;
        entry.particleSystem = engine.CreateObject("Particles", &particles->gameObject())
                                   ->AddComponent<platform::ParticleEmitter>();
        particles->particleClasses.push_back(entry);
    }
}

} // namespace scenes
