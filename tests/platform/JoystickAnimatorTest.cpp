/*
 * Checks how a joystick turns pointer, key and scripted input into a direction, and how an
 * animator stores parameters and states. In the joystick tests an input call is followed by a
 * frame before anything is read, since the frame is what lets the component take the input in. The
 * animator tests run no frame: what they set is read back at once.
 */
#include "platform/animation/Animator.h"
#include "platform/input/FloatingJoystick.h"
#include "tests/platform/EngineFixture.h"
#include <gtest/gtest.h>

using namespace platform;

namespace {

struct Stick : testing_support::EngineFixture, ::testing::Test {
    // The engine belongs to the base fixture, so it already exists when this initializer runs. The
    // constructor's frame then gets the component started before a test sends its first press.
    FloatingJoystick* stick = engine.CreateObject("Stick")->AddComponent<FloatingJoystick>();
    Stick() { Frames(1); }
};

TEST_F(Stick, DragFromWherePressedGivesTheDirection) {
    struct Case {
        glm::vec2 to;
        glm::vec2 direction;
    };
    const glm::vec2 from{360, 1000};
    // Screen y grows downwards, so moving from 1000 to 880 is 120 units up and gives +1. Sixty
    // units right give 0.5, so full range is 120. The last row is 120 both ways, longer than the
    // range, and is cut to length 1: 0.7071 on each axis.
    const Case cases[] = {
        {{360, 880}, {0, 1}},     // up the screen is +vertical
        {{420, 1000}, {0.5f, 0}}, // half the range
        {{360, 1300}, {0, -1}},   // beyond the range: length 1
        {{365, 1000}, {0, 0}},    // inside the dead zone
        {{480, 880}, {0.7071f, 0.7071f}},
    };
    for (const Case& c : cases) {
        engine.input.PointerDown(from);
        Frames(1);
        engine.input.PointerMove(c.to);
        Frames(1);
        EXPECT_NEAR(stick->Horizontal(), c.direction.x, 1e-3f) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(stick->Vertical(), c.direction.y, 1e-3f) << c.to.x << "," << c.to.y;
        // The centre stays at the press even when the pointer is dragged 300 units away.
        EXPECT_EQ(stick->centre(), from);
        engine.input.PointerUp(c.to);
        Frames(1);
        EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
    }
}

TEST_F(Stick, PressesOnTheUpperScreenAreNotForTheStick) {
    engine.input.PointerDown({360, 200});
    Frames(1);
    // The same 120 unit drag upwards gives full deflection when it starts lower down.
    engine.input.PointerMove({360, 80});
    Frames(1);
    EXPECT_FALSE(stick->dragging());
    EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
}

TEST_F(Stick, KeysAndTheScriptedStickSteerWithoutAPress) {
    engine.input.PressKey("w");
    // Two keys would make (1, 1), which is brought back to length 1.
    engine.input.PressKey("right");
    Frames(1);
    EXPECT_NEAR(stick->Horizontal(), 0.7071f, 1e-3f);
    EXPECT_NEAR(stick->Vertical(), 0.7071f, 1e-3f);
    engine.input.ReleaseKey("w");
    engine.input.ReleaseKey("right");
    // Already shorter than 1, at 0.5, so it comes through unscaled. The keys are released first so
    // that they do not steer as well.
    engine.input.SetStick({0.3f, -0.4f});
    Frames(1);
    EXPECT_NEAR(stick->Horizontal(), 0.3f, 1e-6f);
    EXPECT_NEAR(stick->Vertical(), -0.4f, 1e-6f);
}

TEST(AnimatorParameters, FloatsBoolsTriggersAndStates) {
    Engine engine;
    auto* anim = engine.CreateObject("Model")->AddComponent<Animator>();
    EXPECT_EQ(anim->GetFloat("speed"), 0.0f);
    anim->SetFloat("speed", 4.5f);
    anim->SetBool("climb", true);
    anim->SetTrigger("dig");
    // Setting a trigger that is already set still counts, hence 2 below.
    anim->SetTrigger("dig");
    EXPECT_EQ(anim->GetFloat("speed"), 4.5f);
    EXPECT_TRUE(anim->GetBool("climb"));
    EXPECT_TRUE(anim->GetTrigger("dig"));
    EXPECT_EQ(anim->triggerCount("dig"), 2);
    anim->ResetTrigger("dig");
    EXPECT_FALSE(anim->GetTrigger("dig"));
    anim->Play("Pop", 1, 0.5f);
    EXPECT_EQ(anim->currentState(1), "Pop");
    EXPECT_EQ(anim->normalizedTime(1), 0.5f);
    // Playing on layer 1 leaves layer 0 without a state.
    EXPECT_EQ(anim->currentState(0), "");
}

// One name may be a float, a bool and a trigger at once; each kind keeps its own value, and a
// name set later never shadows or moves an earlier one.
TEST(AnimatorParameters, KindsAndNamesAreKeptApart) {
    Engine engine;
    auto* anim = engine.CreateObject("Model")->AddComponent<Animator>();
    anim->SetFloat("speed", 2.0f);
    anim->SetBool("speed", true);
    anim->ResetTrigger("speed");
    EXPECT_EQ(anim->GetFloat("speed"), 2.0f);
    EXPECT_TRUE(anim->GetBool("speed"));
    EXPECT_FALSE(anim->GetTrigger("speed"));
    EXPECT_EQ(anim->triggerCount("speed"), 0);

    // These names share beginnings, so a lookup that compared prefixes would mix them up. "speed"
    // goes from 2 to 10 to -1 while the others keep 11 to 14, and the unset "spe" reads 0.
    const std::string names[] = {"speed", "climbSpeed", "spee", "speed2", "a"};
    for (int i = 0; i < 5; ++i)
        anim->SetFloat(names[i], float(i + 10));
    anim->SetFloat("speed", -1.0f);
    EXPECT_EQ(anim->GetFloat("speed"), -1.0f);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(anim->GetFloat(names[i]), float(i + 10)) << names[i];
    EXPECT_EQ(anim->GetFloat("spe"), 0.0f);
    EXPECT_FALSE(anim->GetBool("climbSpeed"));
}

} // namespace
