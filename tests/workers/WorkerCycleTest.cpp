#include "museum/DinoStand.h"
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
        s.Start(WorkersScene::Save(c.stage, 0, {"Ada"}));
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
