/*
 * Exercises the camera chain from the choice of a shot to the point on the screen. A virtual
 * camera derives a pose from the object it follows plus an offset, the brain takes the pose of the
 * shot enabled last, the blender eases between poses when the shot changes, and the result lands
 * on the brain's own transform. Choosing the live shot is immediate, while moving the transform
 * takes a frame, so the tests run frames before they read positions. The rest covers projection to
 * the screen, bit-exact rotations and sight lines past colliders.
 */
#include "platform/render/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/SameBits.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/RectTransform.h"
#include <algorithm>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <random>

using namespace platform;

namespace {

// Sets only position and field of view. The rotation keeps its default, so the blender tests below
// say nothing about turning.
CameraPose At(glm::vec3 p, float fov = 60) {
    CameraPose pose;
    pose.position = p;
    pose.fieldOfView = fov;
    return pose;
}

// The first argument of Update identifies the shot, and a new value there is what starts a blend.
// The third is the blend time and the fourth the time passed since the last call.
TEST(CameraBlender, EasesFromTheOldShotOverTheBlendTimeReadAtTheSwitch) {
    CameraBlender blend;
    const CameraPose a = At({0, 0, 0}, 60), b = At({10, 0, 0}, 40);
    EXPECT_EQ(blend.Update(1, a, 2, 0.1f).position.x, 0) << "the first shot is a cut";
    EXPECT_FALSE(blend.blending());

    // The 0.1 s handed in with the switch does not count towards the blend. If it did, the first
    // case below would stand at 0.6 of 2 s and weigh 0.216 instead of 0.15625.
    blend.Update(2, b, 2, 0.1f); // switch: 2 s blend, starting at weight 0
    EXPECT_TRUE(blend.blending());
    struct Case {
        float after, weight;
    };
    // Ease in-out 3t² - 2t³ of elapsed / 2 s; the blend time passed later must not matter.
    const Case cases[] = {{0.5f, 0.15625f}, {0.5f, 0.5f}, {0.5f, 0.84375f}, {0.5f, 1}};
    // The steps add up, so the four cases stand at 0.5, 1, 1.5 and 2 s. The first gives t = 0.25
    // and 3 * 0.0625 - 2 * 0.015625 = 0.15625, hence x = 1.5625 and a field of view of 56.875.
    for (const Case& c : cases) {
        // A blend time of 0.1 s is passed on purpose: were it read here, the first step of 0.5 s
        // would already finish the blend.
        const CameraPose p = blend.Update(2, b, 0.1f, c.after);
        EXPECT_NEAR(blend.weight(), c.weight, 1e-5f);
        EXPECT_NEAR(p.position.x, 10 * c.weight, 1e-4f);
        EXPECT_NEAR(p.fieldOfView, 60 - 20 * c.weight, 1e-4f);
    }
    EXPECT_FALSE(blend.blending());
    EXPECT_EQ(blend.Update(2, At({12, 0, 0}), 2, 0.1f).position.x, 12) << "then follows the shot";
}

// An interruption must not make the picture jump, so the new blend starts from the last output and
// not from the pose of the shot being left.
TEST(CameraBlender, InterruptedBlendStartsFromWhereTheOutputWasAndZeroTimeCuts) {
    CameraBlender blend;
    blend.Update(1, At({0, 0, 0}), 1, 0);
    blend.Update(2, At({10, 0, 0}), 1, 0);
    const float mid = blend.Update(2, At({10, 0, 0}), 1, 0.5f).position.x; // 5
    EXPECT_NEAR(mid, 5, 1e-4f);
    // Shot 3 arrives while the output is at 5, and the switching call still returns 5. Half of the
    // 1 s blend later the output is 5 + (-10 - 5) * 0.5 = -2.5; starting from shot 2's own 10
    // would give 0.
    EXPECT_NEAR(blend.Update(3, At({-10, 0, 0}), 1, 0.1f).position.x, mid, 1e-4f);
    EXPECT_NEAR(blend.Update(3, At({-10, 0, 0}), 1, 0.5f).position.x, -2.5f, 1e-4f); // halfway
    // The third blend is still under way here, and a blend time of 0 ends it at once with the
    // exact pose of the new shot.
    EXPECT_EQ(blend.Update(4, At({7, 0, 0}), 0, 0.1f).position.x, 7);
}

// An engine with an empty scene, a brain and a lens on one object, and a target away from the
// origin, so that a shot which forgot to add the target's position would show up.
struct BrainFixture : ::testing::Test {
    Engine engine;
    CameraBrain* brain = nullptr;
    Camera* lens = nullptr;
    GameObject* target = nullptr;
    void SetUp() override {
        engine.RegisterScene(0, "test", [](Engine&) {});
        engine.LoadScene(0);
        GameObject* main = engine.CreateObject("Main");
        brain = main->AddComponent<CameraBrain>();
        lens = main->AddComponent<Camera>();
        target = engine.CreateObject("Target");
        target->transform.localPosition = {3, 0, 5};
    }
    // The object is created in its final active state, so a shot made inactive is not enabled
    // until a test switches it on. Order of creation therefore decides which of several active
    // shots is live.
    VirtualCamera* Shot(const char* name, glm::vec3 offset, bool active) {
        GameObject* o = engine.CreateObject(name, nullptr, active);
        auto* v = o->AddComponent<VirtualCamera>();
        v->follow = target;
        v->offset = offset;
        return v;
    }
    // A quarter of a second per frame keeps blend times easy to count: a 1 s blend takes four
    // frames after the one that starts it.
    void Frame() { engine.RunFrame(0.25); }
    glm::vec3 at() const { return brain->transform().position(); }
};

TEST_F(BrainFixture, LiveCameraIsTheActiveOneEnabledMostRecently) {
    VirtualCamera* normal = Shot("Normal", {0, 16, -11}, true);
    VirtualCamera* work = Shot("Work", {0, 10, -5}, false);
    Frame();
    EXPECT_EQ(brain->LiveCamera(), normal);
    EXPECT_EQ(at(), glm::vec3(3, 16, -6)) << "target + offset, with no blend at start";
    // Looking at the target from behind and above: about 55° down, facing north.
    const glm::vec3 f = brain->transform().forward();
    // The offset is 16 up and 11 back, and atan(16 / 11) is about 55.5°.
    EXPECT_NEAR(glm::degrees(std::asin(-f.y)), 55.5f, 0.2f);
    EXPECT_GT(f.z, 0);

    work->gameObject().SetActive(true);
    EXPECT_EQ(brain->LiveCamera(), work);
    brain->defaultBlend = 1; // read when the blend starts: at the next frame
    // This frame notices the switch and starts the blend at weight 0. The two after it bring 0.5
    // s, weight 0.5 and a height of 13; two more complete the second at the height of 10.
    Frame();
    EXPECT_TRUE(brain->blender().blending());
    Frame();
    Frame();
    EXPECT_NEAR(at().y, 16 - 6 * 0.5f, 1e-3f) << "half way after 0.5 of 1 s";
    Frame();
    Frame();
    EXPECT_NEAR(at().y, 10, 1e-4f);

    // Disabling the live one falls back to the most recently enabled of the rest.
    work->gameObject().SetActive(false);
    EXPECT_EQ(brain->LiveCamera(), normal);
    // Work is still off, so switching Normal off leaves no shot at all for a moment. Coming back
    // must make it live again.
    normal->gameObject().SetActive(false);
    normal->gameObject().SetActive(true);
    EXPECT_EQ(brain->LiveCamera(), normal);
}

// Every way a shot stops being live hands the choice back to the most recently enabled of the
// rest, and a shot that comes back counts as enabled anew.
TEST_F(BrainFixture, EveryWayOfLeavingHandsTheChoiceBack) {
    // A null `back` marks a way of leaving that cannot be undone, and the loop then skips the
    // return.
    struct Case {
        const char* what;
        std::function<void(VirtualCamera&)> leave, back;
        bool liveUntilFrameEnd = false; // a destroyed object goes at the end of the frame
    };
    const Case cases[] = {
        {"component disabled", [](VirtualCamera& v) { v.SetEnabled(false); },
         [](VirtualCamera& v) { v.SetEnabled(true); }},
        {"object deactivated", [](VirtualCamera& v) { v.gameObject().SetActive(false); },
         [](VirtualCamera& v) { v.gameObject().SetActive(true); }},
        {"parent deactivated", [](VirtualCamera& v) { v.gameObject().parent()->SetActive(false); },
         [](VirtualCamera& v) { v.gameObject().parent()->SetActive(true); }},
        {"component destroyed", [this](VirtualCamera& v) { engine.Destroy(&v); }, nullptr},
        {"object destroyed", [this](VirtualCamera& v) { engine.Destroy(&v.gameObject()); }, nullptr,
         true},
    };
    for (const Case& c : cases) {
        // First is enabled before Second, so Second is live until it leaves. Second hangs under a
        // holder to give the parent case something to switch off.
        VirtualCamera* first = Shot("First", {0, 16, -11}, true);
        GameObject* holder = engine.CreateObject("Holder");
        GameObject* o = engine.CreateObject("Second", holder);
        VirtualCamera* second = o->AddComponent<VirtualCamera>();
        EXPECT_EQ(brain->LiveCamera(), second) << c.what;
        c.leave(*second);
        // Asked before a frame has run: a disabled or destroyed component drops out immediately,
        // but a destroyed object still counts until the frame ends.
        EXPECT_EQ(brain->LiveCamera(), c.liveUntilFrameEnd ? second : first)
            << c.what << ", before the end of the frame";
        Frame();
        EXPECT_EQ(brain->LiveCamera(), first) << c.what;
        if (c.back) {
            c.back(*second);
            EXPECT_EQ(brain->LiveCamera(), second) << c.what << ", back";
        }
        // Clears both shots so that the next case starts with none. Destroying the holder also
        // takes whatever is left of Second.
        engine.Destroy(&first->gameObject());
        engine.Destroy(holder);
        Frame();
        EXPECT_EQ(brain->LiveCamera(), nullptr) << c.what;
    }
}

// Inside a deactivation the children of the switched-off object still read active while its
// disable call-ins run; a shot among them is no longer live for those call-ins.
TEST_F(BrainFixture, ShotsUnderAnObjectBeingSwitchedOffAreNotLive) {
    // Records which shot is live at the moment its own disable call-in runs. `seen` starts null,
    // so a call-in that never came would fail the test too.
    struct Probe : Component {
        CameraBrain* brain = nullptr;
        VirtualCamera* seen = nullptr;
        void OnDisable() override { seen = brain->LiveCamera(); }
    };
    VirtualCamera* outside = Shot("Outside", {0, 16, -11}, true);
    GameObject* parent = engine.CreateObject("Parent");
    auto* probe = parent->AddComponent<Probe>();
    probe->brain = brain;
    // Enabled after Outside, so this shot is live until the parent goes off. Without the rule
    // above, the probe would see it.
    engine.CreateObject("Inside", parent)->AddComponent<VirtualCamera>();
    parent->SetActive(false);
    EXPECT_EQ(probe->seen, outside);
}

// The expected centre of (360, 640) is half of a 720 by 1280 screen, with y growing downwards. The
// camera looks from (0, 16, -11) along (0, -16, 11), straight at the origin.
TEST(Camera, WorldToScreenPutsTheLookedAtPointInTheCentreAndRightIsEast) {
    Engine engine;
    engine.RegisterScene(0, "test", [](Engine&) {});
    engine.LoadScene(0);
    GameObject* o = engine.CreateObject("Cam");
    auto* cam = o->AddComponent<Camera>();
    o->transform.localPosition = {0, 16, -11};
    o->transform.localRotation = LookRotation(glm::vec3(0, -16, 11));
    const auto centre = cam->WorldToScreen({0, 0, 0});
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 360, 1e-2f);
    EXPECT_NEAR(centre->y, 640, 1e-2f);
    const auto east = cam->WorldToScreen({2, 0, 0}), north = cam->WorldToScreen({0, 0, 2});
    ASSERT_TRUE(east && north);
    EXPECT_GT(east->x, 360);
    EXPECT_LT(north->y, 640) << "farther north is higher on screen";
    // A point behind has no place on the screen and gives an empty result. From the camera this
    // one lies at (0, 4, -9), against the view direction.
    EXPECT_FALSE(cam->WorldToScreen({0, 20, -20})) << "behind the camera";
}

// The turn of a frame must be glm::quat_cast's to the bit, for each of its four cases (which of
// w, x, y, z is largest), signed zeros included, and so must a look along any direction.
TEST(Camera, FrameRotationAndLookRotationGiveGlmsBits) {
    // The fixed seed repeats the same directions in each run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    int cases[4] = {};
    // Compares one frame and notes which of the four components was largest. A failed ASSERT
    // leaves only this lambda, so the loops go on to the next matrix.
    const auto check = [&](const glm::mat3& m) {
        const glm::quat want = glm::quat_cast(m), got = FrameRotation(m[0], m[1], m[2]);
        ASSERT_TRUE(SameBits(got, want)) << m[0].x << " " << m[1].y << " " << m[2].z;
        const glm::vec4 size = glm::abs(glm::vec4(want.w, want.x, want.y, want.z));
        cases[std::max_element(&size[0], &size[0] + 4) - &size[0]]++;
    };
    for (int i = 0; i < 4000; ++i) {
        const glm::quat q =
            glm::normalize(glm::quat(unit(random), unit(random), unit(random), unit(random)));
        check(glm::mat3_cast(q));
        // Every third direction has its y multiplied by zero, which gives a level look and, for a
        // negative y, a -0.
        const glm::vec3 d(unit(random), unit(random) * (i % 3 == 0 ? 0.0f : 1.0f), unit(random));
        const glm::vec3 f = glm::normalize(d);
        // World up cannot span a frame with a nearly vertical look, so beyond 0.999 the z axis
        // takes its place. LookRotation has to switch at the same point to match bit for bit.
        const glm::vec3 up = std::abs(f.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::vec3 r = glm::normalize(glm::cross(up, f));
        ASSERT_TRUE(SameBits(LookRotation(d), glm::quat_cast(glm::mat3(r, glm::cross(f, r), f))));
    }
    // Half turns about each axis, whose frames hold -0s.
    for (const glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)})
        check(glm::mat3_cast(glm::angleAxis(glm::pi<float>(), axis)));
    check(glm::mat3(-0.0f));
    // A case that never came up would have been compared with nothing, so each must occur at least
    // once.
    for (int n : cases)
        EXPECT_GT(n, 0);
}

} // namespace

namespace {

// A follow shot behind a wall: it swings up over the followed object until both its feet and
// its head are in sight, and looks past walls on the invisible layer.
TEST(VirtualCamera, SwingsUpOverWhatHidesTheFollowedObject) {
    struct Case {
        const char* what;
        int wallLayer;
        bool swings;
    };
    // A layer of -1 builds no wall. The wall covers heights 0 to 4 at z = -2, where the straight
    // line from the wanted eye to the feet passes at about 2.2 and is blocked.
    for (const Case c : {Case{"no wall", -1, false}, Case{"a visible wall", 0, true},
                         Case{"an invisible wall", 1, false}}) {
        SCOPED_TRACE(c.what);
        Engine engine;
        GameObject* target = engine.CreateObject("Target");
        if (c.wallLayer >= 0) {
            GameObject* wall = engine.CreateObject("Wall");
            wall->transform.localPosition = {0, 2, -2};
            auto* box = wall->AddComponent<BoxCollider>();
            box->size = {10, 4, 0.5f};
            box->layer = c.wallLayer;
        }
        auto* shot = engine.CreateObject("Shot")->AddComponent<VirtualCamera>();
        shot->follow = target;
        shot->offset = {0, 8, -8};
        shot->avoidObstacles = true;
        engine.RunFrame(1.0 / 60);
        const glm::vec3 eye = shot->Pose().position;
        // The swing turns about a point 0.3 above the target's origin, so the distance to that
        // point, about 11.1, must stay the same whether or not the shot moved.
        EXPECT_NEAR(glm::length(eye - glm::vec3(0, 0.3f, 0)), glm::length(glm::vec3(0, 7.7f, -8)),
                    0.01f)
            << "it keeps its distance";
        if (!c.swings) {
            EXPECT_EQ(eye, glm::vec3(0, 8, -8));
            continue;
        }
        EXPECT_GT(eye.z, -8 + 0.5f);
        EXPECT_GT(eye.y, 8.0f);
        // The two heights stand for feet and head. Each ray ends at its point, so only something
        // in between can be hit.
        for (float h : {0.3f, 1.6f})
            EXPECT_FALSE(engine.physics().Raycast(eye, glm::vec3(0, h, 0) - eye,
                                                  glm::distance(eye, glm::vec3(0, h, 0)), nullptr))
                << h;
    }
}

// Asked again for the same followed object and place, the shot answers as one asked for the
// first time would, through walls appearing, moving, hiding and coming back, without a physics
// step in between.
TEST(VirtualCamera, AskedAgainItSeesEveryChangeOfTheWalls) {
    Engine engine;
    const auto shotAt = [&](const char* name) {
        auto* shot = engine.CreateObject(name)->AddComponent<VirtualCamera>();
        shot->avoidObstacles = true;
        return shot;
    };
    VirtualCamera* shot = shotAt("Shot");
    const glm::vec3 target(0, 0, 0), wanted(0, 8, -8);
    GameObject* wall = engine.CreateObject("Wall");
    wall->transform.localPosition = {30, 2, -2};
    auto* box = wall->AddComponent<BoxCollider>();
    box->size = {10, 4, 0.5f};
    engine.RunFrame(1.0 / 60);

    struct Change {
        const char* what;
        std::function<void()> make;
        bool swings;
    };
    // The changes build on each other: each starts from the walls the one before left behind, so
    // their order matters.
    const Change changes[] = {
        {"a wall far aside", [] {}, false},
        {"the wall comes between",
         [&] {
             wall->transform.localPosition = {0, 2, -2};
         },
         true},
        {"nothing", [] {}, true},
        {"the wall switched off", [&] { box->SetEnabled(false); }, false},
        {"the wall switched on", [&] { box->SetEnabled(true); }, true},
        {"the wall grows past the view", [&] { box->size.SetY(40); }, true},
        {"the wall put on a layer the camera looks past", [&] { box->layer = 1; }, false},
        {"the wall put back", [&] { box->layer = 0; }, true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        const glm::vec3 eye = shot->Unobstructed(target, wanted);
        // Created after the change, this shot has no earlier answer to go by. The results must be
        // exactly equal, not just close.
        VirtualCamera* fresh = shotAt("Fresh");
        EXPECT_EQ(eye, fresh->Unobstructed(target, wanted));
        engine.Destroy(&fresh->gameObject());
        EXPECT_EQ(eye != wanted, c.swings);
    }
}

// The wall's near face is at z = -0.5. The first point lies behind it, the second 0.1 in front of
// it, and the sight line to the third ends at z = -3, before reaching the wall.
TEST(WorldLabels, HideBehindTheSceneButNotBehindWhatTheyAreWrittenOn) {
    Engine engine;
    GameObject* wall = engine.CreateObject("Wall");
    wall->AddComponent<BoxCollider>()->size = {4, 4, 1};
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(WorldPointVisible(engine, {0, 0, -10}, {0, 0, 5}));
    EXPECT_TRUE(WorldPointVisible(engine, {0, 0, -10}, {0, 0, -0.6f})) << "on the wall's face";
    EXPECT_TRUE(WorldPointVisible(engine, {0, 8, -10}, {0, 0, -3}));
}

} // namespace
