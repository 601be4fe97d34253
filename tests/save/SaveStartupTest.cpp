// The save store as the game starts it: what a player would see when the save cannot be used.
#include "shell/Corv.h"
#include "shell/save/SaveStore.h"
#include "tests/save/SaveFixtures.h"
#include "tests/shell/ShellFixture.h"
#include <gtest/gtest.h>

namespace Corvanth {
namespace {

using platform::LogLevel;
namespace fs = std::filesystem;

struct SaveStartup : testing_support::ShellFixture, ::testing::Test {
    // Where the started game looks for its save; the tests put their files here before
    // StartInGame.
    fs::path File() { return data.path / "save.data"; }
};

TEST_F(SaveStartup, AnUnreadableSaveIsKeptAndTheRunSaysItWillNotSave) {
    fs::create_directories(File() / "progress"); // in the save's place: open fails, read fails
    StartInGame();
    const std::optional<std::string> why = Corv::SavingDisabled();
    ASSERT_TRUE(why);
    EXPECT_NE(why->find(File().string()), std::string::npos) << *why;
    EXPECT_EQ(engine().console.Count(LogLevel::Error, "will not be saved"), 1);
    // Tries the ways a run can save: an explicit save, a pause and, below, quitting. None may
    // touch what stands in the save's place.
    Corv::StartGame();
    Corv::Save();
    Corv::SaveOnPause();
    session.reset(); // quits, which saves
    EXPECT_TRUE(fs::is_directory(File() / "progress"));
    for (const auto& entry : fs::directory_iterator(data.path))
        EXPECT_TRUE(entry.path() == File() || entry.path().filename() == "analytics-events.jsonl")
            << "nothing moved aside or left beside it: " << entry.path();
}

TEST_F(SaveStartup, ADirectoryHeldByAnotherGameIsNotWritten) {
    savetest::WriteBytes(File(), savetest::Sample("late-game.game.nrbf"));
    // A second live store plays the other game. It has to outlive the session, because its lock is
    // what keeps the session from writing.
    save::SaveStore other(File(), true, [](LogLevel, std::string) {});
    // Load takes the directory lock, so it must come before StartInGame. A result other than the
    // default record shows that the sample was really read.
    ASSERT_FALSE(other.Load() == SaveData{});
    StartInGame();
    ASSERT_NE(Corv::Hide::Store(), nullptr);
    EXPECT_TRUE(Corv::Hide::Store()->HeldByAnotherGame());
    EXPECT_TRUE(Corv::SavingDisabled());
    Corv::Save();
    session.reset();
    EXPECT_EQ(savetest::ReadBytes(File()), savetest::Sample("late-game.game.nrbf"));
}

TEST_F(SaveStartup, ASaveThatWorksSaysNothing) {
    StartInGame();
    EXPECT_FALSE(Corv::SavingDisabled());
    Corv::Save();
    // Quitting comes before the file check, since a save may still be waiting to be written until
    // then.
    session.reset();
    EXPECT_TRUE(fs::is_regular_file(File()));
}

} // namespace
} // namespace Corvanth
