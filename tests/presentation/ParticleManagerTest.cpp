#include "presentation/ParticleManager.h"
#include "platform/core/Engine.h"
#include <gtest/gtest.h>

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

} // namespace
