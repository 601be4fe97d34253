#include "player/PlayerScript.h"
#include "tests/scenario/GameFixture.h"
#include <gtest/gtest.h>

using Status = PlayerScript::Status;

namespace {

// A scripted run of the real game that moves the player by teleports alone. The jumps cross
// the pit's rim, which a walk could not, and the start zone's enter and exit show that the
// triggers count from the new place.
struct ScriptedTeleport : testing_support::GameFixture, ::testing::Test {};

TEST_F(ScriptedTeleport, PutsThePlayerWhereTheTimelineSays) {
    ASSERT_NO_FATAL_FAILURE(LaunchScripted(R"({"events": [
        {"t": 0, "teleport": [0, 0, 0]},
        {"t": 1.5, "pointer": "down", "pos": [360, 700]},
        {"t": 1.5, "pointer": "up", "pos": [360, 700]},
        {"t": 2, "teleport": [0.6, 0.1, 0.6]},
        {"t": 3, "teleport": [13, 0.1, 4]}]})"));
    auto xz = [](glm::vec3 p) { return glm::vec2(p.x, p.z); };

    RunTo(1.9);
    EXPECT_EQ(engine().console.Count(platform::LogLevel::Warning, "teleport with no player"), 1)
        << "the bootstrap scene has no player";
    ASSERT_TRUE(PlayerScript::scr);
    const PlayerScript& player = *PlayerScript::scr;
    EXPECT_EQ(player.status, Status::Ground);
    EXPECT_EQ(xz(player.transform().position()), glm::vec2(0, -7)) << "at the spawn point";

    RunTo(2.2);
    EXPECT_EQ(xz(player.transform().position()), glm::vec2(0.6f, 0.6f));
    EXPECT_EQ(player.status, Status::Workplace) << "the start zone hands over the shovel";

    RunTo(3.5);
    EXPECT_EQ(player.status, Status::Ground) << "leaving the start zone takes it away";
    const auto dumped = State()["player"]["position"];
    ASSERT_EQ(dumped.size(), 3u);
    EXPECT_FLOAT_EQ(dumped[0].get<float>(), 13);
    EXPECT_NEAR(dumped[1].get<float>(), 0, 0.05f) << "settled on the ground";
    EXPECT_FLOAT_EQ(dumped[2].get<float>(), 4);
}

} // namespace
