#include "economy/GameManager.h"
#include "museum/WorkPlace.h"
#include "platform/navigation/Navigation.h"
#include "platform/ui/Text.h"
#include "presentation/DamageIndicator.h"
#include "shell/Corv.h"
#include "tests/scenario/GameFixture.h"
#include "tests/scenario/ShippedTuning.h"
#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// The real game from a fresh save: tap to play, the developer key's bones handed to Fish, whose
// completion brings the first visitor.
struct VisitorsScenario : testing_support::GameFixture, ::testing::Test {
    void Start(const char* events) {
        ASSERT_LE(testing_support::ShippedStand(testing_support::kFishId).bones, 3 * 20)
            << "the three presses of the developer key complete Fish";
        ASSERT_NO_FATAL_FAILURE(LaunchScripted(events));
        ASSERT_TRUE(RunUntil([&] { return State()["visitors"].is_array(); }, 3)) << "game scene";
    }
    json Visitor(int i) { return State()["visitors"][size_t(i)]; }
};

constexpr const char* kFinishFish = R"({"events": [
    {"t": 1.5, "pointer": "down", "pos": [360, 700]}, {"t": 1.5, "pointer": "up", "pos": [360, 700]},
    {"t": 2.0, "key": "b"}, {"t": 2.1, "key": "b"}, {"t": 2.2, "key": "b"},
    {"t": 2.5, "teleport": [-5.6, 0.1, 9.25]},
    {"t": 8.0, "teleport": [0, 0.1, -7]}]})";

// The first visitor walks in through the door and pays the ticket; after its time inside it
// walks out, vanishes, comes back and pays again. Money rises by the price per entry.
TEST_F(VisitorsScenario, AVisitorWalksInPaysLeavesAndPaysAgainOnItsReturn) {
    Start(kFinishFish);
    ASSERT_TRUE(RunUntil([&] { return Visitor(0)["state"] != "inactive"; }, 8)) << "Fish done";
    const double appeared = engine().time.unscaledTime;
    EXPECT_EQ(Visitor(1)["state"], "inactive") << "one stand, one visitor";
    EXPECT_EQ(State()["tickets"]["paid"], 0);
    const int before = Corvanth::Corv::SaveData->currency;
    const int price = testing_support::ShippedTuning().visitors.costs;
    EXPECT_LT(Visitor(0)["position"][2].get<float>(), 7.0f) << "it appears outside the door";

    ASSERT_TRUE(RunUntil([&] { return State()["tickets"]["paid"] == 1; }, appeared + 15));
    EXPECT_EQ(Corvanth::Corv::SaveData->currency, before + price);
    EXPECT_TRUE(Visitor(0)["inside"]);
    const json at = Visitor(0)["position"];
    bool shown = false; // "+price" rising over the visitor
    for (const auto& number : DamageIndicator::scr->damageTexts)
        if (number && number->active && number->txt &&
            number->txt->text == "+" + std::to_string(price)) {
            const glm::vec3 p = number->transform().position();
            shown = std::abs(p.x - at[0].get<float>()) < 0.5f && p.y > 1.5f &&
                    std::abs(p.z - at[2].get<float>()) < 0.5f;
        }
    EXPECT_TRUE(shown);
    EXPECT_EQ(State()["tickets"]["inside"], 1);
    ASSERT_TRUE(RunUntil([&] { return Visitor(0)["state"] == "looking"; }, appeared + 20));
    EXPECT_GT(Visitor(0)["position"][2].get<float>(), 7.5f) << "at an exhibit in the museum";

    ASSERT_TRUE(RunUntil([&] { return Visitor(0)["state"] == "exiting"; }, appeared + 50));
    EXPECT_FALSE(Visitor(0)["inside"]);
    ASSERT_TRUE(RunUntil([&] { return Visitor(0)["state"] == "gone"; }, appeared + 65));
    EXPECT_EQ(Corvanth::Corv::SaveData->currency, before + price) << "no ticket on the way out";
    ASSERT_TRUE(RunUntil([&] { return State()["tickets"]["paid"] == 2; }, appeared + 90));
    EXPECT_EQ(Corvanth::Corv::SaveData->currency, before + 2 * price);
}

// A restart brings the visitor of the finished stand back by itself.
TEST_F(VisitorsScenario, ARestartRestoresOneVisitorPerFinishedStand) {
    Start(kFinishFish);
    ASSERT_TRUE(RunUntil([&] { return Visitor(0)["state"] != "inactive"; }, 8));
    Quit();
    Start(R"({"events": []})");
    ASSERT_TRUE(RunUntil([&] { return Visitor(0)["state"] == "walking"; }, 5));
    EXPECT_EQ(Visitor(1)["state"], "inactive");
}

// The floor is baked from what the museum draws: every stand's plinth, later levels' too, and
// the walls keep visitors out, a visitor's width away.
TEST_F(VisitorsScenario, TheBakedFloorKeepsVisitorsOffThePlinthsAndInsideTheWalls) {
    Start(R"({"events": []})");
    platform::Navigation& nav = engine().navigation();
    ASSERT_TRUE(nav.baked());
    const platform::NavAgentParams person{.radius = 0.3f, .height = 1.7f};
    ASSERT_TRUE(GameManager::instance && GameManager::instance->workplaceNormal);
    const auto& stands = GameManager::instance->workplaceNormal->dinoStands;
    ASSERT_EQ(stands.size(), 7u);
    for (const auto& stand : stands) {
        const glm::vec3 centre = stand->transform().position();
        const glm::vec3 p = nav.Position(nav.AddAgent(centre, person));
        EXPECT_TRUE(std::abs(p.x - centre.x) > 1.15f + 0.25f ||
                    std::abs(p.z - centre.z) > 0.85f + 0.25f)
            << stand->gameObject().name << " at " << p.x << ", " << p.z;
    }
    // Beside the east wall, outside: the nearest floor is inside, clear of the wall.
    const glm::vec3 east = nav.Position(nav.AddAgent({7.6f, 0, 14}, person));
    EXPECT_LT(east.x, 6.85f - 0.25f);
    EXPECT_GT(east.x, 5.5f);
}

} // namespace
