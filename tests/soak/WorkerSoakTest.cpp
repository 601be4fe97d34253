/*
 * Lets three workers play for 20 game minutes with each of five seeds and checks that they keep
 * moving and that no bone is made or lost. The loop watches every worker after each step for long
 * unchanged actions, digging with a full bag and waiting empty at a target. Count then compares
 * the bones released with the places they can be. Sales are counted by a listener, which must be
 * attached before the first bone reaches the customer.
 */
#include "digging/BonePool.h"
#include "digging/BoneScript.h"
#include "museum/DinoStand.h"
#include "tests/workers/WorkersScene.h"
#include "workers/WorkersDump.h"
#include <gtest/gtest.h>
#include <map>

using namespace Corvanth;
using Action = PlayerScript::AiAction;

namespace {

constexpr double kGameMinutes = 20;

// Three workers left alone on the first island for 20 game minutes: two build, one sells.
// Nobody gets stuck, and no bone is made or lost on the way from the bricks to where it ends.
struct WorkerSoak : testing_support::WorkersScene, ::testing::TestWithParam<uint64_t> {
    // Raised by the listener on the customer's receiver, once for each bone that lands.
    int sold = 0;

    // Every bone a brick ever released, and where each one is now.
    struct Ledger {
        int released = 0, inBags = 0, delivered = 0, sold = 0, lying = 0, inFlight = 0;
        // Must equal released at any moment, since a bone is in exactly one of these places.
        int Accounted() const { return inBags + delivered + sold + lying + inFlight; }
    };
    Ledger Count() {
        Ledger l;
        WorkPlace& wp = workPlace();
        l.released = wp.bonePool->index;
        for (const auto& bone : wp.bonePool->pool) {
            // Switched-off bones are no longer on the ground and are counted by the bags, stands
            // or sales instead. An active one is either flying to a character or lying.
            if (!bone || !bone->gameObject().activeSelf()) continue;
            (bone->moveToPlayer ? l.inFlight : l.lying) += 1;
        }
        // The player's bones are held in the save, while each worker carries its own count.
        l.inBags = Corv::SaveData->bones1;
        for (int i = 0; i < 3; ++i)
            l.inBags += worker(i).bones;
        for (const auto& stand : wp.dinoStands) {
            const PayObject::PayTypeClass& e = stand->payObject->payTypes[0];
            l.delivered += e.have;
            // A bone being sent has left the bag but has not landed, so without this it would look
            // lost.
            l.inFlight += e.sending;
        }
        const PayObject::PayTypeClass& c = wp.customer->payObject->payTypes[0];
        l.sold = sold;
        l.inFlight += c.sending;
        return l;
    }
};

TEST_P(WorkerSoak, ThreeWorkersForTwentyMinutesNeverStickAndLoseNoBone) {
    Start(Save(3, 0, {"Ada", "Bram", "Cleo"}), GetParam());
    PayObject* customer = AddCustomerReceiver();
    customer->payTypes[0].onReachedEnd.AddListener([this] { ++sold; });
    workPlace().objShop->SetActive(true);
    Frames(1);
    card(2).buildToggle->SetIsOn(false); // Cleo sells
    workPlace().objShop->SetActive(false);
    // The player waits far from the pit, so every bone is the workers'.
    PlayerScript::scr->transform().SetPosition({-20, 0.1f, -20});
    Frames(5);

    const double start = now();
    // In emptyAtTargetSince, -1 means the worker is not waiting empty at present.
    std::vector<double> lastChange(3, start), emptyAtTargetSince(3, -1);
    std::vector<Action> last(3);
    double longestSameAction = 0, longestEmptyAtTarget = 0;
    int fullDiggingFrames = 0, changes = 0, peakLying = 0;
    for (int i = 0; i < 3; ++i)
        last[size_t(i)] = worker(i).currentAction;
    while (now() - start < kGameMinutes * 60) {
        Step();
        const double t = now();
        // Count walks the whole pool, so the peak is sampled every 60 frames. It is only printed,
        // not checked.
        if (engine().time.frameCount % 60 == 0) peakLying = std::max(peakLying, Count().lying);
        for (int i = 0; i < 3; ++i) {
            const PlayerScript& w = worker(i);
            if (w.currentAction != last[size_t(i)]) {
                last[size_t(i)] = w.currentAction;
                lastChange[size_t(i)] = t;
                ++changes;
            }
            // Updated every frame and not just on a change, so a worker stuck until the end is
            // noticed too.
            longestSameAction = std::max(longestSameAction, t - lastChange[size_t(i)]);
            fullDiggingFrames += w.currentAction == Action::Dig && w.bones >= w.capacityInt;
            const bool emptyAtTarget =
                !w.isMoving && w.bones == 0 &&
                (w.currentAction == Action::Sell || w.currentAction == Action::GoDino);
            // A reference, so the start of the wait is kept between frames. If a wait starts at
            // 10.0 s and still lasts at 10.5 s, the longest wait becomes at least 0.5 s; any frame
            // that breaks it sets -1 again.
            double& since = emptyAtTargetSince[size_t(i)];
            if (!emptyAtTarget)
                since = -1;
            else if (since < 0)
                since = t;
            else
                longestEmptyAtTarget = std::max(longestEmptyAtTarget, t - since);
        }
    }
    const Ledger l = Count();
    EXPECT_LT(longestSameAction, 60) << "every worker changes action at least once a minute";
    EXPECT_LE(longestEmptyAtTarget, 1.0);
    EXPECT_EQ(fullDiggingFrames, 0);
    EXPECT_EQ(l.released, l.Accounted())
        << "bags " << l.inBags << ", delivered " << l.delivered << ", sold " << l.sold << ", lying "
        << l.lying << ", in flight " << l.inFlight;
    // It was a working 20 minutes, not a quiet one.
    EXPECT_GT(l.delivered, 50);
    // With the checks beside it, this keeps idle workers from passing, since they would lose no
    // bones either.
    EXPECT_GT(l.sold, 25);
    EXPECT_GT(workPlace().stageNumber, 3);
    std::printf("seed %llu: stage %d, released %d, delivered %d, sold %d, %d action changes, "
                "at most %d lying (pool %zu)\n",
                static_cast<unsigned long long>(GetParam()), workPlace().stageNumber, l.released,
                l.delivered, l.sold, changes, peakLying, workPlace().bonePool->pool.size());
}

// Each seed is a test of its own, so a failure names the seed that caused it.
INSTANTIATE_TEST_SUITE_P(Seeds, WorkerSoak, ::testing::Values(1, 2, 3, 4, 5));

} // namespace
