#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Render.h"
#include "presentation/ParticleType.h"
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

// One emitter per effect kind, moved to where it is asked for and played there.
class ParticleManager : public platform::Component {
  public:
    using ParticleType = ::ParticleType;
    struct ParticleClass {
        std::string name; // editor label
        ParticleType particleType = ParticleType::Unlock;
        platform::Ref<platform::ParticleEmitter> particleSystem;
    };

    static inline platform::Ref<ParticleManager> scr;
    std::vector<ParticleClass> particleClasses;

    void PlayParticle(ParticleType particleType, const glm::vec3& worldPosition);
    void PlayParticle(ParticleType particleType, const glm::vec3& worldPosition,
                      const glm::quat& worldRotation);
    // The emitter of a kind (the first entry of that kind), or null.
    platform::ParticleEmitter* EmitterOf(ParticleType particleType) const;

  protected:
    void OnCreate() override { scr = this; }
    void OnDestroy() override {
        if (scr == this) scr.Reset();
    }
};
