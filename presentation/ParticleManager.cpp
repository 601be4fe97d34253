#include "presentation/ParticleManager.h"

platform::ParticleEmitter* ParticleManager::EmitterOf(ParticleType particleType) const {
    for (const ParticleClass& c : particleClasses)
        if (c.particleType == particleType) return c.particleSystem.Get();
    return nullptr;
}

// A kind without an entry plays nothing: the scene provides every kind, and a missing effect
// must not stop the game event that asked for it.
void ParticleManager::PlayParticle(ParticleType particleType, const glm::vec3& worldPosition) {
    platform::ParticleEmitter* emitter = EmitterOf(particleType);
    if (!emitter) return;
    emitter->transform().SetPosition(worldPosition);
    emitter->Play();
}

void ParticleManager::PlayParticle(ParticleType particleType, const glm::vec3& worldPosition,
                                   const glm::quat& worldRotation) {
    platform::ParticleEmitter* emitter = EmitterOf(particleType);
    if (!emitter) return;
    emitter->transform().SetPosition(worldPosition);
    emitter->transform().SetRotation(worldRotation);
    emitter->Play();
}
