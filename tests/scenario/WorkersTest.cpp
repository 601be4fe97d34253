#include "museum/DinoStand.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/JoystickMovement.h"
#include "tests/scenario/GameFixture.h"
#include "tests/workers/WorkersScene.h"
#include "ui/ButtonClick.h"
#include <gtest/gtest.h>

using namespace Corvanth;

namespace {

struct WorkersScenario : testing_support::WorkersScene,
                         testing_support::PlayerControls<WorkersScenario>,
                         ::testing::Test {};

// From a game at stage 3 with the price of a hire: walk to the house, hire the first worker with
// a tap on its card, and watch it carry bones from the pit to the first stand by itself.
TEST_F(WorkersScenario, AWorkerHiredWithATapDeliversToAStandUnaided) {
    Start(Save(3, 150));
    ASSERT_TRUE(Corv::IsGame());
    platform::GameObject& house = manager().gameObject();
    ASSERT_TRUE(house.activeInHierarchy()) << "the house stands from stage 3";
    platform::GameObject* zone = house.FindChild("HouseZone");
    ASSERT_NE(zone, nullptr);
    const glm::vec3 door = zone->transform.position();
    ASSERT_TRUE(WalkTo({door.x, door.z}, 10, {}, 0.3f));
    Frames(2);
    ASSERT_TRUE(workPlace().objShop->activeInHierarchy()) << "the shop opens in the zone";

    platform::GameObject& buy = *card(0).gameObject().FindChild("Buy");
    EXPECT_TRUE(card(0).objCan->activeSelf());
    Tap(platform::ElementRect(buy, {720, 1280}).centre());
    Frames(20); // the button springs back
    EXPECT_EQ(Corv::SaveData->currency, 0);
    EXPECT_EQ(card(0).txtLevel->text, "LEVEL 1");
    EXPECT_FALSE(card(0).objCan->activeSelf()) << "nothing left for the next level";
    PlayerScript& ada = worker(0);
    ASSERT_TRUE(ada.gameObject().activeInHierarchy());

    // Out of the shop; the player stands aside and the worker does the rest.
    ASSERT_TRUE(WalkTo({door.x, door.z - 4}, 5, {}, 0.3f));
    EXPECT_FALSE(workPlace().objShop->activeInHierarchy());
    const PayObject& fish = *workPlace().dinoStands[0]->payObject;
    const int before = fish.payTypes[0].have;
    EXPECT_TRUE(Until([&] { return fish.payTypes[0].have >= before + ada.capacityInt; }, 120));
    EXPECT_EQ(Corv::SaveData->bones1, 0) << "the worker's bones are its own";
}

} // namespace
