#include "tests/platform/EngineFixture.h"
#include <gtest/gtest.h>

using namespace platform;
using testing_support::EngineFixture;
using testing_support::Recorder;
using Log = std::vector<std::string>;

namespace {

struct LogHolder {
    Log log; // outlives the engine, whose quit still records
};

struct Lifecycle : LogHolder, EngineFixture, ::testing::Test {
    // The log without physics steps, whose count depends on the accumulator.
    Log NoSteps() const {
        Log out;
        for (const auto& line : log)
            if (!line.ends_with(".step")) out.push_back(line);
        return out;
    }
    Recorder* Add(GameObject* o, const std::string& name) {
        return o->AddComponent<Recorder>(log, name);
    }
};

TEST_F(Lifecycle, CreateAndEnableRunInsideAttachStartBeforeFirstFrame) {
    GameObject* o = engine.CreateObject("A");
    Add(o, "a");
    Add(o, "b");
    EXPECT_EQ(log, (Log{"a.create", "a.enable", "b.create", "b.enable"}));
    log.clear();
    engine.RunFrame(0.02);
    EXPECT_EQ(log, (Log{"a.start", "b.start", "a.step", "b.step", "a.frame", "b.frame", "a.after",
                        "b.after"}));
}

TEST_F(Lifecycle, InactiveObjectGetsNothingUntilActivated) {
    GameObject* parent = engine.CreateObject("P", nullptr, false);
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
            if (done) return;
            done = true;
            engine().CreateObject("New")->AddComponent<Recorder>(log, "n");
        }
    };
    engine.CreateObject("S")->AddComponent<Spawner>(log);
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
            victim = nullptr;
        }
    };
    GameObject* target = engine.CreateObject("T");
    Recorder* r = Add(target, "t");
    Ref<Recorder> ref(r);
    Ref<GameObject> objRef(target);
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
    const Case cases[] = {{0.05, 1, 2}, {0.05, 1, 3}, {0.01, 1, 0}, {0.01, 1, 1}, {0.1, 0, 0},
                          {0.04, 0.5f, 1}};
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
    engine.LoadScene(1);
    EXPECT_EQ(log, (Log{"o.disable", "o.destroy", "n.create", "n.enable"}));
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_NE(engine.Find("Kept"), nullptr);
    log.clear();
    engine.Quit();
    EXPECT_EQ(log, (Log{"k.quit", "n.quit", "k.disable", "n.disable", "k.destroy", "n.destroy"}));
}

} // namespace
