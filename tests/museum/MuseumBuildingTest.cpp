#include "museum/MuseumBuilding.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include <gtest/gtest.h>

namespace {

constexpr double kFrame = 1.0 / 60;

// A building of three wings of one part each, the first standing from the start.
struct Building {
    platform::Engine engine;
    platform::Animator* anim = nullptr;
    MuseumBuilding* building = nullptr;
    std::vector<platform::GameObject*> parts;

    Building() {
        platform::GameObject* root = engine.CreateObject("Museum");
        anim = root->AddComponent<platform::Animator>();
        building = root->AddComponent<MuseumBuilding>();
        building->anim = anim;
        for (const char* state : {"Level0", "Level1", "Level2"}) {
            platform::GameObject* part = engine.CreateObject(std::string("Part ") + state, root);
            part->transform.localScale = glm::vec3(2, 3, 4);
            parts.push_back(part);
            building->wings.push_back({state, {part}});
        }
        anim->Play("Level0", 0, 1);
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(kFrame);
    }
    float Height(int wing) const { return parts[size_t(wing)]->transform.localScale->y; }
};

// A wing rises from the ground over its duration, overshooting a little, and then stands at
// its full scale; earlier wings stand, later ones are hidden. A standing building is not
// written again, so nothing of it counts as moved; a wing played again from its start rises
// again.
TEST(MuseumBuilding, AWingRisesThenStandsWithoutBeingWrittenAgain) {
    Building b;
    EXPECT_EQ(b.Height(0), 3);
    EXPECT_FALSE(b.parts[1]->activeSelf());
    EXPECT_FALSE(b.parts[2]->activeSelf());

    b.anim->Play("Level1", 0, 0);
    b.Frames(3);
    EXPECT_TRUE(b.parts[1]->activeSelf());
    EXPECT_GT(b.Height(1), 0);
    EXPECT_LT(b.Height(1), 3);
    float highest = 0;
    for (int i = 0; i < 90; ++i) {
        b.Frames(1);
        highest = std::max(highest, b.Height(1));
    }
    EXPECT_GT(highest, 3) << "it lands with a bounce";
    EXPECT_EQ(b.parts[1]->transform.localScale.get(), glm::vec3(2, 3, 4));
    EXPECT_EQ(b.Height(0), 3);
    EXPECT_FALSE(b.parts[2]->activeSelf());

    for (platform::GameObject* part : b.parts)
        part->transform.WorldVersion(); // derived: moved again only by a write
    b.Frames(5);
    for (platform::GameObject* part : b.parts)
        EXPECT_FALSE(part->transform.moved()) << part->name;

    b.anim->Play("Level2", 0, 0);
    b.Frames(3);
    EXPECT_TRUE(b.parts[2]->activeSelf());
    EXPECT_LT(b.Height(2), 3);
    EXPECT_FALSE(b.parts[1]->transform.moved()) << "an earlier wing stands still";
}

} // namespace
