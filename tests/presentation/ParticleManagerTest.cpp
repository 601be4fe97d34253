#include "presentation/ParticleManager.h"
#include "economy/GameManager.h"
#include "museum/DinoStand.h"
#include "museum/WorkPlace.h"
#include "platform/core/Engine.h"
#include "scenes/Digging.h"
#include "scenes/Presentation.h"
#include "tests/platform/EngineFixture.h"
#include "tests/shell/ShellFixture.h"
#include <gtest/gtest.h>
#include <set>

namespace {

using Kind = ParticleManager::ParticleType;

TEST(ParticleManager, MovesTheOneEmitterOfAKindAndPlaysIt) {
    platform::Engine engine;
    auto* manager = engine.CreateObject("Particles")->AddComponent<ParticleManager>();
    EXPECT_EQ(ParticleManager::scr.Get(), manager);
    auto* tickets = engine.CreateObject("Tickets")->AddComponent<platform::ParticleEmitter>();
    auto* unlock = engine.CreateObject("Unlock")->AddComponent<platform::ParticleEmitter>();
    manager->particleClasses = {{"Unlock", Kind::Unlock, unlock},
                                {"TicketSell", Kind::TicketSell, tickets}};

    // Two requests in one frame leave the one emitter at the second place.
    manager->PlayParticle(Kind::TicketSell, {1, 2, 3});
    manager->PlayParticle(Kind::TicketSell, {-4, 0, 5});
    EXPECT_EQ(tickets->plays, 2);
    EXPECT_EQ(tickets->transform().position(), glm::vec3(-4, 0, 5));
    EXPECT_EQ(unlock->plays, 0);

    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    manager->PlayParticle(Kind::Unlock, {0, 0.25f, 0}, turned);
    EXPECT_EQ(unlock->plays, 1);
    EXPECT_NEAR(glm::abs(glm::dot(unlock->transform().rotation(), turned)), 1.0f, 1e-5f);

    manager->PlayParticle(Kind::NextStage, {9, 9, 9}); // no entry: nothing plays
    EXPECT_EQ(tickets->plays + unlock->plays, 3);
    // The values scene entries refer to.
    EXPECT_EQ(int(Kind::BrickBreak1), 4);
    EXPECT_EQ(int(Kind::BrickBreak2), 5);
}

// An emitter whose last burst is over sits out the frames; a Play or an Emit from then on
// still throws and moves the next burst.
TEST(ParticleEmitter, BurstsAfterAQuietSpellAreThrownAndMoved) {
    testing_support::EngineFixture f;
    auto* emitter = f.engine.CreateObject("Dust")->AddComponent<platform::ParticleEmitter>();
    emitter->burst.lifeMin = emitter->burst.lifeMax = 0.05f;
    f.Frames(5);
    emitter->Play();
    f.Frames(1);
    EXPECT_EQ(int(emitter->particles().size()), emitter->burst.count);
    f.Frames(5);
    EXPECT_TRUE(emitter->particles().empty());
    emitter->Emit();
    const glm::vec3 start = emitter->particles().front().position;
    f.Frames(1);
    ASSERT_FALSE(emitter->particles().empty());
    EXPECT_NE(emitter->particles().front().position, start);
    f.Frames(5);
    EXPECT_TRUE(emitter->particles().empty());
    EXPECT_EQ(emitter->bursts, 2);
}

} // namespace

namespace {

using testing_support::ShellFixture;

// Every kind of the game scene starts a burst of its own: on the next frame its emitter holds
// that many live particles from the last place asked, a brick's dust is in its island's brick
// colour, and the burst falls and is gone after its longest life.
TEST(ParticleManager, EachKindOfTheGameSceneStartsItsOwnBurst) {
    ShellFixture game;
    game.StartInGame();
    ASSERT_TRUE(ParticleManager::scr);
    ParticleManager& manager = *ParticleManager::scr;
    const scenes::PitTuning pit; // the shipped first island keeps the default brick colour
    std::set<const platform::ParticleEmitter*> emitters;
    for (Kind kind : kAllParticleTypes) {
        SCOPED_TRACE(ParticleTypeName(kind));
        platform::ParticleEmitter* emitter = manager.EmitterOf(kind);
        ASSERT_NE(emitter, nullptr);
        emitters.insert(emitter);
        emitter->Clear(); // the layer's dust at the start
        emitter->bursts = 0;
        const glm::vec3 at{3, 2, 1};
        for (int i = 0; i < 3; ++i)
            manager.PlayParticle(kind, at - glm::vec3(float(2 - i)));
        EXPECT_TRUE(emitter->particles().empty());
        emitter->Emit();
        ASSERT_EQ(int(emitter->particles().size()), emitter->burst.count);
        EXPECT_GT(emitter->burst.count, 0);
        for (const auto& p : emitter->particles())
            EXPECT_EQ(p.position, at);
    }
    EXPECT_EQ(emitters.size(), std::size(kAllParticleTypes));
    const auto& dust = manager.EmitterOf(Kind::BrickBreak0)->burst.palette;
    EXPECT_NE(std::find(dust.begin(), dust.end(), pit.brickColor), dust.end());

    game.Frames(1); // requests already thrown make no second burst
    int bursts = 0;
    for (const platform::ParticleEmitter* e : emitters)
        bursts += e->bursts;
    EXPECT_EQ(bursts, int(std::size(kAllParticleTypes)));
    const platform::ParticleEmitter& unlock = *manager.EmitterOf(Kind::Unlock);
    const float startY = unlock.particles().front().position.y;
    game.Frames(10);
    EXPECT_NE(unlock.particles().front().position.y, startY);
    game.Frames(int(4 / ShellFixture::kFrame));
    EXPECT_EQ(platform::ParticleEmitter::Count(game.engine()).live, 0);
}

// A stand's confetti is the confetti burst, and a paused game holds every particle still.
TEST(ParticleManager, StandConfettiBurstsAndPausedTimeFreezesIt) {
    ShellFixture game;
    game.StartInGame();
    const WorkPlace* wp = GameManager::instance->workplaceNormal.Get();
    ASSERT_TRUE(wp && !wp->dinoStands.empty() && wp->dinoStands[0]->psConfetti);
    platform::ParticleEmitter& confetti = *wp->dinoStands[0]->psConfetti;
    EXPECT_EQ(confetti.burst.count, scenes::ParticleTuning().confetti.count);
    EXPECT_GE(confetti.burst.palette.size(), 3u);
    confetti.Play();
    game.Frames(2);
    ASSERT_EQ(int(confetti.particles().size()), confetti.burst.count);
    const auto before = confetti.particles().front().position;
    game.engine().time.timeScale = 0;
    game.Frames(30);
    EXPECT_EQ(confetti.particles().front().position, before);
    EXPECT_EQ(int(confetti.particles().size()), confetti.burst.count);
}

// The pits' dust and the stands' confetti hold their room from the start, so no list grows when
// it is first played, however late in a session; a stand found finished at restore gives its
// confetti's room back.
TEST(ParticleManager, DustAndConfettiHoldTheirRoomFromTheStart) {
    ShellFixture game;
    game.StartInGame();
    const WorkPlace* wp = GameManager::instance->workplaceNormal.Get();
    ASSERT_TRUE(wp && wp->dinoStands.size() >= 2);
    platform::ParticleEmitter& dust =
        *ParticleManager::scr->EmitterOf(KindOf(wp->boneID).breakParticle);
    ASSERT_EQ(int(dust.particles().capacity()), dust.burst.maxLive);
    const auto* dustRoom = dust.particles().data();
    for (int thrown = 0; thrown <= dust.burst.maxLive; thrown += dust.burst.count)
        dust.Emit();
    EXPECT_EQ(int(dust.particles().size()), dust.burst.maxLive);
    EXPECT_EQ(dust.particles().data(), dustRoom);
    platform::ParticleEmitter& played = *wp->dinoStands[0]->psConfetti;
    const auto* room = played.particles().data();
    played.Emit();
    EXPECT_EQ(int(played.particles().size()), played.burst.count);
    EXPECT_EQ(played.particles().data(), room);
    DinoStand& restored = *wp->dinoStands[1];
    ASSERT_GT(restored.psConfetti->particles().capacity(), 0u);
    restored.Finish(true);
    EXPECT_EQ(restored.psConfetti->particles().capacity(), 0u);
}

} // namespace
