/*
 * Pins down when the engine calls a component's lifecycle methods and in what order. Recorders
 * append entries such as "a.start" to one shared log, which a test compares with the whole
 * expected list, so a missing, extra or misplaced call fails. Creation logs too, so tests clear
 * the log once the setup is done. Comparisons through NoSteps() leave physics steps out of the
 * expected list, because how many fall in a frame depends on accumulated time. The later tests
 * cover skipped call-ins, resting, lookups by type and the list of root objects.
 */
#include "tests/platform/EngineFixture.h"
#include <algorithm>
#include <gtest/gtest.h>

using namespace platform;
using testing_support::EngineFixture;
using testing_support::Recorder;
using Log = std::vector<std::string>;

namespace {

struct Lifecycle : testing_support::RecordingFixture, ::testing::Test {};

TEST_F(Lifecycle, CreateAndEnableRunInsideAttachStartBeforeFirstFrame) {
    GameObject* o = engine.CreateObject("A");
    Add(o, "a");
    Add(o, "b");
    EXPECT_EQ(log, (Log{"a.create", "a.enable", "b.create", "b.enable"}));
    log.clear();
    // A frame of 0.02 s holds exactly one physics step. Both starts run before it, and each phase
    // goes through all components before the next phase begins.
    engine.RunFrame(0.02);
    EXPECT_EQ(log, (Log{"a.start", "b.start", "a.step", "b.step", "a.frame", "b.frame", "a.after",
                        "b.after"}));
}

TEST_F(Lifecycle, InactiveObjectGetsNothingUntilActivated) {
    GameObject* parent = engine.CreateObject("P", nullptr, false);
    // The child is switched on itself but its parent is not, so nothing reaches it. Activating the
    // parent alone is enough to create both, parent first.
    GameObject* child = engine.CreateObject("C", parent);
    Add(parent, "p");
    Add(child, "c");
    Frames(2);
    EXPECT_TRUE(log.empty());
    parent->SetActive(true);
    EXPECT_EQ(log, (Log{"p.create", "p.enable", "c.create", "c.enable"}));
    log.clear();
    parent->SetActive(false);
    EXPECT_EQ(log, (Log{"p.disable", "c.disable"}));
    log.clear();
    parent->SetActive(true);
    engine.RunFrame(1.0 / 60.0);
    // No second creation; the start still comes before the first frame call-in.
    EXPECT_EQ(NoSteps(), (Log{"p.enable", "c.enable", "p.start", "c.start", "p.frame", "c.frame",
                              "p.after", "c.after"}));
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButNotEnabledOrStarted) {
    GameObject* o = engine.CreateObject("A", nullptr, false);
    // Switched off before its object was ever active. Activation then still runs the create
    // call-in, but enable and start wait for the component itself to be switched on.
    Add(o, "a")->SetEnabled(false);
    o->SetActive(true);
    Frames(1);
    EXPECT_EQ(log, (Log{"a.create"}));
}

TEST_F(Lifecycle, ComponentAddedDuringFrameStartsNextFrame) {
    struct Spawner : Component {
        Log& log;
        bool done = false;
        explicit Spawner(Log& l) : log(l) {}
        void OnFrame() override {
            // Spawns once; without this check each further frame would add another recorder to the
            // log.
            if (done) return;
            done = true;
            engine().CreateObject("New")->AddComponent<Recorder>(log, "n");
        }
    };
    engine.CreateObject("S")->AddComponent<Spawner>(log);
    // Create and enable run inside the spawner's own frame call. The starts of this frame are
    // already over by then, so the new component gets neither a frame nor an after-frame call
    // until the next one.
    Frames(1);
    EXPECT_EQ(log, (Log{"n.create", "n.enable"}));
    log.clear();
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(NoSteps(), (Log{"n.start", "n.frame", "n.after"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToEndOfFrameAndClearsRefs) {
    struct Killer : Component {
        GameObject* victim = nullptr;
        bool sawAlive = false;
        void OnFrame() override {
            if (!victim) return;
            engine().Destroy(victim);
            // Forgotten after the request, so that the next frame does not ask to destroy an
            // object that is gone.
            victim = nullptr;
        }
    };
    GameObject* target = engine.CreateObject("T");
    Recorder* r = Add(target, "t");
    Ref<Recorder> ref(r);
    Ref<GameObject> objRef(target);
    // Made after the target, so the target's frame call comes before the request. That is why
    // "t.frame" is still in the log.
    auto* killer = engine.CreateObject("K")->AddComponent<Killer>();
    Frames(1);
    killer->victim = target;
    log.clear();
    engine.RunFrame(1.0 / 60.0);
    // Destroyed in the frame: no after-frame call, then disable and destroy at its end.
    EXPECT_EQ(NoSteps(), (Log{"t.frame", "t.disable", "t.destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_EQ(engine.Find("T"), nullptr);
}

TEST_F(Lifecycle, BatchCreatesAfterWholeTemplateExists) {
    struct Finder : Component {
        bool sawSibling = false;
        void OnCreate() override { sawSibling = gameObject().parent()->FindChild("B") != nullptr; }
    };
    Finder* finder = nullptr;
    engine.Instantiate([&](Engine& e) {
        GameObject* root = e.CreateObject("Root");
        // The component is attached before B exists. Its create call-in can find B only if the
        // engine holds such calls back until the whole function has returned.
        finder = e.CreateObject("A", root)->AddComponent<Finder>();
        e.CreateObject("B", root);
        return root;
    });
    EXPECT_TRUE(finder->created());
    EXPECT_TRUE(finder->sawSibling);
}

TEST_F(Lifecycle, PhysicsStepsFollowTheAccumulator) {
    struct Counter : Component {
        int steps = 0;
        void OnPhysicsStep() override { ++steps; }
    };
    auto* c = engine.CreateObject("C")->AddComponent<Counter>();
    struct Case {
        double dt;
        float scale;
        int steps;
    };
    // 0.05 s frames: 2, then 3 (0.1 accumulated), ...; scale 0 stops steps.
    const Case cases[] = {{0.05, 1, 2}, {0.05, 1, 3}, {0.01, 1, 0},
                          {0.01, 1, 1}, {0.1, 0, 0},  {0.04, 0.5f, 1}};
    // The rows share one accumulator and hold only in this order, with steps of 0.02 s. The first
    // 0.05 gives 2 steps and leaves 0.01; the next makes 0.06, so 3 steps and nothing left. Then
    // 0.01 waits and the following 0.01 completes a step. At scale 0 no time is added, and 0.04 at
    // scale 0.5 adds 0.02, one step.
    for (const Case& k : cases) {
        engine.time.timeScale = k.scale;
        const int before = c->steps;
        engine.RunFrame(k.dt);
        EXPECT_EQ(c->steps - before, k.steps) << "dt " << k.dt << " scale " << k.scale;
        EXPECT_EQ(engine.time.physicsStepsThisFrame, k.steps);
    }
}

TEST_F(Lifecycle, SceneLoadDestroysOldSceneButKeepsKeptObjects) {
    GameObject* kept = engine.CreateObject("Kept");
    Add(kept, "k");
    engine.KeepAcrossLoads(kept);
    Add(engine.CreateObject("Old"), "o");
    engine.RegisterScene(1, "Next", [this](Engine& e) { Add(e.CreateObject("New"), "n"); });
    Frames(1);
    log.clear();
    // Called between frames, the load is complete on return. The old scene's components are
    // disabled and destroyed before the new scene's are created, and the kept object gets no call
    // at all.
    engine.LoadScene(1);
    EXPECT_EQ(log, (Log{"o.disable", "o.destroy", "n.create", "n.enable"}));
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_NE(engine.Find("Kept"), nullptr);
    log.clear();
    engine.Quit();
    // Quitting makes three passes over all components: every quit, then every disable, then every
    // destroy. A component's quit call-in therefore runs while the others are still enabled.
    EXPECT_EQ(log, (Log{"k.quit", "n.quit", "k.disable", "n.disable", "k.destroy", "n.destroy"}));
}

using testing_support::Scripted;

TEST_F(Lifecycle, ObjectActivatedInsideAnotherCallInIsCreatedThere) {
    struct Case {
        const char* phase;
        Log firstFrame, secondFrame;
    };
    // Activation inside OnStart joins the pending starts being run, so the target ticks in the
    // same frame; later in the frame it waits for the next frame's starts.
    const Case cases[] = {
        {"start",
         {"a.start", "t.create", "t.enable", "t.start", "a.frame", "t.frame", "a.after", "t.after"},
         {"a.frame", "t.frame", "a.after", "t.after"}},
        {"frame",
         {"a.start", "a.frame", "t.create", "t.enable", "a.after"},
         {"t.start", "a.frame", "t.frame", "a.after", "t.after"}},
        {"after",
         {"a.start", "a.frame", "a.after", "t.create", "t.enable"},
         {"t.start", "a.frame", "t.frame", "a.after", "t.after"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.phase);
        // The target is made before the host yet ticks after it. The tick order follows the create
        // call-ins, and the host's runs first, when it is activated below; the target's runs
        // later, inside the hook.
        GameObject* target = engine.CreateObject("T", nullptr, false);
        Add(target, "t");
        GameObject* host = engine.CreateObject("A", nullptr, false);
        auto* a = Add<Scripted>(host, "a");
        // A std::string, so that the comparisons below look at the characters and not at pointers.
        const std::string phase = k.phase;
        // The hook stays in place for the second frame, where activating an object that is already
        // active logs nothing.
        Scripted::Hook activate = [target](Scripted&) { target->SetActive(true); };
        (phase == "start"   ? a->onStart
         : phase == "frame" ? a->onFrame
                            : a->onAfterFrame) = activate;
        host->SetActive(true);
        log.clear();
        engine.RunFrame(1.0 / 60.0);
        EXPECT_EQ(NoSteps(), k.firstFrame);
        log.clear();
        engine.RunFrame(1.0 / 60.0);
        EXPECT_EQ(NoSteps(), k.secondFrame);
        engine.Destroy(target);
        engine.Destroy(host);
        // The destroy requests take effect at the end of this frame. The log is cleared after it
        // so that their entries do not leak into the next case.
        Frames(1);
        log.clear();
    }
}

TEST_F(Lifecycle, ComponentDestroyedAloneLeavesItsObjectAndSiblings) {
    // The killer is created first, so its hook runs before a's turn in the same walk. That is why
    // a gets no frame call although it was started in this frame.
    auto* killer = Add<Scripted>(engine.CreateObject("K"), "k");
    GameObject* o = engine.CreateObject("O");
    Recorder* a = Add(o, "a");
    Recorder* b = Add(o, "b");
    Ref<Recorder> refA(a);
    // A reference converted to the base type follows the same component, and must become empty
    // together with the one it came from.
    Ref<Component> baseRefA = refA;
    killer->onFrame = [&](Scripted& self) {
        self.engine().Destroy(a);
        // Runs once: by the next frame a points to a component that no longer exists.
        self.onFrame = nullptr;
    };
    log.clear();
    Frames(1);
    // Destroyed during the frame: no further call-ins in it, then disable and destroy at its end.
    EXPECT_EQ(NoSteps(), (Log{"k.start", "a.start", "b.start", "k.frame", "b.frame", "k.after",
                              "b.after", "a.disable", "a.destroy"}));
    EXPECT_FALSE(refA);
    EXPECT_FALSE(baseRefA);
    // Before the frame this lookup would have met a first. Now b is the first recorder left on the
    // object.
    EXPECT_EQ(o->GetComponent<Recorder>(), b);
    EXPECT_EQ(o->components().size(), 1u);
    EXPECT_EQ(engine.Find("O"), o);
    log.clear();
    Frames(1);
    EXPECT_EQ(NoSteps(), (Log{"k.frame", "b.frame", "k.after", "b.after"}));
}

TEST_F(Lifecycle, ComponentDisablingItselfInCreateGetsNoEnableOrDisable) {
    GameObject* o = engine.CreateObject("O", nullptr, false);
    auto* x = Add<Scripted>(o, "x");
    // The component is already off when its create call-in returns, so the enable that would
    // follow is left out. With no enable there is no disable to match it when the object is
    // switched off below.
    x->onCreate = [](Scripted& self) { self.SetEnabled(false); };
    o->SetActive(true);
    Frames(2);
    o->SetActive(false);
    o->SetActive(true);
    Frames(1);
    EXPECT_EQ(log, (Log{"x.create"}));
    log.clear();
    // Creation is not repeated, so the hook does not switch the component off again and the normal
    // enable, start and frame calls follow.
    x->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(NoSteps(), (Log{"x.enable", "x.start", "x.frame", "x.after"}));
}

TEST_F(Lifecycle, DeactivationBeforeStartPostponesIt) {
    struct Case {
        const char* how;
        void (*set)(GameObject&, Component&, bool on);
    };
    const Case cases[] = {
        {"object", [](GameObject& o, Component&, bool on) { o.SetActive(on); }},
        {"component", [](GameObject&, Component& c, bool on) { c.SetEnabled(on); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        GameObject* o = engine.CreateObject("O");
        // The object is active, so create and enable have run here, but no frame has passed and
        // the start is still pending.
        Recorder* r = Add(o, "r");
        k.set(*o, *r, false);
        Frames(3);
        EXPECT_FALSE(r->started());
        log.clear();
        // Switching back on logs a second enable, and the start that was held back for three
        // frames comes in the next one, ahead of its first frame call.
        k.set(*o, *r, true);
        Frames(1);
        EXPECT_EQ(NoSteps(), (Log{"r.enable", "r.start", "r.frame", "r.after"}));
        engine.Destroy(o);
        Frames(1);
        log.clear();
    }
}

TEST_F(Lifecycle, StartsFollowEnableOrderTicksFollowCreationOrder) {
    GameObject* first = engine.CreateObject("First", nullptr, false);
    Recorder* a = Add(first, "a");
    a->SetEnabled(false);
    first->SetActive(true);
    Add(engine.CreateObject("Second"), "b");
    // Here a was created before b but is enabled after it. The late enable puts it behind b for
    // the start, while its earlier creation still puts it ahead of b in the frame and after-frame
    // walks.
    a->SetEnabled(true);
    EXPECT_EQ(log, (Log{"a.create", "b.create", "b.enable", "a.enable"}));
    log.clear();
    Frames(1);
    EXPECT_EQ(NoSteps(), (Log{"b.start", "a.start", "a.frame", "b.frame", "a.after", "b.after"}));
}

TEST_F(Lifecycle, DestroyingParentDestroysWholeSubtree) {
    GameObject* parent = engine.CreateObject("P");
    GameObject* child = engine.CreateObject("C", parent);
    GameObject* grandchild = engine.CreateObject("G", child);
    GameObject* dormant = engine.CreateObject("D", parent, false); // never active
    // Stands outside the subtree and must be the only root left at the end.
    GameObject* sibling = engine.CreateObject("S");
    Add(parent, "p");
    Add(child, "c");
    Recorder* g = Add(grandchild, "g");
    Add(dormant, "d");
    Frames(1);
    const size_t before = engine.objectCount();
    std::vector<Ref<GameObject>> refs{parent, child, grandchild, dormant};
    Ref<Recorder> refG(g);
    log.clear();
    engine.Destroy(parent);
    EXPECT_TRUE(refG) << "destruction waits for the end of the frame";
    Frames(1);
    // The request stops the whole subtree's frame call-ins at once; the never-created component
    // gets no destroy call-in.
    EXPECT_EQ(NoSteps(),
              (Log{"p.disable", "c.disable", "g.disable", "p.destroy", "c.destroy", "g.destroy"}));
    for (const auto& ref : refs)
        EXPECT_FALSE(ref);
    EXPECT_FALSE(refG);
    // All four objects of the subtree go, including the dormant one, although its component logged
    // nothing.
    EXPECT_EQ(engine.objectCount(), before - 4);
    EXPECT_EQ(engine.Find("C"), nullptr);
    EXPECT_EQ(engine.RootObjects(), std::vector<GameObject*>{sibling});
}

TEST_F(Lifecycle, DestroyingChildDetachesItFromParent) {
    GameObject* parent = engine.CreateObject("P");
    GameObject* child = engine.CreateObject("C", parent);
    GameObject* other = engine.CreateObject("Other", parent);
    engine.Destroy(child);
    Frames(1);
    EXPECT_EQ(parent->children(), std::vector<GameObject*>{other});
    EXPECT_EQ(parent->FindChild("C"), nullptr);
}

TEST_F(Lifecycle, ComponentAddedToOutsideObjectDuringBatchIsCreatedWithTheBatch) {
    GameObject* existing = engine.CreateObject("Existing");
    engine.Instantiate([&](Engine& e) {
        GameObject* root = e.CreateObject("Root");
        Add(root, "r");
        // This object is active, so outside a batch the component would be created at once and
        // "x.create" would come first. Inside the batch it waits its turn behind the root's
        // component.
        Add(existing, "x");
        return root;
    });
    EXPECT_EQ(log, (Log{"r.create", "r.enable", "x.create", "x.enable"}));
    log.clear();
    Frames(1);
    EXPECT_EQ(NoSteps(), (Log{"r.start", "x.start", "r.frame", "x.frame", "r.after", "x.after"}));
}

TEST_F(Lifecycle, OutsideObjectSwitchedOnDuringBatchIsActivatedWithIt) {
    GameObject* kept = engine.CreateObject("Kept", nullptr, false);
    Add(kept, "k");
    engine.Instantiate([&](Engine& e) {
        Add(e.CreateObject("Root"), "r");
        // Its component was added before the batch, but it joins the batch only when it is
        // switched on, after "r". That is why it is created second.
        kept->SetActive(true);
        return kept;
    });
    EXPECT_EQ(log, (Log{"r.create", "r.enable", "k.create", "k.enable"}));
    kept->SetActive(false);
    log.clear();
    engine.Instantiate([&](Engine& e) {
        kept->SetActive(true); // created already: enabled again with the batch
        return e.CreateObject("Other");
    });
    EXPECT_EQ(log, (Log{"k.enable"}));
}

TEST_F(Lifecycle, WaitsEndOnTimeForStepsThatFloatCannotHold) {
    struct Waiter : Component {
        // Stays at -1 if the wait never ends, which cannot give the expected difference.
        int64_t doneFrame = -1;
        Sequence Wait() {
            co_await WaitRealSeconds(0.1);
            doneFrame = engine().time.frameCount;
        }
    };
    auto* w = engine.CreateObject("W")->AddComponent<Waiter>();
    const int64_t start = engine.time.frameCount;
    w->StartSequence(w->Wait());
    // Neither 0.02 nor 0.1 is exact in binary, so five frames added up could fall a hair short of
    // 0.1 and end the wait in the sixth. Ten frames are run so that a late finish shows as a wrong
    // number.
    for (int i = 0; i < 10; ++i)
        engine.RunFrame(0.02);
    EXPECT_EQ(w->doneFrame - start, 5); // 5 × 0.02 s, not a frame late
}

} // namespace

namespace {

// Components that leave some per-frame call-ins to the base: the engine stops calling those,
// and the ones they use keep creation order among everyone else's, frame after frame.
class FrameOnly : public Component {
  public:
    FrameOnly(Log& log, std::string name) : log(log), name(std::move(name)) {}
    Log& log;
    std::string name;

  protected:
    void OnFrame() override { log.push_back(name + ".frame"); }
};
class AfterOnly : public Component {
  public:
    AfterOnly(Log& log, std::string name) : log(log), name(std::move(name)) {}
    Log& log;
    std::string name;

  protected:
    void OnAfterFrame() override { log.push_back(name + ".after"); }
};
// Uses the frame call-in through its base only.
class InheritsFrame : public FrameOnly {
  public:
    using FrameOnly::FrameOnly;
};

TEST_F(Lifecycle, UnusedCallInsAreSkippedWithoutChangingTheOrderOfTheRest) {
    Add<FrameOnly>(engine.CreateObject("A"), "a");
    Add(engine.CreateObject("B"), "b");
    Add<AfterOnly>(engine.CreateObject("C"), "c");
    Add<InheritsFrame>(engine.CreateObject("D"), "d");
    // Gets the starts out of the way, so that the loop sees frames that are all alike.
    Frames(1);
    log.clear();
    for (int frame = 0; frame < 3; ++frame) {
        Frames(1);
        EXPECT_EQ(NoSteps(), (Log{"a.frame", "b.frame", "d.frame", "b.after", "c.after"}))
            << "frame " << frame;
        log.clear();
    }
    // One made now joins at the end of each list it uses once it has started.
    Add<AfterOnly>(engine.CreateObject("E"), "e");
    // Added between frames, "e" is started at the beginning of the first of these two, so it is
    // called in both. It was created last and so comes after "c".
    Frames(2);
    EXPECT_EQ(NoSteps(), (Log{"a.frame", "b.frame", "d.frame", "b.after", "c.after", "e.after",
                              "a.frame", "b.frame", "d.frame", "b.after", "c.after", "e.after"}));
}

// Takes every per-frame call-in and logs none: enough of them keep the ones switched off
// listed for a while, which must not change who is called, or in what order.
class Quiet : public Component {
  protected:
    void OnPhysicsStep() override {}
    void OnFrame() override {}
    void OnAfterFrame() override {}
};

// Components switched off leave the per-frame walks; back on, they rejoin in creation order. One
// switched back on during a walk is called there if it comes later, and nobody twice.
TEST(LifecycleRejoin, ComponentsSwitchedBackOnRejoinInCreationOrder) {
    // Run with a short list and then with a long one. The quiet components log nothing, so the
    // expected lists are the same for both.
    for (const int quiet : {0, 40}) {
        // Built inside the loop, so that each pass has a fresh engine and an empty log.
        testing_support::RecordingFixture f;
        GameObject* o = f.engine.CreateObject("O");
        Recorder* a = f.Add(o, "a");
        Scripted* b = f.Add<Scripted>(o, "b");
        Recorder* c = f.Add(o, "c");
        Recorder* d = f.Add(o, "d");
        for (int i = 0; i < quiet; ++i)
            o->AddComponent<Quiet>();
        f.Frames(1);
        // Off and on again between two frames, as pooled objects go.
        for (int frame = 0; frame < 3; ++frame) {
            f.log.clear();
            c->SetEnabled(false);
            c->SetEnabled(true);
            f.Frames(1);
            EXPECT_EQ(f.NoSteps(), (Log{"c.disable", "c.enable", "a.frame", "b.frame", "c.frame",
                                        "d.frame", "a.after", "b.after", "c.after", "d.after"}))
                << quiet << " quiet, frame " << frame;
        }
        // Both stay off for a whole frame before the hook brings them back.
        a->SetEnabled(false);
        d->SetEnabled(false);
        f.Frames(1);
        f.log.clear();
        // The hook runs in b's turn. The turn of a has passed, so it misses this frame walk; d
        // comes later and is called in it. Both take part in the after-frame walk that follows,
        // since it has not begun yet.
        b->onFrame = [&](Scripted& self) {
            a->SetEnabled(true);
            d->SetEnabled(true);
            self.onFrame = nullptr;
        };
        f.Frames(2);
        EXPECT_EQ(f.NoSteps(),
                  (Log{"b.frame", "a.enable", "d.enable", "c.frame", "d.frame", "a.after",
                       "b.after", "c.after", "d.after", "a.frame", "b.frame", "c.frame", "d.frame",
                       "a.after", "b.after", "c.after", "d.after"}))
            << quiet << " quiet";
    }
}

// Rests from its frame call-in at the end of each one while tired; Poke wakes it.
class Sleeper : public Recorder {
  public:
    using Recorder::Recorder;
    bool tired = true;
    void Poke() { Wake(kFrameCallIn); }

  protected:
    void OnFrame() override {
        Recorder::OnFrame();
        // Asked for after the call has been logged, so a tired sleeper still shows one "c.frame"
        // for each time it is woken.
        if (tired) Rest(kFrameCallIn);
    }
};

// A resting component is left out of that call-in only, across being switched off and on,
// until woken; woken during the walk it is called there if its turn is still to come, once.
TEST(LifecycleRest, RestingComponentsAreLeftOutUntilWokenInCreationOrder) {
    for (const int quiet : {0, 40}) {
        testing_support::RecordingFixture f;
        GameObject* o = f.engine.CreateObject("O");
        f.Add(o, "a");
        auto* b = f.Add<Scripted>(o, "b");
        auto* c = f.Add<Sleeper>(o, "c");
        auto* d = f.Add<Scripted>(o, "d");
        for (int i = 0; i < quiet; ++i)
            o->AddComponent<Quiet>();
        f.Frames(1); // c's first frame call, after which it rests
        f.log.clear();
        f.Frames(2);
        // Switching off and on logs its disable and enable but does not wake it: the frame after
        // still has no "c.frame", while "c.after" goes on as before.
        c->SetEnabled(false);
        c->SetEnabled(true);
        f.Frames(1);
        EXPECT_EQ(f.NoSteps(),
                  (Log{"a.frame", "b.frame", "d.frame",   "a.after",  "b.after", "c.after",
                       "d.after", "a.frame", "b.frame",   "d.frame",  "a.after", "b.after",
                       "c.after", "d.after", "c.disable", "c.enable", "a.frame", "b.frame",
                       "d.frame", "a.after", "b.after",   "c.after",  "d.after"}))
            << quiet << " quiet";

        f.log.clear();
        c->Poke(); // between frames: called from the next, then resting again
        f.Frames(2);
        d->onFrame = [&](Scripted& self) { // behind it: from the next frame
            c->Poke();
            self.onFrame = nullptr;
        };
        f.Frames(2);
        b->onFrame = [&](Scripted& self) { // ahead of it: in this walk
            c->Poke();
            // The second wake must not list it twice, or "c.frame" would appear two times in this
            // walk.
            c->Poke();
            self.onFrame = nullptr;
        };
        f.Frames(1);
        // Over the five frames, c is called in the first, left out of the second and third, and
        // called in the fourth and fifth. The wake from d in the third came after c's turn.
        EXPECT_EQ(f.NoSteps(),
                  (Log{"a.frame", "b.frame", "c.frame", "d.frame", "a.after", "b.after", "c.after",
                       "d.after", "a.frame", "b.frame", "d.frame", "a.after", "b.after", "c.after",
                       "d.after", "a.frame", "b.frame", "d.frame", "a.after", "b.after", "c.after",
                       "d.after", "a.frame", "b.frame", "c.frame", "d.frame", "a.after", "b.after",
                       "c.after", "d.after", "a.frame", "b.frame", "c.frame", "d.frame", "a.after",
                       "b.after", "c.after", "d.after"}))
            << quiet << " quiet";

        c->tired = false;
        // It went back to rest in the last frame, so it has to be woken once more. No longer
        // tired, it is called in both frames; still tired, it would be called in one.
        c->Poke();
        f.log.clear();
        f.Frames(2);
        EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "c.frame"), 2) << quiet << " quiet";
    }
}

// A type looked up on components whose dynamic types put it at different offsets, or lack it.
struct Padding {
    // The virtual destructor makes the type polymorphic, which run-time casts to and from it rely
    // on.
    virtual ~Padding() = default;
    double pad[3] = {};
};
struct Marker {
    virtual ~Marker() = default;
    int id = 0;
};
class Plain : public Component, public Marker {};
// Padding comes first among the bases, so in the usual layouts Marker lies further into the object
// than in Plain. An offset learnt for one type would give a wrong pointer for the other.
class Padded : public Padding, public Component, public Marker {};
class Unmarked : public Component {};

TEST_F(Lifecycle, ComponentLookupsByTypeGiveTheSameAnswerEveryTime) {
    GameObject* o = engine.CreateObject("Mixed");
    // Added first, so a lookup for Marker has to pass a component without one before it finds a
    // match.
    Unmarked* none = o->AddComponent<Unmarked>();
    Padded* padded = o->AddComponent<Padded>();
    Plain* plain = o->AddComponent<Plain>();
    padded->id = 1;
    plain->id = 2;
    for (int pass = 0; pass < 2; ++pass) { // the second pass is answered from what was learnt
        EXPECT_EQ(o->GetComponent<Marker>(), static_cast<Marker*>(padded)) << pass;
        EXPECT_EQ(o->GetComponent<Marker>()->id, 1) << pass;
        EXPECT_EQ(o->GetComponents<Marker>(),
                  (std::vector<Marker*>{static_cast<Marker*>(padded), static_cast<Marker*>(plain)}))
            << pass;
        EXPECT_EQ(o->GetComponent<Unmarked>(), none) << pass;
        EXPECT_EQ(o->GetComponent<Padding>(), static_cast<Padding*>(padded)) << pass;
        EXPECT_EQ(engine.FindObjectOfType<Plain>(), plain) << pass;
    }
    GameObject* other = engine.CreateObject("Unmarked");
    other->AddComponent<Unmarked>();
    // Asked twice, because a type found to lack Marker must give null again when the answer is
    // already known.
    EXPECT_EQ(other->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(other->GetComponent<Marker>(), nullptr);
}

TEST_F(Lifecycle, RootObjectsFollowReparentingAndDestructionInCreationOrder) {
    GameObject* a = engine.CreateObject("A");
    GameObject* b = engine.CreateObject("B");
    GameObject* c = engine.CreateObject("C");
    EXPECT_EQ(engine.RootObjects(), (std::vector<GameObject*>{a, b, c}));
    b->SetParent(c);
    EXPECT_EQ(engine.RootObjects(), (std::vector<GameObject*>{a, c}));
    // Returns to its old place between a and c, not to the end, because roots are listed by
    // creation and not by when they became roots.
    b->SetParent(nullptr);
    EXPECT_EQ(engine.RootObjects(), (std::vector<GameObject*>{a, b, c}));
    engine.CreateObject("Child", a);
    // Destruction waits for the end of a frame, so one has to run before the list is compared.
    engine.Destroy(b);
    Frames(1);
    GameObject* d = engine.CreateObject("D");
    EXPECT_EQ(engine.RootObjects(), (std::vector<GameObject*>{a, c, d}));
}

} // namespace
