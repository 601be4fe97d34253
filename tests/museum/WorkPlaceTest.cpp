/*
 * Checks how a workplace turns its saved stage into a scene: pit depth, ladder, front wall,
 * elevator shaft, signs and the start zone. A fixture is built with a starting stage and, where it
 * matters, the stage that unlocks the elevator; two frames then let the workplace load before
 * anything is read. NextStage moves on from there and its effects are checked without running
 * another frame.
 */
#include "monetisation/EventScript.h"
#include "tests/museum/WorkPlaceFixture.h"
#include <gtest/gtest.h>

using testing_support::WorkPlaceFixture;

namespace {

TEST(WorkPlaceStages, FirstLoadStartsAtZeroWithTheStartZone) {
    WorkPlaceFixture f;
    f.Frames(2);
    // Nothing was saved beforehand, so loading itself must create the record; the next line
    // dereferences it.
    ASSERT_TRUE(f.save().stage);
    EXPECT_EQ(*f.save().stage->Find("normal"), 0);
    EXPECT_EQ(f.workPlace->txtFrontStage->text, "START");
    EXPECT_EQ(f.sign->txtStage->text, "STAGE 0");
    EXPECT_FALSE(f.ladder->gameObject().activeSelf());
    EXPECT_FALSE(f.workPlace->objTopColliders->activeSelf());
    EXPECT_TRUE(f.workPlace->startWork->activeSelf());
}

TEST(WorkPlaceStages, DepthFollowsTheSavedStageUpToMaxStage) {
    struct Case {
        int stage;
        int depth;
    };
    // Depth is the smaller of the stage and the limit. Stage 1003 digs only 1000 deep, yet the
    // number and the sign still say 1003.
    for (const Case c : {Case{1, 1}, Case{7, 7}, Case{1000, 1000}, Case{1003, 1000}}) {
        WorkPlaceFixture f(c.stage);
        f.Frames(2);
        const float h = f.workPlace->height;
        EXPECT_EQ(f.workPlace->stageNumber, c.stage);
        EXPECT_FLOAT_EQ(f.ladder->botY, -0.3f - h * float(c.depth)) << c.stage;
        EXPECT_FLOAT_EQ(f.ladder->colBot->transform().localPosition->y, f.ladder->botY);
        EXPECT_FLOAT_EQ(f.workPlace->trFront->transform.localPosition->y,
                        -0.2f - h * float(c.depth));
        EXPECT_FLOAT_EQ(f.workPlace->matFront->textureOffset.x, h * float(c.depth));
        // The shaft is one stage longer than the pit is deep.
        EXPECT_FLOAT_EQ(f.elevator->s, h * float(c.depth + 1));
        EXPECT_FLOAT_EQ(f.elevator->trBotCollider->transform.localPosition->y, -f.elevator->s);
        EXPECT_EQ(f.workPlace->txtFrontStage->text, "STAGE " + std::to_string(c.stage));
        EXPECT_TRUE(f.ladder->gameObject().activeSelf());
        EXPECT_FALSE(f.workPlace->startWork->activeSelf());
    }
}

TEST(WorkPlaceStages, NextStageSavesAndReportsTheMilestones) {
    // The elevator's stage is put at 100, out of reach of this run from 8 to 30, so its unlocking
    // plays no part.
    WorkPlaceFixture f(8, 100);
    auto* events = f.engine.CreateObject("Events")->AddComponent<EventScript>();
    (void)events;
    f.Frames(2);
    int reported = 0;
    for (int stage = 9; stage <= 30; ++stage) {
        f.workPlace->NextStage();
        EXPECT_EQ(*f.save().stage->Find("normal"), stage);
        reported = int(f.engine.sdk.progression->sent().size());
    }
    EXPECT_EQ(reported, 2); // 10 and 25
    // The echo names the island but not the stage, so both milestones print the same text and are
    // counted together.
    EXPECT_EQ(f.engine.console.Count(platform::LogLevel::Info, "stage\nisland = normal\n"), 2);
    EXPECT_EQ(f.sign->txtStage->text, "STAGE 30");
}

TEST(WorkPlaceStages, ElevatorUnlockedInPlayShowsThePanelOnceAndNotAtLoad) {
    {
        // The inner scope destroys this fixture before the next one is built.
        WorkPlaceFixture f(10, 10); // already unlocked at load: silent
        f.Frames(2);
        EXPECT_TRUE(f.elevator->gameObject().activeSelf());
        EXPECT_TRUE(f.sign->objElvevatorUnlocked->activeSelf());
        EXPECT_FALSE(f.panel->objPanel->activeSelf());
    }
    WorkPlaceFixture f(9, 10);
    f.Frames(2);
    EXPECT_FALSE(f.elevator->gameObject().activeSelf());
    f.workPlace->NextStage();
    EXPECT_TRUE(f.elevator->gameObject().activeSelf());
    EXPECT_TRUE(f.panel->objPanel->activeSelf());
    EXPECT_TRUE(f.player->joystickMovement->stopMovement);
    f.panel->Close();
    EXPECT_FALSE(f.player->joystickMovement->stopMovement);
    // Set again by hand as a probe: if a second Close ran its work again, it would clear the flag.
    f.player->joystickMovement->stopMovement = true;
    f.panel->Close(); // closing twice runs the closing once
    EXPECT_TRUE(f.player->joystickMovement->stopMovement);
    f.workPlace->NextStage(); // past the elevator's stage: not announced again
    EXPECT_TRUE(f.panel->close);
}

TEST(WorkPlaceStages, QuitResetsTheSharedFrontMaterial) {
    WorkPlaceFixture f(5);
    f.Frames(2);
    // The offset must be non-zero first, or the reset below would prove nothing.
    EXPECT_GT(f.workPlace->matFront->textureOffset.x, 0.0f);
    // This reference is taken before quitting so the material can still be read afterwards without
    // going through the workplace.
    const platform::MaterialRef material = f.workPlace->matFront;
    f.engine.Quit();
    EXPECT_EQ(material->textureOffset, glm::vec2(0.0f));
}

} // namespace
