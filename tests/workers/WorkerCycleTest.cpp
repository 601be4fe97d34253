#include "museum/DinoStand.h"
#include "museum/MuseumScript.h"
#include "presentation/CameraManager.h"
#include "tests/scenario/ShippedTuning.h"
#include "tests/workers/WorkersScene.h"
#include "workers/WorkersDump.h"
#include <gtest/gtest.h>

using testing_support::WorkersScene;

namespace {

struct CycleCase {
    const char* name;
    int stage;  // 3 (the house appears): the ladder; 10: the elevator
    bool build; // deliver to the stands, else sell
    std::vector<std::string> actions;
};

// A hired worker on the real first island runs its whole loop unaided, from the way down back
// to the way down, and what it carried arrives where it went.
TEST(WorkerCycle, RunsTheWholeLoopAndHandsItsBagIn) {
    // A bag that a landing in the layer does not fill by itself, so the loop has a dig in it.
    const auto& ada = testing_support::ShippedTuning().workers.places.at(0).employers.at(0);
    int diggingLevel = 0;
    while (ada.capacity.Evaluate(float(diggingLevel)) < 5)
        ++diggingLevel;
    const CycleCase cases[] = {
        {"ladder, builds",
         3,
         true,
         {"GoToLadderTop", "MoveLadderDown", "Dig", "GoToLadderBottom", "MoveLadderUp",
          "EnterMuseum", "GoDino", "ExitMuseum", "GoToLadderTop"}},
        {"ladder, sells",
         3,
         false,
         {"GoToLadderTop", "MoveLadderDown", "Dig", "GoToLadderBottom", "MoveLadderUp", "Sell",
          "GoToLadderTop"}},
        {"elevator, builds",
         10,
         true,
         {"GoToElevatorTop", "InElevatorDown", "Dig", "GoToElevatorBottom", "InElevatorUp",
          "EnterMuseum", "GoDino", "ExitMuseum", "GoToElevatorTop"}},
        {"elevator, sells",
         10,
         false,
         {"GoToElevatorTop", "InElevatorDown", "Dig", "GoToElevatorBottom", "InElevatorUp", "Sell",
          "GoToElevatorTop"}},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorkersScene s;
        Corvanth::SaveData save = WorkersScene::Save(c.stage, 0, {"Ada"});
        save.employersLevel->Set("Ada", diggingLevel);
        s.Start(save);
        PayObject* customer = s.AddCustomerReceiver();
        int sold = 0;
        customer->payTypes[0].onReachedEnd.AddListener([&] { ++sold; });
        if (!c.build) {
            // Through the card's toggle in the open shop, as a player would.
            s.workPlace().objShop->SetActive(true);
            s.Frames(1);
            s.card(0).buildToggle->SetIsOn(false);
            s.workPlace().objShop->SetActive(false);
        }
        PlayerScript& w = s.worker(0);
        ASSERT_TRUE(w.gameObject().activeInHierarchy());
        EXPECT_EQ(w.buildDino, c.build);
        std::vector<std::string> seen{std::string(AiActionName(w.currentAction))};
        int most = 0;
        s.Until(
            [&] {
                const std::string now(AiActionName(w.currentAction));
                if (now != seen.back()) seen.push_back(now);
                most = std::max(most, w.bones);
                return seen.size() >= c.actions.size();
            },
            180);
        EXPECT_EQ(seen, c.actions);
        EXPECT_EQ(most, w.capacityInt) << "it went up with a full bag";
        EXPECT_EQ(w.bones, 0);
        s.Frames(60); // the last items land
        const PayObject& stand = *s.workPlace().dinoStands[0]->payObject;
        EXPECT_EQ(stand.payTypes[0].have, c.build ? w.capacityInt : 0);
        EXPECT_EQ(sold, c.build ? 0 : w.capacityInt);
    }
}

} // namespace

namespace {

// A worker paying at a stand that someone else finishes turns to the next open stand, or goes
// selling through the museum's entrance when none is left.
TEST(WorkerCycle, AStandFinishedUnderAPayingWorkerSendsItOn) {
    WorkersScene s;
    s.Start(WorkersScene::Save(3, 0, {"Ada"}));
    PlayerScript& w = s.worker(0);
    ASSERT_TRUE(s.Until([&] { return w.currentAction == PlayerScript::AiAction::GoDino; }, 90));
    std::vector<DinoStand*> stands;
    for (const auto& stand : s.workPlace().dinoStands)
        stands.push_back(stand.Get());
    auto complete = [](DinoStand& stand) {
        PayObject& r = *stand.payObject;
        const int rest = r.payTypes[0].NeedToSend();
        r.SendValue(PayType::Bones, rest);
        r.AddValue(PayType::Bones, rest);
    };
    complete(*stands[0]); // Fish: Dino1 is open
    EXPECT_EQ(w.currentAction, PlayerScript::AiAction::GoDino);
    EXPECT_EQ(w.moveTarget, stands[1]->payObject->transform().position());
    EXPECT_TRUE(w.isMoving);
    complete(*stands[1]); // the level's last: the next level's stands are not out yet
    EXPECT_EQ(w.currentAction, PlayerScript::AiAction::ExitMuseumToSell);
    EXPECT_EQ(w.moveTarget, s.workPlace().museum->enterPoint->transform.position());
}

// The house appears when the workplace reaches its stage, announced by its shot once.
TEST(WorkerCycle, TheHouseAppearsAtItsStageWithOneShot) {
    WorkersScene s;
    s.Start(WorkersScene::Save(2, 0));
    platform::GameObject& house = s.manager().gameObject();
    EXPECT_FALSE(house.activeSelf());
    auto shots = [&] {
        int n = 0;
        for (const auto& cam : CameraManager::scr->cameraQueue)
            n += cam.Get() == s.workPlace().camEmployer.Get();
        return n;
    };
    s.workPlace().NextStage();
    EXPECT_EQ(shots(), 1);
    s.Frames(1);
    EXPECT_TRUE(house.activeSelf());
    s.Until([&] { return shots() == 0; }, 5);
    s.workPlace().NextStage();
    EXPECT_EQ(shots(), 0);
}

} // namespace
