/*
 * Sends a player down and up the ladder and the elevator of a dug pit and checks what each trip
 * changes on the way and at its end. Each test puts the player into a trigger, sets the stick,
 * steps frames, and then reads flags, positions and cameras. Contact is noticed as frames run, so
 * stepping has to follow each placement. The ladder tests pick the dig stage themselves, while
 * Lift extends Pit with stage 10, where the elevator is expected to be active.
 */
#include "digging/BrickScript.h"
#include "tests/museum/WorkPlaceFixture.h"
#include <gtest/gtest.h>

using testing_support::WorkPlaceFixture;
using Status = PlayerScript::Status;

namespace {

// A pit dug to stage `stage`: the player enters the ladder or the elevator by standing in a
// trigger; climbs and rides then set the body's position directly.
struct Pit : WorkPlaceFixture {
    explicit Pit(int stage) : WorkPlaceFixture(stage) { Frames(3); }
    glm::vec3 pos() { return player->transform().position(); }
    // Both the movement script and the character controller have to be on, so a trip that gives
    // back just one of them still fails the checks made after it.
    bool Walking() {
        return player->joystickMovement->enabled() &&
               player->joystickMovement->characterController->enabled();
    }
    void Stick(float vertical) { engine.input.SetStick({0, vertical}); }
    glm::vec3 LadderTop() { return ladder->colTop->transform().position() - glm::vec3(0, 1.5f, 0); }
    glm::vec3 LadderBottom() { return ladder->colBot->transform().position(); }
};

TEST(Ladder, TopEntryClimbsDownAtFullSpeedForAnyPushAndExitsWithTheShovel) {
    Pit p(1);
    p.Place(p.LadderTop());
    p.Frames(2);
    ASSERT_TRUE(p.player->inLadder);
    EXPECT_EQ(p.player->status, Status::Ladder);
    EXPECT_FALSE(p.Walking());
    EXPECT_TRUE(p.player->anim->GetBool("climb"));
    EXPECT_FALSE(p.ladder->colTop->enabled()); // below stage 5 the triggers rest while climbing
    const float start = p.player->ladderPosition.y;
    p.Stick(0);
    p.Frames(10);
    EXPECT_EQ(p.player->ladderPosition.y, start);
    // A push of a tenth still moves at the full 6 units per second: 6 frames of 1/60 s give 0.6,
    // where a speed scaled by the stick would give 0.06.
    p.Stick(-0.1f);
    p.Frames(6);
    EXPECT_NEAR(p.player->ladderPosition.y, start - 6.0f * 6 / 60, 1e-4f);
    // The exit has two phases. exitLadder rises when the climb is over, with status and shovel
    // already switched, and falls once the player stands at the exit point and can walk again.
    EXPECT_TRUE(p.RunUntil([&] { return p.player->exitLadder; }));
    EXPECT_EQ(p.player->status, Status::Workplace);
    EXPECT_TRUE(p.player->shovel->activeSelf());
    EXPECT_TRUE(p.RunUntil([&] { return !p.player->exitLadder; }));
    EXPECT_NEAR(glm::distance(p.pos(), p.ladder->botExitPoint->transform.position()), 0, 1e-4f);
    EXPECT_TRUE(p.Walking());
    EXPECT_FALSE(p.player->inLadder);
    EXPECT_TRUE(p.ladder->colTop->enabled());
}

TEST(Ladder, BottomEntryNeedsAPushAboveThreeQuartersAndExitsOnTheRim) {
    Pit p(1);
    p.Place(p.LadderBottom());
    // 0.7 and 0.8 lie on either side of the three-quarter threshold; the exact boundary is not
    // tested.
    p.Stick(0.7f);
    p.Frames(5);
    EXPECT_FALSE(p.player->inLadder);
    p.Stick(0.8f); // still standing in the zone: climbs without leaving it first
    p.Frames(2);
    ASSERT_TRUE(p.player->inLadder);
    // The stick is still at 0.8 here, so the climb goes on to the top without further input.
    EXPECT_TRUE(p.RunUntil([&] { return !p.player->inLadder; }));
    EXPECT_EQ(p.player->status, Status::Ground);
    EXPECT_NEAR(glm::distance(p.pos(), p.ladder->topExitPoint->transform.position()), 0, 1e-4f);
}

TEST(Ladder, FromStageFiveTheTriggersStayOnWhileClimbing) {
    Pit p(5);
    p.Place(p.LadderTop());
    p.Frames(2);
    ASSERT_TRUE(p.player->inLadder);
    EXPECT_TRUE(p.ladder->colTop->enabled());
    EXPECT_TRUE(p.ladder->colBot->enabled());
}

TEST(Ladder, BricksAreNotDugWhileClimbing) {
    Pit p(1);
    p.Place(p.LadderTop());
    p.Frames(2);
    // The brick is centred on the climbing player, so the two surely overlap and a lack of contact
    // cannot explain the result.
    platform::GameObject* brick = p.Zone("Brick", p.pos(), {3, 3, 3});
    brick->AddComponent<BrickScript>()->Active(); // diggable: only the climb stops it
    p.Frames(3);
    EXPECT_TRUE(brick->activeSelf());
    EXPECT_EQ(p.player->totalDig, 0);
}

struct Lift : Pit {
    Lift() : Pit(10) {}
    glm::vec3 Top() { return elevator->transform().position(); }
    glm::vec3 Bottom() { return elevator->trBotCollider->transform.position(); }
};

TEST(Elevator, RideDownPlacesTheRiderBehindTheCarAndArrivesWithTheShovel) {
    Lift p;
    ASSERT_TRUE(p.elevator->gameObject().activeSelf());
    p.Place(p.Top());
    // RunUntil stops at the frame of entry, which makes the clock read next a usable start for the
    // ride time measured below.
    ASSERT_TRUE(p.RunUntil([&] { return bool(p.player->inElevator); }, 3));
    const double entered = p.engine.time.time;
    EXPECT_TRUE(p.player->joystickMovement->stopMovement);
    EXPECT_FALSE(p.Walking());
    EXPECT_TRUE(p.gm->camElevator->activeSelf());
    EXPECT_EQ(p.brain->defaultBlend, 0.5f);
    // A reference, so the later reads through car see its current state and not a copy from the
    // start.
    const ElevatorScript::Elevator& car = p.elevator->elevators[0];
    ASSERT_TRUE(car.isUsing);
    p.Frames(30);
    EXPECT_NEAR(glm::distance(p.pos(), car.tr->transform.position() + glm::vec3(0, 0, -1.1f)), 0,
                1e-4f);
    EXPECT_TRUE(p.RunUntil([&] { return !p.player->inElevator; }));
    // The tolerance is one and a half frames, 0.025 s: arriving one frame off passes, two frames
    // off fails.
    EXPECT_NEAR(p.engine.time.time - entered, 2.5, 1.5 / 60); // the curve's last key
    EXPECT_NEAR(p.pos().y, p.Bottom().y, 1e-3f);
    EXPECT_EQ(p.player->status, Status::Workplace);
    EXPECT_TRUE(p.player->shovel->activeSelf());
    EXPECT_FALSE(p.player->joystickMovement->stopMovement);
    EXPECT_TRUE(p.Walking());
    EXPECT_FALSE(p.gm->camElevator->activeSelf());
    EXPECT_EQ(p.brain->defaultBlend, 1.5f);
    EXPECT_FALSE(car.tr->activeSelf());
}

TEST(Elevator, RideUpArrivesInFrontOfTheCar) {
    Lift p;
    // The shovel is handed out first so that boarding has something to put away.
    p.player->ActiveShovel(true);
    p.Place(p.Bottom());
    p.Stick(0.9f);
    p.Frames(2);
    ASSERT_TRUE(p.player->inElevator);
    EXPECT_FALSE(p.player->shovel->activeSelf());
    // Once aboard, the ride needs no stick, so releasing it must not stop the car.
    p.Stick(0);
    const ElevatorScript::Elevator& car = p.elevator->elevators[0];
    EXPECT_TRUE(p.RunUntil([&] { return !p.player->inElevator; }));
    EXPECT_NEAR(glm::distance(p.pos(), car.tr->transform.position() + glm::vec3(0, 0, 1.6f)), 0,
                1e-4f);
    EXPECT_NEAR(car.tr->transform.position().y, p.Top().y, 1e-4f);
}

TEST(Elevator, WithEveryCarTakenTheRiderIsNotFrozenAndRetriesFromTheBottom) {
    Lift p;
    for (auto& car : p.elevator->elevators)
        car.isUsing = true;
    p.player->ActiveShovel(true);
    p.Place(p.Bottom());
    p.Stick(0.9f);
    p.Frames(5);
    EXPECT_FALSE(p.player->inElevator);
    EXPECT_FALSE(p.player->joystickMovement->stopMovement);
    EXPECT_TRUE(p.Walking());
    // Freeing the second car while the first stays taken shows that the search passes over a used
    // car. The stick is still pushed at 0.9.
    p.elevator->elevators[1].isUsing = false; // a car comes free while he waits in the zone
    p.Place(p.Bottom());
    p.Frames(2);
    EXPECT_TRUE(p.player->inElevator);
    EXPECT_TRUE(p.elevator->elevators[1].isUsing);
}

} // namespace
