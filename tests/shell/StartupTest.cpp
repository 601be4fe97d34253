/*
 * Starts the whole game and follows it from scene 0 to the game scene, 1. Load operations hold the
 * switch while one is open; when the last closes, a fade runs and the game scene loads. Tests that
 * need other settings write the asset before Start, and the rest run on the built-in defaults.
 * Time advances in steps of 1/60 s, so the expected moments are game time and most tolerances are
 * about one frame.
 */
#include "economy/GameManager.h"
#include "monetisation/EventScript.h"
#include "shell/FadeScript.h"
#include "shell/Initialize.h"
#include "shell/LoadFillBar.h"
#include "shell/LoadScript.h"
#include "tests/shell/ShellFixture.h"
#include <gtest/gtest.h>

using namespace Corvanth;
using testing_support::ShellFixture;

namespace {

struct Startup : ShellFixture, ::testing::Test {
    // Steps until the game scene is active and returns the clock then. The 10 s limit is compared
    // with the session's clock, not with the time since this call. On a timeout the expectation
    // fails, but a time is still returned.
    double TimeOfGameScene() {
        EXPECT_TRUE(RunUntil([&] { return engine().activeSceneIndex() == 1; }));
        return now();
    }
};

TEST_F(Startup, DefaultTimelineClosesInitAndLoadsGameOneFadeLater) {
    Start();
    EXPECT_EQ(engine().activeSceneIndex(), 0);
    // One operation is already open when Start returns, and it holds the load until it closes at
    // 0.25 s.
    EXPECT_EQ(LoadScript::_loadOperation, 1);
    // The shell's services are attached in their fixed order.
    const auto& comps = Corv::Init->gameObject().components();
    ASSERT_EQ(comps.size(), 8u);
    EXPECT_NE(dynamic_cast<LoadScript*>(comps[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<EventScript*>(comps[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<Corv*>(comps[7].get()), nullptr);
    EXPECT_EQ(engine().vSyncCount, 0);
    EXPECT_EQ(engine().targetFrameRate, 60);

    EXPECT_TRUE(RunUntil([&] { return LoadScript::_loadOperation == 0; }));
    EXPECT_NEAR(now(), 0.25, 1e-6);
    EXPECT_EQ(engine().activeSceneIndex(), 0);
    // 0.25 s until the operation closes plus the default 0.375 s fade gives 0.625 s.
    EXPECT_NEAR(TimeOfGameScene(), 0.625, 1.0 / 60.0);
    // The game scene's own fade opens black and clears.
    ASSERT_TRUE(FadeScript::fadeScript);
    EXPECT_TRUE(FadeScript::fadeScript->animate);
    EXPECT_EQ(engine().Find("Bootstrap"), nullptr);
}

TEST_F(Startup, LoadingScreenHoldsTheLoadUntilTheBarIsFull) {
    WriteAsset("SettingsData.json", R"({"loadSettings": {"loadingStyle": "loadingScreen"}})");
    Start();
    // Stays at -1 if no bar ever appears, so the check for a full bar fails then too.
    float fillAtSwitch = -1;
    while (engine().activeSceneIndex() == 0 && now() < 5) {
        // Overwritten before each step while scene 0 is active, so the value left at the end is
        // the fill just before the switch.
        if (LoadFillBar::loadFillBar)
            fillAtSwitch = LoadFillBar::loadFillBar->fillImage->fillAmount;
        Frames(1);
    }
    EXPECT_EQ(fillAtSwitch, 1.0f);
    // 0.1 s until the bar starts, about 1.26 s of filling, then the 0.375 s fade.
    EXPECT_NEAR(now(), 0.1 + 1.26 + 0.375, 0.06);
}

TEST_F(Startup, TwoOpenOperationsHoldTheLoadUntilBothClose) {
    Start();
    LoadScript::AddLoadOperation(true, "Test");
    // 120 frames are 2 s, far past the 0.625 s at which the game would load with only the startup
    // operation.
    Frames(120);
    EXPECT_EQ(engine().activeSceneIndex(), 0);
    LoadScript::AddLoadOperation(false, "Test");
    const double closed = now();
    // The startup operation closed long ago, so only the 0.375 s fade is left after this one
    // closes.
    EXPECT_NEAR(TimeOfGameScene() - closed, 0.375, 1.0 / 60.0 + 1e-6);
}

TEST_F(Startup, AsyncLoadingWithoutBarStillActivatesTheGame) {
    WriteAsset("SettingsData.json", R"({"loadSettings": {"loadingType": "async"}})");
    Start();
    EXPECT_LT(TimeOfGameScene(), 1.0);
    EXPECT_EQ(engine().console.Count(platform::LogLevel::Info, "Corv: Loading async"), 1);
}

TEST_F(Startup, AsyncLoadingWithBarFillsOnceTheSceneIsReady) {
    WriteAsset("SettingsData.json",
               R"({"loadSettings": {"loadingType": "async", "loadingStyle": "loadingScreen"}})");
    Start();
    TimeOfGameScene();
    EXPECT_EQ(engine().console.Count(platform::LogLevel::Info, "LoadBarFinished()"), 1);
    EXPECT_EQ(LoadScript::loadProgress, 1.0f);
}

TEST_F(Startup, StartInGameSceneRunsStartupOnceThroughBootstrap) {
    Start(1);
    // Asking for scene 1 still begins in scene 0, and no GameManager exists until startup has run.
    EXPECT_EQ(engine().activeSceneIndex(), 0);
    EXPECT_EQ(engine().Find("GameManager"), nullptr);
    TimeOfGameScene();
    Frames(2);
    EXPECT_EQ(engine().Find("Bootstrap"), nullptr);
    EXPECT_NE(engine().Find("GameManager"), nullptr);
    EXPECT_EQ(engine().console.Count(platform::LogLevel::Info, "Social: app activated"), 1);
    // The count stays at one although the game scene was asked for directly: startup ran a single
    // time.
    EXPECT_EQ(engine().sdk.social->activations, 1);
}

TEST_F(Startup, MalformedSettingsFallBackToDefaultsWithOneError) {
    WriteAsset("SettingsData.json", R"({"otherSettings": {"fadeTime": "slow"}})");
    Start();
    EXPECT_EQ(engine().console.Count(platform::LogLevel::Error, "SettingsData.json"), 1);
    // The text "slow" can't fill a number, so the fade keeps its default and the timeline below is
    // the usual one.
    EXPECT_EQ(Corv::Settings->otherSettings.fadeTime, 0.375f);
    EXPECT_NEAR(TimeOfGameScene(), 0.625, 1.0 / 60.0);
}

TEST_F(Startup, SettingsAssetValuesAreRead) {
    WriteAsset("SettingsData.json", R"({"releaseSettings": {"buildType": "release"},
        "otherSettings": {"haptics": false, "fadeTime": 0.5}, "uiSettings": {"levelText": "LVL"}})");
    Start();
    EXPECT_EQ(engine().console.Count(platform::LogLevel::Error), 0);
    EXPECT_EQ(Corv::Settings->releaseSettings.buildType,
              SettingsData::ReleaseSettings::BuildType::release);
    EXPECT_FALSE(Corv::Settings->otherSettings.haptics);
    EXPECT_EQ(Corv::Settings->otherSettings.fadeTime, 0.5f);
    EXPECT_EQ(Corv::Settings->uiSettings.levelText, "LVL");
    // This text is absent from the asset, so a partly filled section keeps the defaults for the
    // rest.
    EXPECT_EQ(Corv::Settings->uiSettings.levelFailedText, "FAILED!");
}

TEST_F(Startup, DisableOnReleaseHidesDevelopmentObjectsOnlyInRelease) {
    for (const bool release : {false, true}) {
        if (release)
            WriteAsset("SettingsData.json", R"({"releaseSettings": {"buildType": "release"}})");
        Start();
        TimeOfGameScene();
        platform::GameObject* dev = engine().Find("Canvas")->FindChild("DevPanel");
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->activeSelf(), !release) << "release " << release;
        // Start would build the next session before its assignment destroys the old one. Ending
        // the old one here keeps two games from being alive at once and sharing statics such as
        // Corv::Settings.
        session.reset();
    }
}

TEST_F(Startup, FadeRestartedMidwayDropsTheEarlierAction) {
    Start();
    Frames(30); // the opening fade is over
    int first = 0, second = 0;
    FadeScript::StartFade(true, [&] { ++first; });
    // Five frames are about 0.08 s of the 0.375 s fade, so the first is still under way when the
    // second replaces it.
    Frames(5);
    FadeScript::StartFade(true, [&] { ++second; });
    EXPECT_EQ(FadeScript::fadeScript->image->color.a, 0.0f); // restarted from its own start
    EXPECT_TRUE(FadeScript::fadeScript->image->raycastTarget);
    // 30 frames are 0.5 s, enough for the second fade to finish and run its action.
    Frames(30);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(FadeScript::fadeScript->image->raycastTarget);
    EXPECT_EQ(FadeScript::fadeScript->image->color.a, 1.0f);
}

TEST_F(Startup, ReloadSceneFadesThenReloads) {
    StartInGame();
    Frames(30);
    // A checked handle: the new manager may well take the old one's address.
    const platform::Ref<GameManager> gm = GameManager::instance;
    Corv::ReloadScene(1);
    // Ten frames are about 0.17 s, less than the fade, so the old manager must still be in place.
    Frames(10);
    EXPECT_TRUE(gm && GameManager::instance.Get() == gm.Get());
    // Waits for both halves of the reload: the old manager is gone and a new one has registered
    // itself.
    EXPECT_TRUE(RunUntil([&] { return !gm && GameManager::instance; }));
    EXPECT_EQ(engine().activeSceneIndex(), 1);
}

TEST_F(Startup, MissingFillImageIsReportedAndDoesNotHoldLoading) {
    Start();
    // The object is switched on only after the bar is attached, with its fillImage left unset.
    platform::GameObject* o = engine().CreateObject("Bar", nullptr, false);
    auto* bar = o->AddComponent<LoadFillBar>();
    o->SetActive(true);
    EXPECT_EQ(
        engine().console.Count(platform::LogLevel::Error, "Corv: Set fillImage in Load Scene."), 1);
    EXPECT_FALSE(bar->enabled());
    EXPECT_NEAR(TimeOfGameScene(), 0.625, 1.0 / 60.0);
}

} // namespace
