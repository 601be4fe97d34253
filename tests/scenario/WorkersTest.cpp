#include "museum/DinoStand.h"
#include "platform/ui/Text.h"
#include "player/JoystickMovement.h"
#include "scenes/Scenes.h"
#include "tests/scenario/GameFixture.h"
#include "tests/scenario/ShippedTuning.h"
#include "tests/workers/WorkersScene.h"
#include "ui/ButtonClick.h"
#include <gtest/gtest.h>

using namespace Corvanth;

namespace {

struct WorkersScenario : testing_support::WorkersScene,
                         testing_support::PlayerControls<WorkersScenario>,
                         ::testing::Test {};

// From a game at stage 3 with the price of a hire: walk to the house, hire the first worker with
// a tap on its card, and watch it carry bones from the pit to the first stand by itself. The
// walk and the tap go where the state dump says, as the balancing bot plays.
TEST_F(WorkersScenario, AWorkerHiredWithATapDeliversToAStandUnaided) {
    Start(Save(3, testing_support::ShippedTuning().workers.places.at(0).employers.at(0).price));
    ASSERT_TRUE(Corv::IsGame());
    auto dump = [&] { return scenes::DumpState(engine()); };
    auto firstCard = [&] { return dump()["employers"][0]; };
    platform::GameObject& house = manager().gameObject();
    ASSERT_TRUE(house.activeInHierarchy()) << "the house stands from stage 3";
    const nlohmann::ordered_json zone = dump()["workplaces"][0]["house"];
    ASSERT_EQ(zone.size(), 3u) << "the house's zone is in the dump once the house stands";
    const glm::vec2 door{zone[0].get<float>(), zone[2].get<float>()};
    EXPECT_TRUE(firstCard()["button"].is_null()) << "the shop is closed";
    ASSERT_TRUE(WalkTo(door, 10, {}, 0.3f));
    Frames(2);
    ASSERT_TRUE(workPlace().objShop->activeInHierarchy()) << "the shop opens in the zone";

    EXPECT_TRUE(card(0).objCan->activeSelf());
    const nlohmann::ordered_json offer = firstCard();
    EXPECT_TRUE(offer["offered"]);
    ASSERT_EQ(offer["button"].size(), 2u) << "the card's button is on screen";
    Tap({offer["button"][0].get<float>(), offer["button"][1].get<float>()});
    Frames(20); // the button springs back
    EXPECT_EQ(Corv::SaveData->currency, 0);
    EXPECT_EQ(card(0).txtLevel->text, "LEVEL 1");
    EXPECT_FALSE(card(0).objCan->activeSelf()) << "nothing left for the next level";
    EXPECT_FALSE(firstCard()["offered"]);
    PlayerScript& ada = worker(0);
    ASSERT_TRUE(ada.gameObject().activeInHierarchy());

    // Out of the shop; the player stands aside and the worker does the rest.
    ASSERT_TRUE(WalkTo({door.x, door.y - 4}, 5, {}, 0.3f));
    EXPECT_FALSE(workPlace().objShop->activeInHierarchy());
    const PayObject& fish = *workPlace().dinoStands[0]->payObject;
    const int before = fish.payTypes[0].have;
    EXPECT_TRUE(Until([&] { return fish.payTypes[0].have >= before + ada.capacityInt; }, 120));
    EXPECT_EQ(Corv::SaveData->bones1, 0) << "the worker's bones are its own";
}

} // namespace
