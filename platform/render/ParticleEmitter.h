#pragma once
#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include <algorithm>
#include <glm/glm.hpp>
#include <vector>

namespace platform {

// What one Play throws out: `count` particles from the object's world position, each with its
// own speed, size and a colour picked from the palette, falling under gravity and fading over
// their life. Directions spread from straight up (spread 0) to every way (spread 1).
struct ParticleBurst {
    int count = 12;
    std::vector<glm::vec4> palette{glm::vec4(1.0f)};
    float speedMin = 1.5f, speedMax = 3.5f;
    float spread = 0.6f;
    float lifeMin = 0.5f, lifeMax = 0.9f;
    float sizeMin = 0.08f, sizeMax = 0.16f;
    float gravity = 9.81f; // downwards, units per second²
    float drag = 1.0f;     // share of the speed lost per second
    float spin = 0;        // most turns per second a piece makes (confetti tumbles)
    float shrink = 0.5f;   // share of the size gone at the end of a life
    int maxLive = 256;     // older particles give way past this
};

// A particle burst at the object's position, simulated on the CPU every frame on scaled time
// (a paused game freezes it). Play asks for a burst; the emitter throws it on its next frame
// from where it then is, so requests of one frame make one burst at the last place asked (a
// cleared layer asks once per brick, all at one spot). The window draws the live particles;
// headless runs simulate them all the same, so what is seen and what a state dump counts agree. The
// random draws are the emitter's own: the game's random sequence is the same with and without
// effects.
class ParticleEmitter : public Component {
  public:
    struct Particle {
        glm::vec3 position, velocity;
        glm::vec4 color;
        float age, life, size, angle, spin;
    };

    ParticleEmitter();
    ~ParticleEmitter() override;
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    ParticleBurst burst;
    int plays = 0;  // requests
    int bursts = 0; // bursts thrown

    void Play() {
        ++plays;
        pending = true;
        Wake(kFrameCallIn);
    }
    // Throws the burst at once from the object's world position.
    void Emit();
    void Clear() {
        live.clear();
        pending = false;
    }
    // Room for that many particles at once (at most the cap), taken when the scene is built:
    // an emitter first played hours into a session would otherwise grow its list then, and
    // leave the blocks it outgrew behind.
    void Reserve(int particles) {
        live.reserve(size_t(std::clamp(particles, 0, std::max(1, burst.maxLive))));
    }
    // Gives the room back, for an emitter that will not be played again.
    void Release() {
        Clear();
        live.shrink_to_fit();
    }
    // Advances every particle by dt seconds and drops the ones whose life is over.
    void Simulate(float dt);
    const std::vector<Particle>& particles() const { return live; }
    // Drawn colour and size at this point of a particle's life.
    glm::vec4 ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    // Live particles and bursts started, over every emitter of the engine.
    struct Totals {
        int live = 0, bursts = 0;
    };
    static Totals Count(const class Engine& engine);
    // Every emitter of the engine that is enabled on an active object and has live particles.
    static std::vector<const ParticleEmitter*> Visible(const class Engine& engine);

  protected:
    void OnFrame() override;
    void OnDisable() override { Clear(); }

  private:
    std::vector<Particle> live;
    bool pending = false;
    Random random{0x9E3779B9u};
};

} // namespace platform
