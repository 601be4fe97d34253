/*
 * Checks when a scene change takes effect and in which order the old and new scenes hear of it.
 * Between frames a load happens at once; during a frame, or from the first step of a sequence, it
 * waits for the end of a frame. An asynchronous load spreads over several frames and can be held
 * back just before the switch. Recorder components write their lifecycle calls to a shared log,
 * which the tests clear before the part they compare.
 */
#include "tests/platform/EngineFixture.h"
#include <gtest/gtest.h>

using namespace platform;
using testing_support::Recorder;
using testing_support::RecordingFixture;
using testing_support::Scripted;
using Log = std::vector<std::string>;

namespace {

// Each scene builds one root whose recorder logs under the scene's name, so the log shows which
// scene a call came from.
struct SceneLoad : RecordingFixture, ::testing::Test {
    SceneLoad() {
        engine.RegisterScene(1, "One",
                             [this](Engine& e) { Add(e.CreateObject("OneRoot"), "one"); });
        engine.RegisterScene(2, "Two",
                             [this](Engine& e) { Add(e.CreateObject("TwoRoot"), "two"); });
    }
};

TEST_F(SceneLoad, BetweenFramesLoadIsImmediate) {
    engine.LoadScene(1);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(engine.activeSceneName(), "One");
    // Create and enable run inside LoadScene itself, while start waits for the next frame.
    EXPECT_EQ(log, (Log{"one.create", "one.enable"}));
    log.clear();
    Frames(1);
    EXPECT_EQ(NoSteps(), (Log{"one.start", "one.frame", "one.after"}));
}

TEST_F(SceneLoad, LoadDuringFrameHappensAfterAfterFrameCallIns) {
    engine.LoadScene(1);
    GameObject* kept = engine.CreateObject("Kept");
    auto* k = Add<Scripted>(kept, "k");
    engine.KeepAcrossLoads(kept);
    // Never marked as kept itself: it survives because its parent does.
    GameObject* keptChild = engine.CreateObject("KeptChild", kept);
    Frames(1);
    log.clear();
    k->onFrame = [](Scripted& self) {
        self.engine().LoadScene(2);
        self.onFrame = nullptr;
    };
    Frames(1);
    // Both after-frame calls come before the switch, and the old scene is fully gone before the
    // new one is created. The kept object has no disable or destroy entry.
    EXPECT_EQ(NoSteps(), (Log{"one.frame", "k.frame", "one.after", "k.after", "one.disable",
                              "one.destroy", "two.create", "two.enable"}));
    EXPECT_EQ(engine.activeSceneIndex(), 2);
    EXPECT_EQ(engine.Find("Kept"), kept);
    EXPECT_EQ(engine.Find("KeptChild"), keptChild);
    EXPECT_EQ(engine.Find("OneRoot"), nullptr);
}

TEST_F(SceneLoad, LoadRequestedWhileBatchIsCreatedStopsTheRestOfIt) {
    engine.RegisterScene(3, "Redirect", [this](Engine& e) {
        Add(e.CreateObject("First"), "first");
        GameObject* requester = e.CreateObject("Requester");
        auto* r = Add<Scripted>(requester, "r");
        // Asks for another scene from inside a create call, while the objects behind this one
        // still wait for theirs.
        r->onCreate = [](Scripted& self) { self.engine().LoadScene(2); };
        Add(requester, "sibling");
        Add(e.CreateObject("Later"), "later");
    });
    // Neither sibling nor later leaves a log entry, not even a destroy: what was never created is
    // not told of its end.
    engine.LoadScene(3);
    // The requester finishes its own create and enable; nothing after it is created.
    EXPECT_EQ(log, (Log{"first.create", "first.enable", "r.create", "r.enable", "first.disable",
                        "r.disable", "first.destroy", "r.destroy", "two.create", "two.enable"}));
    EXPECT_EQ(engine.activeSceneIndex(), 2);
    EXPECT_EQ(engine.Find("Later"), nullptr);
}

TEST_F(SceneLoad, AsyncLoadReportsProgressAndWaitsForActivation) {
    for (int frames : {4, 3, 1}) {
        SCOPED_TRACE(testing::Message() << frames << " frames");
        // Sets how many frames the preparation takes; a value of 1 must reach 0.9 in a single
        // frame.
        engine.asyncLoadFrames = frames;
        // Each turn starts from scene 1 again, because the turn before ended in scene 2.
        engine.LoadScene(1);
        auto op = engine.LoadSceneAsync(2);
        ASSERT_TRUE(op);
        // Holds the load at the end of its preparation. Without this it would switch on the last
        // of the frames below.
        op->allowSceneActivation = false;
        float last = 0;
        for (int i = 1; i <= frames; ++i) {
            Frames(1);
            // Progress has to grow on each preparing frame, not just by the end.
            EXPECT_GT(op->progress, last);
            last = op->progress;
        }
        EXPECT_EQ(op->progress, 0.9f) << "reaches 0.9 on frame " << frames;
        // Extra frames must neither push progress past 0.9 nor switch scenes while activation is
        // withheld.
        Frames(5);
        EXPECT_EQ(op->progress, 0.9f);
        EXPECT_FALSE(op->isDone);
        EXPECT_EQ(engine.activeSceneIndex(), 1);
        op->allowSceneActivation = true;
        log.clear();
        // Once allowed, the switch takes one frame: scene one still gets its frame and after-frame
        // calls, then is torn down.
        Frames(1);
        EXPECT_TRUE(op->isDone);
        EXPECT_EQ(op->progress, 1.0f);
        EXPECT_EQ(engine.activeSceneIndex(), 2);
        EXPECT_EQ(NoSteps(), (Log{"one.frame", "one.after", "one.disable", "one.destroy",
                                  "two.create", "two.enable"}));
        log.clear();
    }
}

TEST_F(SceneLoad, AllowedAsyncLoadSwitchesOnItsLastPreparingFrame) {
    engine.LoadScene(1);
    auto op = engine.LoadSceneAsync(2);
    // One frame short of the full preparation, so the old scene must still be active.
    Frames(engine.asyncLoadFrames - 1);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_FALSE(op->isDone);
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(engine.activeSceneIndex(), 2);
}

TEST_F(SceneLoad, UnregisteredIndexLogsErrorAndChangesNothing) {
    engine.LoadScene(1);
    log.clear();
    engine.LoadScene(7);
    // Gives no operation to wait on, so callers have to check for null.
    EXPECT_EQ(engine.LoadSceneAsync(8), nullptr);
    Frames(2);
    EXPECT_EQ(engine.console.Count(LogLevel::Error, "build index 7"), 1);
    EXPECT_EQ(engine.console.Count(LogLevel::Error, "build index 8"), 1);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    // Start appears once, followed by two ordinary frames: the failed loads neither restarted nor
    // stopped scene one.
    EXPECT_EQ(NoSteps(), (Log{"one.start", "one.frame", "one.after", "one.frame", "one.after"}));
}

// Has no wait before the load, so LoadScene is called from inside StartSequence, between frames,
// where a plain call would switch at once.
Sequence LoadAtOnce(Engine& e, Log& log) {
    e.LoadScene(2);
    log.push_back("still running");
    co_await NextFrame();
}

TEST_F(SceneLoad, LoadFromFirstStepOfSequenceWaitsForEndOfNextFrame) {
    engine.LoadScene(1);
    // This component belongs to the scene that the sequence replaces. If the switch came at once,
    // StartSequence would return into a destroyed owner.
    auto* owner = engine.Find("OneRoot")->GetComponent<Recorder>();
    log.clear();
    owner->StartSequence(LoadAtOnce(engine, log));
    // The step runs on; its owner is still there to return to.
    EXPECT_EQ(log, Log{"still running"});
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    Frames(1);
    EXPECT_EQ(engine.activeSceneIndex(), 2);
    // The old scene is torn down exactly once, although its own sequence asked for the load.
    EXPECT_EQ(std::count(log.begin(), log.end(), "one.destroy"), 1);
}

} // namespace
