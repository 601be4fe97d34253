/*
 * Plays a bridge that unlocks at stage 6 through loading, reaching the stage in play, and buying.
 * The fixture wires workplace, camera director, lock and money receiver together and runs the load
 * check; a test then advances the stage or activates the bridge and watches the results frame by
 * frame. What it watches is the queue of camera shots, the player's freeze, the active flags of
 * lock and receiver, and the console.
 */
#include "economy/GameManager.h"
#include "monetisation/EventScript.h"
#include "museum/WorkPlace.h"
#include "player/BridgeScript.h"
#include "player/JoystickMovement.h"
#include "presentation/CameraManager.h"
#include "tests/transfers/TransfersFixture.h"
#include "transfers/PayObject.h"
#include <gtest/gtest.h>

namespace {

// A bridge on the fixture's workplace: its lock, its receiver of money (hidden), its shot, the
// workplace's pit shot and the camera director at a height of the test's choice.
struct BridgeFixture : testing_support::TransfersFixture {
    CameraManager* director = nullptr;
    BridgeScript* bridge = nullptr;

    explicit BridgeFixture(int stage, float directorHeight = 5) {
        // The stage goes into both the save and the workplace so that the two agree before the
        // bridge is checked.
        save().stage.emplace().Set("normal", stage);
        workPlace->stageNumber = stage;
        workPlace->camWorkplace = engine.CreateObject("CamWorkplace", nullptr, false);
        director = engine.CreateObject("Director")->AddComponent<CameraManager>();
        // The height decides the announcement: at 5 the bridge shot plays alone, at 0 it is framed
        // by two workplace shots.
        director->transform().localPosition = {0, directorHeight, 0};
        bridge = engine.CreateObject("Bridge")->AddComponent<BridgeScript>();
        bridge->workPlace = workPlace;
        bridge->needStage = 6;
        bridge->unlock = engine.CreateObject("Lock", &bridge->gameObject());
        bridge->payObject = Receiver("BridgeReceiver01", 1500, PayType::Money);
        // Hidden by hand, so that a receiver seen active later was switched on by the bridge.
        bridge->payObject->gameObject().SetActive(false);
        bridge->cam = engine.CreateObject("CamBridge", nullptr, false);
        bridge->meshRenderer = bridge->gameObject().AddComponent<platform::MeshRenderer>();
        bridge->meshRenderer->material = platform::MakeMaterial("planks", glm::vec4(0.5f));
        bridge->unlocked = platform::MakeMaterial("bought", glm::vec4(1));
        workPlace->bridge = bridge;
        // Comes after the wiring, since the check works on those fields. With a needed stage of 6,
        // a fixture at 5 stays locked and one at 7 opens here without a shot.
        bridge->CheckBridge(true); // as the workplace's start would
        Frames(1);
    }
    bool Locked() const { return bridge->unlock->activeSelf(); }
    bool Buyable() const { return bridge->payObject->gameObject().activeSelf(); }
    bool Frozen() const { return player->joystickMovement->stopMovement; }
    std::string Shot() const {
        // An empty queue and an empty first entry both read as no shot.
        return director->cameraQueue.empty() || !director->cameraQueue[0]
                   ? ""
                   : director->cameraQueue[0]->name;
    }
};

TEST(Bridge, ALoadAtItsStageUnlocksItSilentlyAndBelowItStaysLocked) {
    {
        // The inner block ends this game before the second fixture is built.
        BridgeFixture f(5);
        EXPECT_TRUE(f.Locked());
        EXPECT_FALSE(f.Buyable());
    }
    BridgeFixture f(7);
    EXPECT_FALSE(f.Locked());
    EXPECT_TRUE(f.Buyable());
    EXPECT_FALSE(f.director->Queue()) << "no shot at load";
    EXPECT_FALSE(f.Frozen());
    // The stage was already past 6 at load, so going one further must not announce the bridge
    // again.
    f.workPlace->NextStage();
    EXPECT_FALSE(f.director->Queue()) << "handled once per load";
}

// Reached in play: from the pit the view rises to the workplace shot, shows the bridge, and goes
// back down; the lock goes one blend + 0.25 s into the bridge shot, the receiver 0.25 s after,
// and the player is free only once the last shot ends.
TEST(Bridge, ReachingItsStageInPlayAnnouncesTheUnlock) {
    const struct {
        float directorHeight;
        std::vector<std::string> shots;
        double freedAfter; // seconds from the bridge shot's start
    } cases[] = {{5, {"CamBridge"}, 2.5},
                 {0, {"CamWorkplace", "CamBridge", "CamWorkplace"}, 2.5 + 1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directorHeight);
        BridgeFixture f(5, c.directorHeight);
        f.workPlace->NextStage();
        // Checked before a frame has run: the freeze takes hold within NextStage itself, while the
        // lock waits for the shot.
        EXPECT_TRUE(f.Frozen());
        EXPECT_TRUE(f.Locked());
        std::vector<std::string> seen;
        // -1 stands for not seen yet; the loop fills in the first moment and leaves it alone
        // afterwards.
        double shotStarted = -1, lockGone = -1, buyable = -1, freed = -1;
        // Runs the full 480 frames even once the player is free, so that a stray later shot would
        // still show up in the list.
        for (int i = 0; i < 60 * 8; ++i) {
            f.Frames(1);
            const double now = f.engine.time.time;
            const std::string on = f.Shot();
            // Compares with the last entry only, so a shot held over many frames is listed once,
            // yet the workplace shot can appear again after the bridge.
            if (!on.empty() && (seen.empty() || seen.back() != on)) seen.push_back(on);
            if (shotStarted < 0 && f.bridge->cam->activeSelf()) shotStarted = now;
            if (lockGone < 0 && !f.Locked()) lockGone = now;
            if (buyable < 0 && f.Buyable()) buyable = now;
            if (freed < 0 && !f.Frozen()) freed = now;
        }
        EXPECT_EQ(seen, c.shots);
        // The differences below mean nothing without a start, so the test stops here if the bridge
        // shot never came.
        ASSERT_GE(shotStarted, 0);
        // The lock goes at 1.75 s and the receiver shows at 2 s, each within one and a half
        // frames.
        EXPECT_NEAR(lockGone - shotStarted, 1.5 + 0.25, 1.5 / 60);
        EXPECT_NEAR(buyable - lockGone, 0.25, 1.5 / 60);
        // The bridge shot alone frees him at 2.5 s; the closing workplace shot adds 1.5 s, making
        // 4.
        EXPECT_NEAR(freed - shotStarted, c.freedAfter, 2.5 / 60);
        EXPECT_FALSE(f.director->Queue());
    }
}

TEST(Bridge, APlayerStaysFrozenWhileAnotherShotIsQueuedBehindTheBridge) {
    BridgeFixture f(5);
    f.workPlace->NextStage();
    platform::GameObject* other = f.engine.CreateObject("CamOther", nullptr, false);
    // Added after NextStage, so it waits behind the bridge's shot and is still queued when that
    // one ends.
    f.director->AddToQueue(other, 1);
    // Waits for the queue to run dry, so the freeze below is checked after both shots are over.
    EXPECT_TRUE(f.RunUntil([&] { return !f.director->Queue(); }, 60 * 8));
    EXPECT_FALSE(f.Locked());
    EXPECT_TRUE(f.Frozen()) << "the later shot's owner frees him";
}

// Bought in play it reports the island it leads to; restored as bought it only takes its look.
TEST(Bridge, BuyingReportsTheNextIslandAndARestoreStaysSilent) {
    const struct {
        const char* next;
        const char* island;
    } cases[] = {{"dune", "unlock_island = dune"}, {"ice", "unlock_island = ice"}};
    for (const auto& c : cases) {
        BridgeFixture f(6);
        f.engine.CreateObject("Events")->AddComponent<EventScript>();
        f.Frames(1);
        f.bridge->nextIsland = c.next;
        const platform::MaterialRef planks = f.bridge->meshRenderer->material;
        f.bridge->ActivateBrigde(true);
        EXPECT_EQ(f.bridge->meshRenderer->material, f.bridge->unlocked);
        EXPECT_EQ(f.engine.console.Count(platform::LogLevel::Info, "unlockIsland"), 0);
        // Puts the old look back; otherwise the check after buying would pass on the material the
        // restore had set.
        f.bridge->meshRenderer->material = planks;
        f.bridge->ActivateBrigde(false);
        EXPECT_EQ(f.bridge->meshRenderer->material, f.bridge->unlocked);
        // The console spans both calls, so a count of one also shows that the restore reported no
        // island.
        EXPECT_EQ(f.engine.console.Count(platform::LogLevel::Info, c.island), 1) << c.island;
        EXPECT_EQ(f.engine.console.Count(platform::LogLevel::Info, "island_stage = 6"), 1);
    }
}

} // namespace
