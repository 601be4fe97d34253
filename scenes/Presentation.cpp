/*
 * Holds the look of the particle bursts, from built-in defaults through the tuning file to the
 * emitters that play them, and creates the sound manager beside them. ParticleTuning starts with
 * the defaults and Read overwrites what the tuning names. BuildPresentation then copies the bursts
 * into one emitter per particle type. DressParticles comes last, once the islands' workplaces and
 * stands exist, to colour the brick dust and set up the stands' confetti. Bursts are copied at
 * each step, so a later change to the tuning does not reach an emitter already set.
 */
#include "scenes/Presentation.h"
#include "museum/DinoStand.h"
#include "museum/WorkPlace.h"
#include "presentation/ParticleManager.h"
#include "presentation/SoundBank.h"
#include "presentation/SoundManager.h"
#include "scenes/Island.h"
#include "scenes/tuning/TuningReader.h"

namespace scenes {

using platform::ParticleBurst;

namespace {

// Each vec2 is a minimum and a maximum. Drag, spin and shrink are not parameters, so they keep
// ParticleBurst's own defaults unless the constructor below sets them.
ParticleBurst Burst(int count, glm::vec2 speed, float spread, glm::vec2 life, glm::vec2 size,
                    float gravity, std::vector<glm::vec4> palette) {
    ParticleBurst b;
    b.count = count;
    b.speedMin = speed.x, b.speedMax = speed.y;
    b.spread = spread;
    b.lifeMin = life.x, b.lifeMax = life.y;
    b.sizeMin = size.x, b.sizeMax = size.y;
    b.gravity = gravity;
    b.palette = std::move(palette);
    return b;
}

// The ranges are packed into vectors holding the current values before reading and unpacked after,
// so the burst passed in supplies the defaults.
void ReadBurst(TuningReader& r, ParticleBurst& b) {
    glm::vec2 speed{b.speedMin, b.speedMax}, life{b.lifeMin, b.lifeMax}, size{b.sizeMin, b.sizeMax};
    r.Count("count", b.count);
    r.Vector("speed", speed);
    r.Number("spread", b.spread, 0);
    r.Vector("life", life);
    r.Vector("size", size);
    r.Number("gravity", b.gravity);
    r.Number("drag", b.drag, 0);
    r.Number("spin", b.spin, 0);
    r.Number("shrink", b.shrink, 0);
    b.speedMin = speed.x, b.speedMax = speed.y;
    b.lifeMin = life.x, b.lifeMax = life.y;
    b.sizeMin = size.x, b.sizeMax = size.y;
    // Up to four colours; those the section names replace the defaults, in order.
    const char* names[] = {"color", "color2", "color3", "color4"};
    // A colour past the palette's end starts from white and is appended, so a skipped name leaves
    // no gap: with one default colour, naming only "color3" makes it the second entry.
    for (size_t i = 0; i < 4; ++i) {
        if (!r.Has(names[i])) continue;
        glm::vec4 c = i < b.palette.size() ? b.palette[i] : glm::vec4(1.0f);
        r.Color(names[i], c);
        if (i < b.palette.size())
            b.palette[i] = c;
        else
            b.palette.push_back(c);
    }
}

// Dust in the bricks' own colour, some pieces lighter and some darker.
std::vector<glm::vec4> Shades(glm::vec4 c) {
    // For (0.8, 0.6, 0.4, 1) the light shade is 0.55 of the colour plus 0.45, (0.89, 0.78, 0.67,
    // 1), and the dark one (0.56, 0.42, 0.28, 1). The dark shade takes back the original alpha,
    // which the multiplication also lowered. The plain colour is listed twice to outweigh either
    // shade.
    const glm::vec4 light = glm::mix(c, glm::vec4(1.0f), 0.45f), dark = c * glm::vec4(0.7f);
    return {c, c, light, {dark.r, dark.g, dark.b, c.a}};
}

} // namespace

// The brick dust's palette is left empty on purpose: that is the sign for DressParticles to derive
// the colours from each island's bricks.
ParticleTuning::ParticleTuning()
    : brickDust(Burst(16, {1.5f, 3.5f}, 0.55f, {0.5f, 0.85f}, {0.14f, 0.28f}, 9.81f, {})),
      stageDust(Burst(40, {2, 5}, 0.8f, {0.7f, 1.2f}, {0.18f, 0.35f}, 4,
                      {{0.85f, 0.78f, 0.62f, 0.9f}, {0.7f, 0.6f, 0.45f, 0.9f}})),
      unlock(Burst(24, {1.5f, 3}, 1, {0.5f, 0.9f}, {0.08f, 0.16f}, 0.5f,
                   {{1, 0.93f, 0.45f, 1}, {1, 1, 1, 1}})),
      ticket(Burst(8, {2, 3}, 0.3f, {0.6f, 0.8f}, {0.16f, 0.22f}, 6, {{1, 0.8f, 0.2f, 1}})),
      confetti(Burst(60, {3, 6}, 0.45f, {1.4f, 2.2f}, {0.12f, 0.2f}, 3,
                     {{0.95f, 0.3f, 0.35f, 1},
                      {0.3f, 0.7f, 0.95f, 1},
                      {1, 0.85f, 0.25f, 1},
                      {0.45f, 0.85f, 0.35f, 1}})) {
    brickDust.shrink = 0.6f;
    stageDust.drag = 1.5f;
    unlock.drag = 2;
    ticket.spin = 1.5f;
    confetti.drag = 1.6f;
    confetti.spin = 2;
    confetti.shrink = 0;
}

// Has to run before BuildPresentation and DressParticles, which copy the values as they then
// stand.
void ParticleTuning::Read(TuningReader& r) {
    r.Section("brickDust", [&](TuningReader& s) { ReadBurst(s, brickDust); });
    r.Section("stageDust", [&](TuningReader& s) { ReadBurst(s, stageDust); });
    r.Section("unlock", [&](TuningReader& s) { ReadBurst(s, unlock); });
    r.Section("ticket", [&](TuningReader& s) { ReadBurst(s, ticket); });
    r.Section("confetti", [&](TuningReader& s) { ReadBurst(s, confetti); });
}

ParticleManager* BuildPresentation(platform::Engine& engine, const ParticleTuning& tuning) {
    SoundBank::Fill(*engine.CreateObject("SoundManager")->AddComponent<SoundManager>());
    auto* particles = engine.CreateObject("ParticleManager")->AddComponent<ParticleManager>();
    for (ParticleType type : kAllParticleTypes) {
        ParticleManager::ParticleClass entry;
        entry.name = ParticleTypeName(type);
        entry.particleType = type;
        auto* emitter = engine.CreateObject(entry.name, &particles->gameObject())
                            ->AddComponent<platform::ParticleEmitter>();
        switch (type) {
        case ParticleType::Unlock:
            emitter->burst = tuning.unlock;
            break;
        case ParticleType::NextStage:
            emitter->burst = tuning.stageDust;
            break;
        case ParticleType::TicketSell:
            emitter->burst = tuning.ticket;
            break;
        default: // the brick dusts, coloured per island by DressParticles
            emitter->burst = tuning.brickDust;
            break;
        }
        // The emitter goes into the entry before push_back, which stores a copy; setting it
        // afterwards would not reach the manager's list.
        entry.particleSystem = emitter;
        particles->particleClasses.push_back(entry);
    }
    // The totals are counted anew at every dump, over the whole engine, so they take in the
    // stands' confetti emitters as well as the manager's.
    engine.stateDump.Add(
        [&engine](nlohmann::ordered_json& s) {
            const auto totals = platform::ParticleEmitter::Count(engine);
            s["particles"] = {{"live", totals.live}, {"bursts", totals.bursts}};
        },
        &particles->gameObject());
    return particles;
}

// The emitters are found by the island's kind of bone, so two islands of one kind share an emitter
// and the later in the list sets its colours.
void DressParticles(ParticleManager& particles, const std::vector<IslandTuning>& islands,
                    const std::vector<WorkPlace*>& workplaces, const ParticleTuning& tuning) {
    for (const IslandTuning& island : islands) {
        platform::ParticleEmitter* dust = particles.EmitterOf(KindOf(island.bone).breakParticle);
        if (!dust) continue;
        // The whole burst is replaced before the colours and the reserve, since both build on it:
        // the reserve reads maxLive from the new burst.
        dust->burst = tuning.brickDust;
        // The test is on the tuning's palette: one colour named there applies to every island's
        // dust in place of the brick shades.
        if (tuning.brickDust.palette.empty()) dust->burst.palette = Shades(island.pit.brickColor);
        // Digging keeps a pit's dust at its cap; the last pit opens an hour or more in.
        dust->Reserve(dust->burst.maxLive);
    }
    // Empty stand slots and stands without confetti are skipped, but the workplace pointers are
    // used unchecked and must not be null.
    for (const WorkPlace* wp : workplaces)
        for (const auto& stand : wp->dinoStands)
            if (stand && stand->psConfetti) {
                stand->psConfetti->burst = tuning.confetti;
                // One burst, as the stand is finished; one restored finished gives it back.
                stand->psConfetti->Reserve(tuning.confetti.count);
            }
}

} // namespace scenes
