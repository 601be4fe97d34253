/*
 * Presses keys in a running game and checks what the screenshot tool writes and how it changes the
 * time scale. StartWithTool writes the settings asset first and then starts the game, because the
 * settings come from that asset. It then replaces the engine's capture hook with one that records
 * the path and writes a small text file. Key taps a key and steps one frame, so the result can be
 * checked straight after the call.
 */
#include "shell/Screenshots.h"
#include "platform/core/Engine.h"
#include "tests/shell/ShellFixture.h"
#include <fstream>
#include <gtest/gtest.h>

using namespace Corvanth;
using testing_support::ShellFixture;

namespace {

struct Screenshots : ShellFixture, ::testing::Test {
    std::vector<std::filesystem::path> taken;
    void StartWithTool() {
        WriteAsset("SettingsData.json", R"({"releaseSettings": {"screenshotTool": true}})");
        Start();
        // The hook can only be set once Start has made the session, since engine() reaches through
        // it.
        engine().sdk.captureScreen = [this](const std::filesystem::path& file) {
            taken.push_back(file);
            std::ofstream(file) << "shot";
        };
    }
    void Key(const char* key) {
        engine().input.TapKey(key);
        Frames(1);
    }
    std::string Contents(const std::filesystem::path& file) {
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

// Two pictures already in the folder: three presses write 2, 3 and 4 and leave those two alone.
TEST_F(Screenshots, NumbersPastTheTakenNamesAndNeverOverwrites) {
    StartWithTool();
    const auto folder = Corv_Screenshots::Folder(engine());
    std::filesystem::create_directories(folder);
    for (int n : {0, 1})
        std::ofstream(folder / ("Bonepit_" + std::to_string(n) + ".png")) << "old " << n;
    // The old pictures are on disk before the first frame runs.
    Frames(1);
    for (int i = 0; i < 3; ++i)
        Key("s");
    ASSERT_EQ(taken.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(taken[size_t(i)], folder / ("Bonepit_" + std::to_string(i + 2) + ".png"));
    EXPECT_EQ(Contents(folder / "Bonepit_0.png"), "old 0");
    EXPECT_EQ(Contents(folder / "Bonepit_1.png"), "old 1");
    // Two old pictures and three new ones use 0 to 4, so the counter ends on the next free number.
    EXPECT_EQ(Corv_Screenshots::s, 5);

    // The tool goes on in the game scene, and a second one removes itself.
    ASSERT_TRUE(RunUntil([&] { return engine().activeSceneIndex() == 1; }));
    auto* second = engine().CreateObject("Second")->AddComponent<Corv_Screenshots>();
    Frames(1);
    EXPECT_NE(engine().FindObjectOfType<Corv_Screenshots>(), second);
    Key("s");
    EXPECT_EQ(taken.size(), 4u) << "one screenshot per press, from the one tool";
}

TEST_F(Screenshots, FTogglesTheTimeScaleAndWithoutAScreenOneLineSaysSo) {
    StartWithTool();
    Frames(1);
    Key("f");
    EXPECT_EQ(engine().time.timeScale, 0);
    Key("f");
    EXPECT_EQ(engine().time.timeScale, 1);
    // From 0.5 the key goes to 1, not 0, so a slowed game returns to normal speed before it can be
    // paused.
    engine().time.timeScale = 0.5f;
    Key("f");
    EXPECT_EQ(engine().time.timeScale, 1);

    engine().sdk.captureScreen = nullptr; // headless
    Key("s");
    EXPECT_EQ(engine().console.Count(platform::LogLevel::Warning, "no screen to capture"), 1);
}

} // namespace
