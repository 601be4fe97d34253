/*
 * Checks the two ways a component postpones work: sequences, which are coroutines resumed once a
 * wait is over, and delayed calls, which are named callbacks with a deadline. Both are advanced by
 * running frames of a chosen length, and most checks compare the frame on which something happened
 * with the one its deadline implies. The tests also fix what ends such work: deactivation stops
 * sequences but not delayed calls, and destroying the owner drops both. Many callbacks refer to
 * local variables of a test, so work still pending has to be stopped before those go out of scope.
 */
#include "tests/platform/EngineFixture.h"
#include <gtest/gtest.h>
#include <optional>

using namespace platform;
using testing_support::Recorder;
using testing_support::RecordingFixture;
using testing_support::Scripted;
using Log = std::vector<std::string>;

namespace {

// At this length 0.25 s is 15 frames and 0.5 s is 30.
constexpr double kFrame = 1.0 / 60.0;

// Notes the frame of each step: the start, then the end of every wait.
Sequence Steps(Engine& e, std::vector<int64_t>& frames, std::vector<WaitAwaiter> waits) {
    // Runs inside StartSequence, before the first wait. The waits are taken by value, so the
    // coroutine keeps its own copy after the caller's braced list is gone; the engine and the
    // frame list are references and must outlive the sequence.
    frames.push_back(e.time.frameCount);
    for (WaitAwaiter& wait : waits) {
        co_await wait;
        frames.push_back(e.time.frameCount);
    }
}

// Never finishes by itself, so count grows by one per frame until something outside stops the
// sequence, and it must stay alive that long.
Sequence CountFrames(int& count) {
    for (;;) {
        co_await NextFrame();
        ++count;
    }
}

// An owner with no behaviour of its own, so whatever happens comes from the sequence or the
// delayed call under test.
struct Host : Component {};

struct Timed : RecordingFixture, ::testing::Test {
    // First frame (counted from now) on which `done` holds, or none within `limit` frames.
    std::optional<int> FramesUntil(const std::function<bool()>& done, double dt, int limit = 200) {
        // Counting starts at 1, so a wait that is over on the very next frame gives 1.
        for (int i = 1; i <= limit; ++i) {
            engine.RunFrame(dt);
            if (done()) return i;
        }
        return std::nullopt;
    }
    // Safe to use the engine here, since base classes are constructed before members.
    Host* host = engine.CreateObject("Host")->AddComponent<Host>();
};

TEST_F(Timed, WaitsEndOnFirstFrameAtOrAfterDeadline) {
    struct Case {
        const char* name;
        // A function and not a finished wait, so each wait is made only when its own case runs,
        // under that case's time scale.
        WaitAwaiter (*wait)();
        double dt;
        float timeScale;
        std::optional<int> frame;
    };
    // The expected frame is the first whose clock reaches the deadline. At half speed 0.5 s of
    // game time needs 1 s of real time, hence 60 frames. In 1 s frames game time gains a third per
    // frame, so 1/3 falls short of 0.5 and 2/3 passes it on frame 2, while real time is there on
    // frame 1.
    const Case cases[] = {
        {"real 0.25", [] { return WaitRealSeconds(0.25); }, kFrame, 1, 15},
        {"game 0.25", [] { return WaitSeconds(0.25); }, kFrame, 1, 15},
        {"game 0", [] { return WaitSeconds(0); }, kFrame, 1, 1},
        {"real 0", [] { return WaitRealSeconds(0); }, kFrame, 1, 1},
        {"next frame", [] { return NextFrame(); }, kFrame, 1, 1},
        {"game 0.5 at half speed", [] { return WaitSeconds(0.5); }, kFrame, 0.5f, 60},
        {"real 0.25 paused", [] { return WaitRealSeconds(0.25); }, kFrame, 0, 15},
        {"game 0.25 paused", [] { return WaitSeconds(0.25); }, kFrame, 0, std::nullopt},
        // Long frames: scaled time is clamped to a third of a second per frame, real time is not.
        {"game 0.5 in 1 s frames", [] { return WaitSeconds(0.5); }, 1.0, 1, 2},
        {"real 0.5 in 1 s frames", [] { return WaitRealSeconds(0.5); }, 1.0, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        engine.time.timeScale = k.timeScale;
        std::vector<int64_t> frames;
        // A start that is accepted returns an id other than 0.
        ASSERT_NE(host->StartSequence(Steps(engine, frames, {k.wait()})), 0u);
        ASSERT_EQ(frames.size(), 1u) << "runs up to its first wait at once";
        EXPECT_EQ(FramesUntil([&] { return frames.size() == 2; }, k.dt), k.frame);
        // The paused case is still waiting here, and its sequence refers to this turn's frame
        // list.
        host->StopAllSequences();
    }
}

TEST_F(Timed, WaitBegunInsideFrameNeverEndsInThatFrame) {
    std::vector<int64_t> frames;
    auto* starter = Add<Scripted>(engine.CreateObject("S"), "s");
    // Starts the sequence from a frame call, ahead of the point in the same frame where sequences
    // are resumed.
    starter->onFrame = [&](Scripted& self) {
        self.StartSequence(Steps(engine, frames, {WaitSeconds(0), NextFrame()}));
        // One start only; a second sequence would add its own entries to the same list.
        self.onFrame = nullptr;
    };
    Frames(3);
    // Started in frame 1, the zero wait ends in frame 2 although its deadline had passed already,
    // and the next wait, begun in frame 2, ends in frame 3.
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(Timed, DeactivationStopsSequenceForGoodDisablingDoesNot) {
    struct Case {
        const char* name;
        void (*off)(GameObject& parent, GameObject& self, Component& c);
        void (*on)(GameObject& parent, GameObject& self, Component& c);
        bool keepsRunning;
    };
    const Case cases[] = {
        {"object", [](GameObject&, GameObject& o, Component&) { o.SetActive(false); },
         [](GameObject&, GameObject& o, Component&) { o.SetActive(true); }, false},
        {"parent", [](GameObject& p, GameObject&, Component&) { p.SetActive(false); },
         [](GameObject& p, GameObject&, Component&) { p.SetActive(true); }, false},
        {"component only", [](GameObject&, GameObject&, Component& c) { c.SetEnabled(false); },
         [](GameObject&, GameObject&, Component& c) { c.SetEnabled(true); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* parent = engine.CreateObject("P");
        GameObject* self = engine.CreateObject("C", parent);
        auto* owner = self->AddComponent<Host>();
        int count = 0;
        owner->StartSequence(CountFrames(count));
        Frames(3);
        ASSERT_EQ(count, 3);
        k.off(*parent, *self, *owner);
        Frames(2);
        k.on(*parent, *self, *owner);
        Frames(2);
        // Three frames before, two while off and two after make 7 if the sequence runs on.
        // Otherwise it stays at 3, because switching the object back on does not revive it.
        EXPECT_EQ(count, k.keepsRunning ? 7 : 3);
        // Takes the child and its owner along, which ends the sequence still counting in the last
        // case before count goes out of scope.
        engine.Destroy(parent);
        Frames(1);
    }
}

TEST_F(Timed, StartOnInactiveObjectIsRefusedWithWarning) {
    GameObject* o = engine.CreateObject("Shelf", nullptr, false);
    auto* owner = o->AddComponent<Host>();
    std::vector<int64_t> frames;
    // Refusal is reported by id 0, and the body does not run even up to its first wait.
    EXPECT_EQ(owner->StartSequence(Steps(engine, frames, {NextFrame()})), 0u);
    EXPECT_EQ(engine.console.Count(LogLevel::Warning, "'Shelf' is inactive"), 1);
    // Activating the object later must not pick up the refused start.
    o->SetActive(true);
    Frames(2);
    EXPECT_TRUE(frames.empty()) << "a refused sequence never runs";
}

Sequence HideOwnObject(Component& self, Log& log) {
    log.push_back("before");
    co_await NextFrame();
    // Stops the object's sequences while this one is in the middle of a step. The coroutine may
    // not be torn down until the step reaches its next wait.
    self.gameObject().SetActive(false);
    log.push_back("after hide"); // the rest of this step still runs
    co_await NextFrame();
    log.push_back("never");
}

Sequence DestroyOwnObject(Component& self, Log& log) {
    co_await NextFrame();
    // The same situation with the whole object going away: the line below still has to run, but
    // the wait after it must never end.
    self.engine().Destroy(&self.gameObject());
    log.push_back("after destroy");
    co_await NextFrame();
    log.push_back("never");
}

TEST_F(Timed, SequenceEndingItsOwnObjectIsSafe) {
    for (auto* body : {&HideOwnObject, &DestroyOwnObject}) {
        // A Ref notices when its object is destroyed. The second body has removed the object
        // before the cleanup below, where a raw pointer would dangle.
        Ref<GameObject> o = engine.CreateObject("O");
        Recorder* r = Add(o.Get(), "r");
        r->StartSequence(body(*r, log));
        Frames(4);
        EXPECT_EQ(std::count(log.begin(), log.end(), "never"), 0);
        // Hiding and destroying each disable the recorder, and neither may do so twice.
        EXPECT_EQ(std::count(log.begin(), log.end(), "r.disable"), 1);
        engine.Destroy(o.Get());
        Frames(1);
        log.clear();
    }
}

TEST_F(Timed, StopSequenceByIdStopsOnlyThatOne) {
    int first = 0, second = 0;
    const uint64_t a = host->StartSequence(CountFrames(first));
    const uint64_t b = host->StartSequence(CountFrames(second));
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    Frames(2);
    host->StopSequence(a);
    host->StopSequence(0); // the id of a refused start: nothing to stop
    Frames(3);
    EXPECT_EQ(first, 2);
    // Two frames before the other sequence was stopped and three after it.
    EXPECT_EQ(second, 5);
    host->StopAllSequences();
    Frames(1);
    EXPECT_EQ(second, 5);
}

TEST_F(Timed, DelayedCallsFireOnFirstFrameAtOrAfterDeadline) {
    struct Case {
        double seconds, dt;
        float timeScale;
        std::optional<int> frame;
    };
    // Delays run on game time: at half speed 0.5 s takes 60 frames, and with time stopped 0.1 s
    // never comes. A delay of 0 fires on the first frame even then, since its deadline is already
    // met.
    const Case cases[] = {
        {0.25, kFrame, 1, 15},          {0, kFrame, 1, 1},
        {0.5, kFrame, 0.5f, 60},        {0, kFrame, 0, 1},
        {0.1, kFrame, 0, std::nullopt}, {0.5, 1.0, 1, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.seconds << " s, scale " << k.timeScale);
        engine.time.timeScale = k.timeScale;
        bool fired = false;
        host->Invoke("Fire", k.seconds, [&] { fired = true; });
        EXPECT_EQ(FramesUntil([&] { return fired; }, k.dt), k.frame);
        // Drops the call left over from the stopped-time case, whose callback refers to this
        // turn's flag.
        host->CancelInvoke("Fire");
    }
}

TEST_F(Timed, FramePhasesRunDelayedCallsThenSequencesBetweenFrameAndAfterFrame) {
    auto* r = Add<Scripted>(engine.CreateObject("R"), "r");
    // Gets the start call out of the way, so the frame compared below holds only the recurring
    // phases.
    Frames(1);
    r->Invoke("Call", 0, [&] { log.push_back("call"); });
    struct Mark {
        // The log travels as a parameter, which the coroutine keeps. Captures of a temporary
        // lambda would be gone by the time the sequence resumes.
        static Sequence Run(Log& log) {
            co_await NextFrame();
            log.push_back("sequence");
        }
    };
    r->StartSequence(Mark::Run(log));
    log.clear();
    Frames(1);
    EXPECT_EQ(NoSteps(), (Log{"r.frame", "call", "sequence", "r.after"}));
}

TEST_F(Timed, DelayedCallSurvivesDeactivationAndDisabling) {
    GameObject* o = engine.CreateObject("O");
    auto* owner = o->AddComponent<Host>();
    int fired = 0;
    owner->Invoke("Fire", 0.1, [&] { ++fired; });
    owner->SetEnabled(false);
    o->SetActive(false);
    EXPECT_TRUE(owner->IsInvoking("Fire"));
    // The call is due after about six frames, so ten leave room to see a second, unwanted firing
    // as well.
    Frames(10);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(owner->IsInvoking("Fire"));
}

TEST_F(Timed, DelayedCallDroppedWhenOwnerDestroyed) {
    struct Case {
        const char* name;
        void (*destroy)(Engine&, GameObject& parent, Component& owner);
    };
    // Requested in the frame the call falls due, before the delayed-call phase.
    const Case cases[] = {
        {"component", [](Engine& e, GameObject&, Component& c) { e.Destroy(&c); }},
        {"object", [](Engine& e, GameObject&, Component& c) { e.Destroy(&c.gameObject()); }},
        {"parent", [](Engine& e, GameObject& p, Component&) { e.Destroy(&p); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto* killer = Add<Scripted>(engine.CreateObject("K"), "k");
        GameObject* parent = engine.CreateObject("P");
        // The parent is destroyed in one case and left in the other two, so the cleanup needs a
        // reference that can tell.
        Ref<GameObject> parentRef(parent);
        auto* owner = engine.CreateObject("O", parent)->AddComponent<Host>();
        Ref<Host> ref(owner);
        bool fired = false;
        // Due on the second frame from now. One frame passes first, then the killer acts in the
        // frame phase of the second, just ahead of the delayed calls.
        owner->Invoke("Fire", 2 * kFrame, [&] { fired = true; });
        Frames(1);
        killer->onFrame = [&](Scripted& self) {
            k.destroy(engine, *parent, *owner);
            self.onFrame = nullptr;
        };
        Frames(3);
        EXPECT_FALSE(fired);
        EXPECT_FALSE(ref);
        engine.Destroy(parentRef.Get());
        engine.Destroy(&killer->gameObject());
        Frames(1);
    }
}

TEST_F(Timed, CancelInvokeStopsOnlyThatOperation) {
    Log calls;
    host->Invoke("A", 0.05, [&] { calls.push_back("A"); });
    // Two calls may wait under one name, and cancelling the name has to drop both, including the
    // later one.
    host->Invoke("A", 0.1, [&] { calls.push_back("A late"); });
    host->Invoke("B", 0.05, [&] { calls.push_back("B"); });
    EXPECT_TRUE(host->IsInvoking("A"));
    host->CancelInvoke("A");
    EXPECT_FALSE(host->IsInvoking("A"));
    EXPECT_TRUE(host->IsInvoking("B"));
    EXPECT_FALSE(host->IsInvoking("C"));
    Frames(10);
    EXPECT_EQ(calls, Log{"B"});
    EXPECT_FALSE(host->IsInvoking("B"));
}

} // namespace
