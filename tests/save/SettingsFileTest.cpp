// The settings file decides whether the save is used at all, so one odd member in it must not
// throw the rest away.
#include "shell/Corv.h"
#include "tests/shell/ShellFixture.h"
#include <gtest/gtest.h>

namespace Corvanth {
namespace {

using platform::LogLevel;

// Each test writes its own SettingsData.json before starting the session, because the settings are
// read during startup. It then checks two results: how many console lines name the bad member, and
// which values ended up in Corv::Settings.
struct SettingsFile : testing_support::ShellFixture, ::testing::Test {};

TEST_F(SettingsFile, AnUnknownMemberIsOneWarningAndTheRestIsRead) {
    WriteAsset("SettingsData.json", R"({"loadSettings": {"loadSaveData": false, "cloudSync": 1},
        "otherSettings": {"fadeTime": 0.5}, "analytics": {}})");
    StartInGame();
    EXPECT_EQ(engine().console.Count(LogLevel::Warning, "loadSettings.cloudSync"), 1);
    EXPECT_EQ(engine().console.Count(LogLevel::Warning, "analytics"), 1);
    EXPECT_EQ(engine().console.Count(LogLevel::Error, "SettingsData.json"), 0);
    EXPECT_FALSE(Corv::Settings->loadSettings.loadSaveData);
    // 0.5 differs from the 0.375 fallback, so this shows that the file's value was read.
    EXPECT_EQ(Corv::Settings->otherSettings.fadeTime, 0.5f);
    Corv::StartGame(false);
    Corv::Save();
    // Destroying the session has to come before the file check, so that both the explicit save and
    // the one on quitting have had their chance to write.
    session.reset(); // quits, which would save
    EXPECT_FALSE(std::filesystem::exists(data.path / "save.data"))
        << "loadSaveData false in the same file must hold";
}

TEST_F(SettingsFile, ABadValueFallsBackForThatFieldAlone) {
    WriteAsset("SettingsData.json", R"({"loadSettings": {"loadSaveData": false,
        "loadingColor": [1, 0]}, "otherSettings": {"fadeTime": "slow", "haptics": false},
        "uiSettings": "big"})");
    Start();
    // One error per bad value: a two-number colour, a text fadeTime and a uiSettings that is text.
    EXPECT_EQ(engine().console.Count(LogLevel::Error, "SettingsData.json"), 3);
    EXPECT_EQ(engine().console.Count(LogLevel::Error, "otherSettings.fadeTime"), 1);
    EXPECT_EQ(engine().console.Count(LogLevel::Error, "loadSettings.loadingColor"), 1);
    EXPECT_EQ(engine().console.Count(LogLevel::Error, "uiSettings is not an object"), 1);
    EXPECT_FALSE(Corv::Settings->loadSettings.loadSaveData);
    EXPECT_FALSE(Corv::Settings->otherSettings.haptics);
    EXPECT_EQ(Corv::Settings->otherSettings.fadeTime, 0.375f);
    // The fallback replaces the whole colour; keeping the readable part of [1, 0] would leave red
    // at 1.
    EXPECT_EQ(Corv::Settings->loadSettings.loadingColor, glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(Corv::Settings->uiSettings.levelText, "LEVEL");
}

TEST_F(SettingsFile, TextThatIsNotJsonGivesTheDefaultsWithOneError) {
    // Both closing braces are missing, yet loadSaveData false comes before the break. Expecting
    // true below shows that nothing is kept from a partial parse.
    WriteAsset("SettingsData.json", R"({"loadSettings": {"loadSaveData": false)");
    Start();
    EXPECT_EQ(engine().console.Count(LogLevel::Error, "SettingsData.json is malformed"), 1);
    EXPECT_TRUE(Corv::Settings->loadSettings.loadSaveData);
}

} // namespace
} // namespace Corvanth
