/*
 * Drives the game through Corv's calls and checks what comes out: active panels, the contents of
 * save.data, console entries. The game tests start a session in a scratch folder, step it at 60
 * frames a second and call Corv between frames; the helper tests at the end need at most a bare
 * engine. StartInGame has to come first in a game test, because it creates the session that
 * engine() and the stepping use.
 */
#include "shell/Corv.h"
#include "economy/GameManager.h"
#include "monetisation/EventScript.h"
#include "shell/save/Nrbf.h"
#include "shell/save/SaveStore.h"
#include "tests/shell/ShellFixture.h"
#include "ui/PanelManager.h"
#include <gtest/gtest.h>

using namespace Corvanth;
using testing_support::ShellFixture;

namespace {

// Reports support, as the desktop device does not, and keeps the presets in call order so that a
// dropped call shows.
struct CountingHaptics : platform::Haptics {
    std::vector<int> played;
    bool IsSupported() const override { return true; }
    void Play(int preset) override { played.push_back(preset); }
};

struct Facade : ShellFixture, ::testing::Test {
    bool Shown(const char* panel) {
        return engine().Find("Canvas")->FindChild(panel)->activeSelf();
    }
    // Reads the level from disk, not from memory. If the bytes give no valid record, the default
    // one stands in, so a missing save shows as the default level.
    int SavedLevel() {
        Corv::Hide::Store()->Flush(); // the store's writer thread replaces the file
        // Read only: the running game holds the data directory.
        std::vector<uint8_t> bytes;
        save::RealFileSystem()->Read(data.path / "save.data", bytes, save::kMaxFileBytes);
        return save::Parse(bytes).record.value_or(SaveData{}).level;
    }
    int LevelStartEvents() {
        return engine().console.Count(platform::LogLevel::Info, "level_start\n");
    }
};

TEST_F(Facade, MenuUntilTapThenGamePanelAndOneStartEvent) {
    StartInGame();
    EXPECT_TRUE(Shown("MenuPanel"));
    EXPECT_TRUE(Shown("LevelPanel"));
    EXPECT_TRUE(Shown("CoinsPanel"));
    EXPECT_FALSE(Shown("GamePanel"));
    Frames(30); // the opening fade blocks taps until it has cleared
    engine().input.PointerDown({360, 900});
    engine().input.PointerUp({360, 900});
    Frames(1);
    EXPECT_TRUE(Corv::IsGame());
    EXPECT_FALSE(Shown("MenuPanel"));
    EXPECT_TRUE(Shown("GamePanel"));
    EXPECT_TRUE(Shown("CoinsPanel"));
    EXPECT_EQ(LevelStartEvents(), 1);

    Corv::StartGame(true); // a second start changes nothing
    EXPECT_EQ(LevelStartEvents(), 1);
    EXPECT_TRUE(Shown("GamePanel"));
}

TEST_F(Facade, EndGameWinRaisesLevelSavesAndShowsWinAtOnce) {
    StartInGame();
    Corv::StartGame();
    // The second argument is the delay in seconds before the screen; with 0 the panel is up when
    // the call returns, so no frame is stepped. The game must be running, or an unforced end is
    // ignored.
    Corv::EndGame(true, 0);
    EXPECT_FALSE(Corv::IsGame());
    EXPECT_EQ(Corv::GetLevel(), 1);
    EXPECT_EQ(SavedLevel(), 1);
    EXPECT_TRUE(Shown("WinPanel"));
    EXPECT_FALSE(Shown("GamePanel"));
}

TEST_F(Facade, EndGameLossLeavesTheFileAlone) {
    StartInGame();
    Corv::StartGame();
    Corv::EndGame(false, 0);
    EXPECT_TRUE(Shown("LosePanel"));
    EXPECT_FALSE(std::filesystem::exists(data.path / "save.data"));
    Corv::EndGame(false, 0);       // no game running: ignored
    Corv::EndGame(false, 0, true); // forced: the lose screen again
    EXPECT_TRUE(Shown("LosePanel"));
    EXPECT_EQ(Corv::GetLevel(), 0);
}

TEST_F(Facade, DelayedWinShowsAfterRealSecondsEvenAtTimeScaleZero) {
    StartInGame();
    Corv::StartGame();
    // From here on a delay counted in scaled time would not end.
    engine().time.timeScale = 0;
    Corv::EndGame(true, 2);
    EXPECT_EQ(SavedLevel(), 1); // raised and saved at once
    const double called = now();
    EXPECT_FALSE(Shown("WinPanel"));
    EXPECT_TRUE(RunUntil([&] { return Shown("WinPanel"); }));
    // The panel can only appear on a frame, so one frame (1/60 s) of slack is allowed, and 1e-6
    // for rounding.
    EXPECT_NEAR(now() - called, 2.0, 1.0 / 60.0 + 1e-6);
}

TEST_F(Facade, HapticsAreRateLimitedAndObeyTheSetting) {
    for (const bool enabled : {true, false}) {
        WriteAsset("SettingsData.json",
                   enabled ? "{}" : R"({"otherSettings": {"haptics": false}})");
        StartInGame();
        auto device = std::make_unique<CountingHaptics>();
        // The engine takes ownership, so a plain pointer is kept for reading the list; it is good
        // until the session is reset.
        CountingHaptics* haptics = device.get();
        engine().sdk.haptics = std::move(device);
        Frames(7); // the gate opens 0.1 s after the game manager runs
        Corv::PlayHaptic(Corv::HapticTypes::LightImpact);
        Frames(3); // 0.05 s later: dropped
        Corv::PlayHaptic(Corv::HapticTypes::None);
        // With the 3 frames before, these 7 make about 0.167 s since the first play, past the 0.1
        // s gate. The list is then 4 for LightImpact and a single -1 for None; a second -1 would
        // mean the early call got through.
        Frames(7);
        Corv::PlayHaptic(Corv::HapticTypes::None);
        if (enabled)
            EXPECT_EQ(haptics->played, (std::vector<int>{4, -1}));
        else
            EXPECT_TRUE(haptics->played.empty());
        // StartInGame builds the new session before letting go of the old one, and a running game
        // holds the data folder, so the old one has to end first.
        session.reset();
    }
}

TEST_F(Facade, DesktopHasNoVibrationDevice) {
    StartInGame();
    Frames(10);
    EXPECT_FALSE(engine().sdk.haptics->IsSupported());
    Corv::PlayHaptic(Corv::HapticTypes::Success);
    EXPECT_TRUE(GameManager::canPlayHaptic); // nothing played, so the gate stays open
}

TEST_F(Facade, PauseAndQuitSaveWhatWasEarnedSinceTheLastSave) {
    StartInGame();
    // Does not flush the store, so the file must be on disk by the time SaveOnPause or Quit
    // returns.
    auto saved = [&] {
        // Read only: the running game holds the data directory.
        std::vector<uint8_t> bytes;
        save::RealFileSystem()->Read(data.path / "save.data", bytes, save::kMaxFileBytes);
        return save::Parse(bytes).record.value_or(SaveData{});
    };
    Corv::SaveData->currency = 120; // earned, not yet saved
    EXPECT_FALSE(std::filesystem::exists(data.path / "save.data"));
    Corv::SaveOnPause(); // the window lost focus
    EXPECT_EQ(saved().currency, 120);
    Corv::SaveData->currency = 150;
    Corv::SaveData->totalDig = 7;
    session->Quit();
    EXPECT_EQ(saved().currency, 150);
    EXPECT_EQ(saved().totalDig, 7);
}

// Landings come many a second and share one save: the first after a quiet spell is written at
// its frame's end, later ones once half a second of unscaled time has passed since (time scale
// 0 holds none back), and a scene load writes the one waiting at once.
TEST_F(Facade, SaveSoonWritesOncePerSpanAndAtOnceOnLoad) {
    StartInGame();
    // The flush completes writes already handed to the store; it does not force out a save that
    // SaveSoon is holding back, or the loop below would fail.
    auto savedCurrency = [&] {
        Corv::Hide::Store()->Flush();
        std::vector<uint8_t> bytes;
        save::RealFileSystem()->Read(data.path / "save.data", bytes, save::kMaxFileBytes);
        return save::Parse(bytes).record.value_or(SaveData{}).currency;
    };
    Frames(40); // past the span since any start-up save
    Corv::SaveData->currency = 10;
    Corv::SaveSoon();
    Frames(1);
    EXPECT_EQ(savedCurrency(), 10) << "a lone landing is saved in its frame";

    engine().time.timeScale = 0;
    const double firstSave = now();
    int frames = 0;
    // Asks for a save in every frame, each with a new value, and stops two frames short of the
    // span so that the write cannot fall inside the loop. At 0.5 s that is about 28 passes.
    for (int value = 11; now() - firstSave < Corv::kSaveSoonSpan - 2 * kFrame; ++value, ++frames) {
        Corv::SaveData->currency = value;
        Corv::SaveSoon();
        Frames(1);
        ASSERT_EQ(savedCurrency(), 10) << "held back after " << frames << " frames";
    }
    // About two frames are left, so three are allowed. The limit is a point in time, not a length,
    // hence now() is added.
    ASSERT_TRUE(RunUntil([&] { return savedCurrency() != 10; }, now() + 3 * kFrame));
    EXPECT_EQ(savedCurrency(), Corv::SaveData->currency) << "the latest record is written";
    EXPECT_GE(now() - firstSave, Corv::kSaveSoonSpan - 1e-9);

    // A write has just been made, so this request falls inside the span and would wait but for the
    // scene load.
    Corv::SaveData->currency = 500;
    Corv::SaveSoon();
    Corv::LoadScene(1);
    EXPECT_EQ(savedCurrency(), 500) << "written before the scene goes";
}

TEST(CorvHelpers, HsvConversions) {
    // Hue is in degrees and the other inputs in percent, while results run from 0 to 1. For {60,
    // 50, 100, 100} red and green are 1 and half saturation lifts blue to 0.5.
    struct Case {
        float h, s, v, a;
        glm::vec4 rgba;
    };
    const Case cases[] = {
        {0, 100, 100, 100, {1, 0, 0, 1}},       {120, 100, 50, 50, {0, 0.5f, 0, 0.5f}},
        {240, 100, 100, 100, {0, 0, 1, 1}},     {60, 50, 100, 100, {1, 1, 0.5f, 1}},
        {0, 0, 30, 100, {0.3f, 0.3f, 0.3f, 1}}, {360, 100, 100, 100, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        const glm::vec4 got = Corv::HSVToRGB360(c.h, c.s, c.v, c.a);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.rgba[i], 1e-5) << c.h << " " << i;
    }
    // The unclamped form keeps values above 1.
    EXPECT_FLOAT_EQ(Corv::HSVToRGB(0, 1, 2).r, 2.0f);
}

TEST(CorvHelpers, HierarchyPathAndCameraScale) {
    // Corv is handed no engine, yet its error lands in this one's console. No camera is created,
    // so the scale falls back to 1.
    platform::Engine engine;
    platform::GameObject* a = engine.CreateObject("A");
    platform::GameObject* b = engine.CreateObject("B", a);
    platform::GameObject* c = engine.CreateObject("C", b);
    EXPECT_EQ(Corv::GetHierachyPath(*c), "A/B/C");
    EXPECT_EQ(Corv::GetHierachyPath(*a), "A");
    EXPECT_EQ(Corv::CameraScale(), 1.0f);
    EXPECT_EQ(engine.console.Count(platform::LogLevel::Error, "Corv: Don't calculate camera"), 1);
}

TEST(CorvHelpers, EventLogNumbersItsLines) {
    platform::Engine engine;
    Corv::Hide::ResetRun();
    platform::GameObject* o = engine.CreateObject("Thing");
    Corv::Hide::EventLog("first", o);
    Corv::Hide::EventLogWarning(std::string("second"));
    Corv::Hide::EventLogError("third");
    Corv::Hide::Log("silent");
    const auto& lines = engine.console.Entries();
    // Four calls give three entries: Log adds none, and the other three share one count across
    // their levels.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Corv(0): first");
    EXPECT_EQ(lines[0].context, "Thing");
    EXPECT_EQ(lines[1].text, "Corv(1): second");
    EXPECT_EQ(lines[1].level, platform::LogLevel::Warning);
    EXPECT_EQ(lines[2].text, "Corv(2): third");
    EXPECT_EQ(lines[2].level, platform::LogLevel::Error);
}

} // namespace
