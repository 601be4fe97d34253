#include "monetisation/AdScript.h"
#include "monetisation/ButtonTimer.h"
#include "player/LadderScript.h"
#include "tests/workers/WorkersScene.h"
#include "transfers/PaySender.h"
#include "workers/WorkersDump.h"
#include <gtest/gtest.h>

using testing_support::WorkersScene;
using Action = PlayerScript::AiAction;

namespace {

bool RunTill(WorkersScene& s, PlayerScript& w, Action a, double seconds) {
    return s.Until([&] { return w.currentAction == a; }, seconds);
}

// A bag can fill outside Dig: bones lying at the ladder's foot or where the car sets the worker
// down are picked up on the way. A full worker must still head up, not dig for ever.
TEST(WorkerMend, ABagFilledOnTheWayDownSendsTheWorkerUp) {
    const struct {
        int stage;
        Action down, up;
    } cases[] = {{3, Action::MoveLadderDown, Action::MoveLadderUp},
                 {10, Action::InElevatorDown, Action::InElevatorUp}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        WorkersScene s;
        s.Start(WorkersScene::Save(c.stage, 0, {"Ada"}));
        PlayerScript& w = s.worker(0);
        ASSERT_TRUE(RunTill(s, w, c.down, 20));
        while (w.bones < w.capacityInt)
            w.AddBonesEmployer(1); // what collecting a bone does
        int fullDigFrames = 0;
        EXPECT_TRUE(s.Until(
            [&] {
                fullDigFrames += w.currentAction == Action::Dig && w.bones >= w.capacityInt;
                return w.currentAction == c.up;
            },
            30))
            << AiActionName(w.currentAction);
        EXPECT_EQ(fullDigFrames, 0) << "the arrival itself sends a full worker up";
    }
}

// The arrival at the bottom runs in a contact, after the frame's own check: a worker that
// arrives full must head up at once, or it is seen digging with a full bag for a frame.
TEST(WorkerMend, ArrivingFullAtTheBottomHeadsUpAtOnce) {
    const struct {
        int stage;
        Action riding, up;
    } cases[] = {{3, Action::MoveLadderDown, Action::GoToLadderBottom},
                 {10, Action::InElevatorDown, Action::GoToElevatorBottom}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        WorkersScene s;
        s.Start(WorkersScene::Save(c.stage, 0, {"Ada"}));
        PlayerScript& w = s.worker(0);
        ASSERT_TRUE(RunTill(s, w, c.riding, 20));
        while (w.bones < w.capacityInt)
            w.AddBonesEmployer(1);
        if (c.riding == Action::MoveLadderDown)
            w.LadderExitAi(false);
        else
            w.ElevatorArrivedAi();
        EXPECT_EQ(w.currentAction, c.up) << AiActionName(w.currentAction);
    }
}

// A worker's sender pays into every zone it crosses, so it can arrive with an empty bag. It
// must leave as if it had delivered, not stand at its target for ever.
TEST(WorkerMend, AWorkerArrivingEmptyLeavesWithinASecond) {
    const struct {
        bool build;
        Action emptiedIn, target, leaving;
    } cases[] = {{true, Action::EnterMuseum, Action::GoDino, Action::ExitMuseum},
                 {false, Action::MoveLadderUp, Action::Sell, Action::GoToLadderTop}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.build);
        WorkersScene s;
        s.Start(WorkersScene::Save(3, 0, {"Ada"}));
        s.AddCustomerReceiver();
        PlayerScript& w = s.worker(0);
        w.buildDino = c.build;
        ASSERT_TRUE(RunTill(s, w, c.emptiedIn, 90));
        ASSERT_GT(w.bones, 0);
        // What a crossed zone's tick takes.
        w.gameObject().GetComponent<PaySender>()->GiveValue(PayType::Bones, w.bones);
        ASSERT_EQ(w.bones, 0);
        ASSERT_TRUE(RunTill(s, w, c.target, 30));
        ASSERT_TRUE(s.Until([&] { return !w.isMoving || w.currentAction != c.target; }, 30));
        const double stood = s.now();
        EXPECT_TRUE(RunTill(s, w, c.leaving, 1)) << AiActionName(w.currentAction);
        EXPECT_LT(s.now() - stood, 1.0);
    }
}

// Zones that mean something to the player only: a worker walking through them changes nothing.
TEST(WorkerMend, PlayerOnlyZonesIgnoreWorkers) {
    WorkersScene s;
    s.Start(WorkersScene::Save(3, 0, {"Ada"}));
    PlayerScript& w = s.worker(0);
    GameManager& gm = *GameManager::instance;
    auto zone = [&](const char* tag) {
        platform::GameObject* o =
            s.engine().CreateObject(std::string(tag) + "Zone", nullptr, false);
        o->tag = tag;
        o->transform.SetPosition(w.transform().position());
        auto* box = o->AddComponent<platform::BoxCollider>();
        box->isTrigger = true;
        box->size = {3, 4, 3};
        return o;
    };
    platform::GameObject* zones[] = {zone("Blackmarket"), zone("Bike"), zone("House")};
    auto* customer = zones[0]->AddComponent<CustomerScript>();
    customer->blackMarket = true;
    AdScript::isFree = true; // any request would be granted at once
    for (platform::GameObject* o : zones)
        o->SetActive(true);
    s.Frames(10);
    AdScript::isFree = false;
    EXPECT_FALSE(customer->active) << "no rewarded advertisement for the black market";
    EXPECT_FALSE(gm.bikeEffect) << "no bike boost";
    EXPECT_FALSE(s.workPlace().objShop->activeSelf()) << "no shop";
}

} // namespace

namespace {

// With every car taken a worker at the elevator's top waits in its trigger, and rides as soon as
// a car is free.
TEST(WorkerElevator, AWorkerAtAFullElevatorTakesTheNextFreeCar) {
    WorkersScene s;
    s.Launch(WorkersScene::Save(10, 0, {"Ada"}));
    ASSERT_TRUE(
        s.Until([&] { return s.engine().activeSceneIndex() == 1 && GameManager::instance; }, 10));
    ElevatorScript& elevator = *s.workPlace().elevator;
    // Every car taken by others, held at the start of their rides.
    auto hold = [&] {
        for (auto& car : elevator.elevators) {
            car.isUsing = true;
            car.t = 0;
        }
    };
    PlayerScript& w = s.worker(0);
    ASSERT_TRUE(s.Until(
        [&] {
            hold();
            return w.isMoving && w.currentAction == Action::GoToElevatorTop;
        },
        5));
    const glm::vec3 top = w.moveTarget;
    ASSERT_TRUE(s.Until(
        [&] {
            hold();
            return glm::length(w.transform().position() - top) < 0.5f;
        },
        20));
    for (int i = 0; i < 30; ++i) {
        hold();
        s.Step();
    }
    EXPECT_EQ(w.currentAction, Action::GoToElevatorTop) << "no car to take";
    for (auto& car : elevator.elevators)
        car.isUsing = false;
    EXPECT_TRUE(RunTill(s, w, Action::InElevatorDown, 0.5));
}

} // namespace
