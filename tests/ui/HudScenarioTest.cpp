/*
 * Plays the game from its start through taps and frames, then judges it by the interface dump, the
 * console and the game's static state. Taps go to screen positions, so a button that moves in the
 * layout fails the test that presses it. A test begins with StartInGame(), or with Start() where
 * something must be put into the engine first, and lets the opening fade pass before its first
 * tap. Console lines, pulses and played sounds add up over a run, so they are compared with a
 * baseline or a known total.
 */
#include "economy/GameManager.h"
#include "economy/PlayerLevelManager.h"
#include "platform/animation/Animator.h"
#include "platform/sdk/SaveTransfer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/PlayerScript.h"
#include "presentation/SoundManager.h"
#include "scenes/Scenes.h"
#include "scenes/Session.h"
#include "shell/Corv.h"
#include "tests/scenario/GameFixture.h"
#include "tests/shell/ShellFixture.h"
#include "ui/GameSettings.h"
#include <filesystem>
#include <gtest/gtest.h>

using namespace Corvanth;
using testing_support::ShellFixture;

namespace {

// Claims to be supported, so a pulse that does not arrive was held back by the game's setting and
// not by the device.
struct CountingHaptics : platform::Haptics {
    int played = 0;
    bool IsSupported() const override { return true; }
    void Play(int) override { ++played; }
};

struct Hud : ShellFixture, testing_support::PlayerControls<Hud>, ::testing::Test {
    int LevelStarts() { return engine().console.Count(platform::LogLevel::Info, "level_start\n"); }
    nlohmann::ordered_json Ui() { return scenes::DumpState(engine())["ui"]; }
};

TEST_F(Hud, EveryReloadsMenuStartsTheGameAgainWithOneTap) {
    StartInGame();
    Frames(30); // the opening fade
    // Three rounds, because state left behind by a run can first show at the second start. The
    // tally of starts must equal the round number, so a tap that starts the game twice, or not at
    // all, fails.
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_FALSE(Corv::IsGame());
        EXPECT_EQ(Ui()["panels"], (nlohmann::ordered_json{"menu", "level", "coins"}));
        Tap({360, 900});
        EXPECT_TRUE(Corv::IsGame());
        EXPECT_EQ(LevelStarts(), run);
        EXPECT_EQ(Ui()["panels"], (nlohmann::ordered_json{"game", "level", "coins"}));
        Corv::ReloadScene(1);
        // The reload gets up to five seconds to end the running game; the frames after it let the
        // menu come up before the next round reads its panels.
        ASSERT_TRUE(RunUntil([&] { return !Corv::IsGame(); }, now() + 5));
        Frames(60);
    }
}

TEST_F(Hud, SettingsTogglesSilenceTheSoundAndCloseTheHapticGateAtOnce) {
    StartInGame();
    auto device = std::make_unique<CountingHaptics>();
    // The engine takes ownership of the device below, so the pointer for reading its count is kept
    // first.
    CountingHaptics* haptics = device.get();
    engine().sdk.haptics = std::move(device);
    Frames(30);
    Tap({658, 62}); // the settings button, top right
    ASSERT_EQ(Ui()["panels"], (nlohmann::ordered_json{"settings"}));
    const glm::vec2 sound{518, 487}, vibrate{518, 617};
    auto plays = [&] { return SoundManager::scr->played.size(); };
    Frames(10);
    // Taken here and not earlier, since the tap that opened the panel may have pulsed too.
    int pulses = haptics->played;
    Tap(sound);
    EXPECT_FALSE(GameSettings::sound);
    EXPECT_EQ(haptics->played, pulses + 1); // the button's pulse, haptics still on
    Frames(10);
    const size_t silent = plays();
    SoundManager::PlaySound(SoundManager::SoundType::Dig, 1, 1, 0);
    EXPECT_EQ(plays(), silent);
    pulses = haptics->played;
    Tap(vibrate); // off before its own pulse
    Frames(10);
    Corv::PlayHaptic(Corv::HapticTypes::Success);
    EXPECT_EQ(haptics->played, pulses);
    EXPECT_EQ(Ui()["settings"], (nlohmann::ordered_json{{"sound", false}, {"haptics", false}}));
    Tap(sound);
    Tap(vibrate);
    EXPECT_EQ(Ui()["settings"], (nlohmann::ordered_json{{"sound", true}, {"haptics", true}}));
    Frames(10);
    // The request that added nothing while sound was off now adds one entry, which shows that the
    // setting caused the silence.
    const size_t heard = plays();
    SoundManager::PlaySound(SoundManager::SoundType::Dig, 1, 1, 0);
    EXPECT_EQ(plays(), heard + 1);
    Tap({360, 0.45f * 1280 + 0.32f * 560}); // CLOSE: back to the menu, the game not started
    EXPECT_FALSE(Corv::IsGame());
    EXPECT_EQ(Ui()["panels"], (nlohmann::ordered_json{"menu", "level", "coins"}));
}

// Stands in for the browser's download and file picker: counts exports, refuses every import.
struct RefusingTransfer : platform::SaveTransfer {
    int exports = 0;
    void Export() override { ++exports; }
    // Answers before it returns, so the test needs no wait for a picker between the tap and the
    // dump.
    void Import(std::function<void(const std::string&)> refused) override {
        refused("offset 12: not a record");
    }
};

// The panel's save row only where the platform hands the player files; its buttons reach the
// platform, and a refused file is named on the panel and in the console.
TEST_F(Hud, SettingsMoveTheSaveOnlyWhereThePlatformHandsOverFiles) {
    const glm::vec2 exportAt{242, 686}, importAt{478, 686}; // on the taller card
    for (const bool files : {false, true}) {
        SCOPED_TRACE(files);
        session.reset(); // the last run's game lets go of the data folder
        Start();
        RefusingTransfer* transfer = nullptr;
        if (files) {
            auto platform = std::make_unique<RefusingTransfer>();
            transfer = platform.get();
            // Put in place before the frames that lead to scene 1 run, so the scene with the
            // settings panel finds it there.
            engine().sdk.saveTransfer = std::move(platform);
        }
        ASSERT_TRUE(RunUntil([&] { return engine().activeSceneIndex() == 1; }));
        Frames(30);
        Tap({658, 62});
        ASSERT_EQ(Ui()["panels"], (nlohmann::ordered_json{"settings"}));
        Frames(10);
        // Both spots are tapped in the pass without files as well, where nothing may answer. The
        // transfer pointer is null in that pass, so it must leave the loop before the checks
        // below.
        Tap(exportAt);
        Tap(importAt);
        const auto state = scenes::DumpState(engine());
        if (!files) {
            EXPECT_FALSE(state.contains("saveTransfer"));
            continue;
        }
        EXPECT_EQ(transfer->exports, 1);
        EXPECT_EQ(state["saveTransfer"]["message"], "THAT FILE IS NOT A SAVE");
        // The console line carries the platform's reason in brackets, while the panel shows a
        // plain message without it.
        EXPECT_EQ(engine().console.Count(platform::LogLevel::Error,
                                         "Not a save file (offset 12: not a record); the game is "
                                         "left as it was"),
                  1);
        EXPECT_EQ(Ui()["panels"], (nlohmann::ordered_json{"settings"})) << "the panel stays open";
    }
}

TEST_F(Hud, LevelBarFillsAndTheLevelUpEffectShowsForOneAndAHalfSeconds) {
    StartInGame();
    Frames(30);
    Tap({360, 900});
    PlayerLevelManager& bar = *GameManager::instance->levelManager;
    // The fill runs a hundredth behind the level share: 0 gives -0.01 here, and 0.5 gives 0.49
    // below.
    EXPECT_FLOAT_EQ(bar.fill->fillAmount, -0.01f);
    EXPECT_EQ(Ui()["level"], "1");
    PlayerScript::scr->levelPercent = 0.5f;
    bar.Refresh();
    EXPECT_FLOAT_EQ(bar.fill->fillAmount, 0.49f);
    platform::GameObject& effect = bar.animLevelUp->gameObject();
    EXPECT_FALSE(effect.activeSelf());
    bar.LevelUp();
    EXPECT_TRUE(effect.activeSelf());
    Frames(80); // 1.33 s
    EXPECT_TRUE(effect.activeSelf());
    // 92 frames in all, about 1.53 s, just past the second and a half.
    Frames(12);
    EXPECT_FALSE(effect.activeSelf());
    EXPECT_EQ(engine().console.Count(platform::LogLevel::Info, "levelup"), 1);
}

TEST_F(Hud, MoneyDumpIsTheTextAsDrawn) {
    StartInGame();
    Frames(30);
    Tap({360, 900});
    GameManager::instance->AddMoney(1000, MoneyKind::DeveloperKey);
    EXPECT_EQ(Ui()["money"], "1000");
}

TEST_F(Hud, ARunThatCannotSaveSaysSoOnce) {
    // A directory under the save file's name has to exist before the game starts, because the save
    // is read on the way in.
    std::filesystem::create_directory(data.path / "save.data"); // unreadable as a file
    StartInGame();
    const platform::GameObject* notice = engine().Find("Canvas")->FindChild("pan_safeArea");
    const platform::GameObject* plate = nullptr;
    // The plate hangs under one of the canvas's children, so they are asked in turn.
    for (const platform::GameObject* c : engine().Find("Canvas")->children())
        if (c->FindChild("SavingNotice")) plate = c->FindChild("SavingNotice");
    ASSERT_NE(plate, nullptr) << (notice ? "no notice" : "");
    EXPECT_TRUE(plate->activeInHierarchy());
    EXPECT_EQ(plate->FindChild("Title")->GetComponent<platform::Text>()->text,
              "PROGRESS OF THIS RUN WILL NOT BE SAVED");
    // Compared with the reason the shell holds and not with fixed words, as the wording may depend
    // on the system. SavingDisabled() must hold a value here, since it is dereferenced.
    EXPECT_EQ(plate->FindChild("Reason")->GetComponent<platform::Text>()->text,
              *Corv::SavingDisabled());
    EXPECT_EQ(engine().console.Count(platform::LogLevel::Warning,
                                     "progress of this run will not be saved"),
              1);
}

} // namespace
