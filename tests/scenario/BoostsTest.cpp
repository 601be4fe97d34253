#include "economy/GameManager.h"
#include "monetisation/ButtonTimer.h"
#include "museum/WorkPlace.h"
#include "platform/audio/Audio.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerScript.h"
#include "shell/Corv.h"
#include "tests/scenario/GameFixture.h"
#include "tests/scenario/ShippedTuning.h"
#include "workers/EmployerManager.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace Corvanth;

namespace {

// The real game with the shipped assets, for a player who has reached level 3: the boosts are
// offered, bought by watching their ads with a tap, and change how the game plays.
struct BoostScenario : testing_support::GameFixture, ::testing::Test {
    // The first island with its first employer hired, at least at the stage that opens the house
    // and Dino1 (after Fish, the worker needs an open stand to carry its bones to).
    bool withWorker = false;

    void SetUp() override {
        Launch();
        ASSERT_TRUE(Until([&] { return Corv::SaveData != nullptr; }, 1));
        Corv::SaveData->totalDig = 60; // displayed level 3
        if (withWorker) {
            Corv::SaveData->stage.emplace().Set(
                "normal",
                std::max(3, testing_support::ShippedStand(testing_support::kDino1Id).stage));
            Corv::SaveData->employersLevel.emplace().Set("Ada", 0);
            Corv::SaveData->employerBuild.emplace().Set("Ada", true);
        }
        ASSERT_NO_FATAL_FAILURE(AwaitGameScene());
        Tap({360, 700});
        ASSERT_TRUE(Corv::IsGame());
        ASSERT_EQ(PlayerScript::scr->playerLevel + 1, 3);
    }
    GameManager& gm() { return *GameManager::instance; }
    // Where a boost button sits on the reference canvas.
    glm::vec2 ButtonAt(ButtonTimer& b) {
        return b.button->GetComponent<platform::RectTransform>()->WorldRect({720, 1280}).centre();
    }
    nlohmann::json Boost(const char* kind) { return Entry("boosts", kind, "kind"); }
    float WalkSpeed(glm::vec2 stick) {
        engine().input.SetStick(stick);
        Frames(10);
        const glm::vec3 a = PlayerScript::scr->transform().position();
        Frames(30);
        const glm::vec3 b = PlayerScript::scr->transform().position();
        engine().input.SetStick({0, 0});
        Frames(10);
        return glm::length(glm::vec2(b.x - a.x, b.z - a.z)) * 2;
    }
};

TEST_F(BoostScenario, WatchingTheAdsGivesTheSpeedBoostAndTheBike) {
    ButtonTimer& speed = *gm().speedButton;
    ButtonTimer& bike = *gm().bikeButton;
    ASSERT_TRUE(Until([&] { return speed.Shown() && bike.Shown(); }, 70));
    EXPECT_EQ(Boost("speed")["offered"], true);

    Tap(ButtonAt(speed));
    EXPECT_EQ(State()["ads"]["showing"], "rewarded");
    EXPECT_EQ(State()["ads"]["placement"], "ad_on_speed");
    Frames(1);
    EXPECT_TRUE(engine().audio().paused()) << "the game's sound pauses under an ad";
    ASSERT_TRUE(Until([&] { return gm().speedEffect; }, 3));
    Frames(1);
    EXPECT_FALSE(engine().audio().paused());
    EXPECT_EQ(Boost("speed")["running"], true);
    EXPECT_NEAR(Boost("speed")["remaining"].get<double>(), 60, 0.05);
    // A worker's walking and climbing read this factor while the flag is set.
    EXPECT_EQ(PlayerScript::scr->speedUp, 2.5f);

    const float walking = WalkSpeed({0, -1});
    Tap(ButtonAt(bike));
    ASSERT_TRUE(Until([&] { return gm().bikeEffect; }, 3));
    EXPECT_TRUE(PlayerScript::scr->objBike->activeSelf());
    EXPECT_NEAR(WalkSpeed({0, 1}) / walking, 1.6f, 0.02f);

    ASSERT_TRUE(Until([&] { return !gm().speedEffect; }, 60));
    EXPECT_EQ(Boost("speed")["running"], false);
    EXPECT_TRUE(gm().bikeEffect) << "bought later, the bike runs a little longer";
}

struct BoostWithWorker : BoostScenario {
    void SetUp() override {
        withWorker = true;
        BoostScenario::SetUp();
    }
    PlayerScript* Worker() {
        const WorkPlace* wp = gm().workplaceNormal.Get();
        if (!wp || !wp->employerManager || wp->employerManager->employers.empty()) return nullptr;
        PlayerScript* w = wp->employerManager->employers[0].player.Get();
        return w && w->gameObject().activeInHierarchy() ? w : nullptr;
    }
    // The worker's usual step across the ground in a frame over a few seconds of its loop (the
    // most frequent one, so ladder exits and landings do not count): its pace.
    float Pace(PlayerScript& w, double seconds) {
        std::map<int, int> steps; // in thousandths of a unit
        glm::vec3 last = w.transform().position();
        for (int i = 0; i < int(seconds * 60); ++i) {
            Frames(1);
            const glm::vec3 now = w.transform().position();
            const float moved = glm::length(glm::vec2(now.x - last.x, now.z - last.z));
            const int step = int(std::lround(moved * 1000));
            if (step > 0) ++steps[step];
            last = now;
        }
        const auto most = std::max_element(steps.begin(), steps.end(),
                                           [](auto& x, auto& y) { return x.second < y.second; });
        return most == steps.end() ? 0 : most->first / 1000.0f;
    }
};

TEST_F(BoostWithWorker, TheSpeedBoostMakesTheWorkerTwoAndAHalfTimesAsFast) {
    ASSERT_TRUE(Until([&] { return Worker() != nullptr; }, 3)) << "the hired worker comes back";
    PlayerScript& worker = *Worker();
    const float normal = Pace(worker, 8);
    EXPECT_NEAR(normal, worker.moveSpeed * kFrame, 0.001f);

    ButtonTimer& speed = *gm().speedButton;
    ASSERT_TRUE(Until([&] { return speed.Shown(); }, 70));
    Tap(ButtonAt(speed));
    ASSERT_TRUE(Until([&] { return gm().speedEffect; }, 3)) << "the ad is watched";
    EXPECT_NEAR(Pace(worker, 8) / normal, 2.5f, 0.05f);
    ASSERT_TRUE(Until([&] { return !gm().speedEffect; }, 60));
    EXPECT_NEAR(Pace(worker, 8) / normal, 1.0f, 0.05f) << "back to its own pace";
}

} // namespace
