#include "platform/render/ParticleEmitter.h"
#include "platform/core/Engine.h"
#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Every emitter alive in the process; each engine's are picked out by their object's engine.
// Kept by construction and destruction, so no list outlives what it holds.
std::vector<ParticleEmitter*>& AllEmitters() {
    static std::vector<ParticleEmitter*> all;
    return all;
}

// A unit direction at most `spread` (0..1) of a half-turn away from straight up.
glm::vec3 Direction(Random& random, float spread) {
    const float turn = random.Range(0.0f, 6.2831853f);
    // Spread scales the cosine, not the angle: at a Value() of 1, a spread of 0.25 gives a cosine
    // of 0.5, a 60° tilt, and 0.5 gives horizontal.
    const float cosTilt = 1.0f - std::clamp(spread, 0.0f, 1.0f) * random.Value() * 2.0f;
    const float sinTilt = std::sqrt(std::max(0.0f, 1.0f - cosTilt * cosTilt));
    return {sinTilt * std::cos(turn), cosTilt, sinTilt * std::sin(turn)};
}
} // namespace

ParticleEmitter::ParticleEmitter() {
    AllEmitters().push_back(this);
}

ParticleEmitter::~ParticleEmitter() {
    auto& all = AllEmitters();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void ParticleEmitter::Emit() {
    pending = false;
    Wake(kFrameCallIn);
    ++bursts;
    const glm::vec3 at = transform().position();
    const ParticleBurst& b = burst;
    const int room = std::max(1, b.maxLive);
    for (int i = 0; i < b.count; ++i) {
        if (int(live.size()) >= room) live.erase(live.begin()); // the oldest give way
        Particle p{};
        p.position = at;
        p.velocity = Direction(random, b.spread) * random.Range(b.speedMin, b.speedMax);
        p.color = b.palette.empty() ? glm::vec4(1.0f)
                                    : b.palette[size_t(random.Range(0, int(b.palette.size())))];
        p.life = std::max(0.01f, random.Range(b.lifeMin, b.lifeMax));
        p.size = random.Range(b.sizeMin, b.sizeMax);
        p.angle = random.Range(0.0f, 6.2831853f);
        p.spin = random.Range(-b.spin, b.spin) * 6.2831853f;
        live.push_back(p);
    }
}

void ParticleEmitter::Simulate(float dt) {
    if (dt <= 0 || live.empty()) return;
    // A drag of 2 over 0.1 s keeps 0.8 of the velocity. The floor at 0 makes a very long frame
    // stop particles rather than reverse them.
    const float keep = std::max(0.0f, 1.0f - burst.drag * dt);
    for (Particle& p : live) {
        p.velocity.y -= burst.gravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
        p.age += dt;
    }
    std::erase_if(live, [](const Particle& p) { return p.age >= p.life; });
}

void ParticleEmitter::OnFrame() {
    if (pending) Emit();
    Simulate(engine().time.deltaTime);
    // Nothing left to throw or move: the frames skip it until the next Play.
    if (!pending && live.empty()) Rest(kFrameCallIn);
}

glm::vec4 ParticleEmitter::ColorOf(const Particle& p) const {
    // Full for the first half of a life, then fading out.
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    // At three quarters of its life a particle has half its alpha left.
    const float fade = t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) * 2.0f;
    return {p.color.r, p.color.g, p.color.b, p.color.a * fade};
}

float ParticleEmitter::SizeOf(const Particle& p) const {
    return p.size * (1.0f - burst.shrink * std::clamp(p.age / p.life, 0.0f, 1.0f));
}

ParticleEmitter::Totals ParticleEmitter::Count(const Engine& engine) {
    Totals totals;
    // Disabled emitters count here, unlike in Visible, and a destroyed emitter takes its bursts
    // out of the total.
    for (const ParticleEmitter* e : AllEmitters()) {
        if (&e->engine() != &engine) continue;
        totals.live += int(e->live.size());
        totals.bursts += e->bursts;
    }
    return totals;
}

std::vector<const ParticleEmitter*> ParticleEmitter::Visible(const Engine& engine) {
    std::vector<const ParticleEmitter*> out;
    for (const ParticleEmitter* e : AllEmitters())
        if (!e->live.empty() && &e->engine() == &engine && e->isActiveAndEnabled())
            out.push_back(e);
    return out;
}

} // namespace platform
