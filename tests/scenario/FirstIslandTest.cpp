#include "digging/BoneScript.h"
#include "digging/BrickManager.h"
#include "digging/BrickScript.h"
#include "economy/GameManager.h"
#include "museum/WorkPlace.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/ElevatorPanelManager.h"
#include "player/JoystickMovement.h"
#include "player/LadderScript.h"
#include "player/PlayerScript.h"
#include "presentation/CameraManager.h"
#include "shell/save/Nrbf.h"
#include "shell/save/SaveStore.h"
#include "tests/scenario/GameFixture.h"
#include "ui/AnimationPopup.h"
#include <functional>
#include <gtest/gtest.h>

using namespace Corvanth;
using Status = PlayerScript::Status;

namespace {

// The real game from a fresh save, played headless with the shipped assets the way a player
// would: tap to play, walk into the pit, dig, climb out.
struct FirstIsland : testing_support::GameFixture, ::testing::Test {
    void SetUp() override {
        Launch();
        ASSERT_NO_FATAL_FAILURE(AwaitGameScene());
        TapToPlay(1);
    }
    WorkPlace& workPlace() { return *player().currentWorkPlace; }
    // North into the brick field, to its middle, so each new floor lies beneath him.
    bool IntoTheField() {
        return Until(
                   [&] {
                       engine().input.SetStick({0, 1});
                       return player().status == Status::Workplace;
                   },
                   10) &&
               WalkTo({0, 0});
    }
    // To the foot of the ladder, then up onto it with the stick.
    bool OntoTheLadder() {
        const glm::vec3 bottom = workPlace().ladder->colBot->transform().position();
        return WalkTo({bottom.x, bottom.z - 0.6f}) && Until(
                                                          [&] {
                                                              engine().input.SetStick({0, 1});
                                                              return bool(player().inLadder);
                                                          },
                                                          3);
    }
    // Sweeps the brick field row by row until the current layer is gone.
    void DigTheLayer() {
        const int stage = workPlace().stageNumber;
        SweepTheField(0, [&] { return workPlace().stageNumber != stage; });
        engine().input.SetStick({0, 0});
    }
    // Unlocks announce themselves with camera shots that hold the player; waits them out.
    bool ShotsEnd() {
        return Until([] { return !CameraManager::scr || !CameraManager::scr->Queue(); }, 15);
    }
    int BricksLeft() {
        const BrickManager& m = *workPlace().brickManager;
        int left = 0;
        for (const auto& b : m.brickStages[m.CurrentLayer()].bricks)
            left += !b->breaked;
        return left;
    }
};

TEST_F(FirstIsland, DigTheFirstLayerCollectBonesAndClimbOut) {
    EXPECT_EQ(player().status, Status::Ground);
    EXPECT_EQ(workPlace().stageNumber, 0);
    const double start = engine().time.unscaledTime;
    // Straight north into the brick field: the start zone hands over the shovel.
    ASSERT_TRUE(Until(
        [&] {
            engine().input.SetStick({0, 1});
            return player().totalDig > 0;
        },
        10));
    EXPECT_LE(engine().time.unscaledTime - start, 10.0) << "first brick within ten seconds";
    EXPECT_EQ(player().status, Status::Workplace);

    // Sweep the field row by row until the layer is gone, each row to its end.
    ASSERT_NO_FATAL_FAILURE(SweepTheField(
        0, [&] { return workPlace().stageNumber != 0; }, false));
    Frames(90); // bones still in the air land or fly in
    EXPECT_EQ(workPlace().stageNumber, 1);
    EXPECT_GE(player().totalDig, 30);
    EXPECT_EQ(player().playerLevel, 1);
    EXPECT_GT(Corv::SaveData->bones1, 0);
    // Ten in the first layer, and at most one in each brick he has dug of the next.
    EXPECT_LE(Corv::SaveData->bones1, 10 + (player().totalDig - 30));
    // He landed in the next layer and digs on where he stands.
    EXPECT_EQ(BricksLeft(), 30 - (player().totalDig - 30));
    // The stage is in the file at once; the whole record reaches it at the next save.
    Corv::Hide::Store()->Flush();
    std::vector<uint8_t> bytes; // read only: the running game holds the data directory
    save::RealFileSystem()->Read(data.path / "save.data", bytes, save::kMaxFileBytes);
    const SaveData saved = save::Parse(bytes).record.value_or(SaveData{});
    ASSERT_TRUE(saved.stage);
    EXPECT_EQ(*saved.stage->Find("normal"), 1);

    // Down on the new floor, still digging; out by the ladder on the north wall.
    EXPECT_TRUE(
        Until([&] { return player().joystickMovement->characterController->isGrounded(); }, 2));
    EXPECT_NEAR(pos().y, -workPlace().height, 0.05f);
    EXPECT_EQ(player().status, Status::Workplace);
    LadderScript& ladder = *workPlace().ladder;
    ASSERT_TRUE(ladder.gameObject().activeSelf());
    ASSERT_TRUE(OntoTheLadder());
    EXPECT_EQ(player().status, Status::Ladder);
    ASSERT_TRUE(Until([&] { return !player().inLadder; }, 5));
    engine().input.SetStick({0, 0});
    EXPECT_EQ(player().status, Status::Ground);
    EXPECT_NEAR(glm::distance(pos(), ladder.topExitPoint->transform.position()), 0, 0.05f);
    // Back on the surface he walks again and does not fall back in.
    Frames(60);
    EXPECT_GT(pos().y, -0.05f);
    EXPECT_FALSE(player().inLadder);
}

// The elevator's announcement holds the player until its button is pressed, once.
TEST_F(FirstIsland, TheElevatorPanelFreezesThePlayerUntilItsButtonIsTapped) {
    ASSERT_TRUE(IntoTheField());
    const int needStage = workPlace().elevator->needStage;
    while (workPlace().stageNumber < needStage - 1) {
        engine().input.TapKey("n");
        Frames(20); // down onto the next floor
    }
    ASSERT_TRUE(ShotsEnd()) << "the second stand's unlock at stage 1";
    ElevatorPanelManager& panel = *GameManager::instance->elevatorPanel;
    EXPECT_FALSE(panel.objPanel->activeSelf());
    DigTheLayer();
    ASSERT_EQ(workPlace().stageNumber, needStage);
    EXPECT_TRUE(panel.objPanel->activeSelf());
    EXPECT_TRUE(player().joystickMovement->stopMovement);

    // Frozen while it shows.
    Frames(30);
    const glm::vec3 held = pos();
    engine().input.SetStick({0, -1});
    Frames(30);
    engine().input.SetStick({0, 0});
    EXPECT_LT(glm::distance(pos(), held), 0.01f);

    const platform::GameObject* button = engine().Find("Close");
    ASSERT_TRUE(button);
    Tap(platform::ElementRect(*button, {720, 1280}).centre());
    EXPECT_FALSE(player().joystickMovement->stopMovement);
    EXPECT_TRUE(panel.close);
    Frames(30); // it shrinks and fades away
    EXPECT_EQ(panel.popup->transform().localScale, glm::vec3(0.0f));
    EXPECT_EQ(panel.imgBack->color.a, 0);
    EXPECT_FALSE(panel.imgBack->raycastTarget);

    // Free again: the stick walks, and the next stage does not announce it again.
    const glm::vec3 from = pos();
    engine().input.SetStick({0, -1});
    Frames(30);
    engine().input.SetStick({0, 0});
    EXPECT_GT(glm::distance(pos(), from), 1.0f);
    DigTheLayer();
    EXPECT_EQ(workPlace().stageNumber, needStage + 1);
    EXPECT_FALSE(player().joystickMovement->stopMovement);

    // The dump says where to ride: pushing up at its bottom carries him to the rim.
    const auto elevator = scenes::DumpState(engine())["workplaces"][0]["elevator"];
    ASSERT_TRUE(elevator["bottom"].is_array() && elevator["top"].is_array()) << elevator;
    EXPECT_LT(elevator["bottom"][1].get<float>(), elevator["top"][1].get<float>() - 1);
    ASSERT_TRUE(WalkTo(
        {elevator["bottom"][0], elevator["bottom"][2]}, 10,
        [&] { return player().joystickMovement->stopMovement; }, 0.4f));
    engine().input.SetStick({0, 1});
    EXPECT_TRUE(Until([&] { return player().joystickMovement->stopMovement; }, 2)) << "rides";
    engine().input.SetStick({0, 0});
    EXPECT_TRUE(Until([&] { return !player().joystickMovement->stopMovement; }, 5));
    EXPECT_EQ(player().status, PlayerScript::Status::Ground);
    EXPECT_GT(pos().y, elevator["top"][1].get<float>() - 1.5f) << "on the rim";
}

// Deep in the pit, and on the way up its ladder, nothing stands between the camera and him.
TEST_F(FirstIsland, TheCameraSeesThePlayerAtEveryDepth) {
    ASSERT_TRUE(IntoTheField());
    const auto seen = [&] {
        const glm::vec3 eye = GameManager::instance->cameraBrain->transform().position();
        const glm::vec3 chest = pos() + glm::vec3(0, 1, 0);
        return !engine().physics().Raycast(eye, chest - eye, glm::distance(eye, chest), nullptr,
                                           false);
    };
    for (int stage = 1; stage <= 12; ++stage) {
        engine().input.TapKey("n");
        Frames(40); // down onto the next floor, the camera settled
        SCOPED_TRACE(stage);
        ASSERT_TRUE(ShotsEnd());
        if (player().joystickMovement->stopMovement) { // the elevator's announcement
            Tap(platform::ElementRect(*engine().Find("Close"), {720, 1280}).centre());
            Frames(20);
        }
        for (glm::vec2 at : {glm::vec2(0, -2.2f), glm::vec2(-2.8f, 1.2f), glm::vec2(2.8f, 0)}) {
            ASSERT_TRUE(WalkTo(at));
            Frames(40);
            EXPECT_TRUE(seen()) << "at " << at.x << ", " << at.y;
        }
    }
    ASSERT_TRUE(OntoTheLadder());
    for (int i = 0; i < 8 && player().inLadder; ++i) {
        Frames(30);
        EXPECT_TRUE(seen()) << "climbing at " << pos().y;
    }
}

// The island ends at its water: whichever way he walks, he stops on the shore; and should he
// still get beyond it, he is put back beside the pit instead of falling for ever.
TEST_F(FirstIsland, NobodyWalksOrFallsOffTheWorld) {
    const struct {
        glm::vec3 from;
        glm::vec2 stick;
    } walks[] = {{{0, 0, -20}, {0, -1}}, {{20, 0, 0}, {1, 0}},  {{-20, 0, 5}, {-1, 0}},
                 {{0, 0, 20}, {0, 1}},   {{20, 0, 20}, {1, 1}}, {{-20, 0, -20}, {-0.7f, -1}}};
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.from.x + walk.from.z);
        player().transform().SetPosition(walk.from);
        Frames(2);
        engine().input.SetStick(walk.stick);
        Frames(6 * 60);
        engine().input.SetStick({0, 0});
        Frames(10);
        EXPECT_LE(std::max(std::abs(pos().x), std::abs(pos().z)), 33.0f);
        EXPECT_GT(pos().y, -0.2f) << "on the shore, not in the water";
        EXPECT_TRUE(player().joystickMovement->characterController->isGrounded());
    }
    player().transform().SetPosition({0, 2, -60}); // over open water
    EXPECT_TRUE(Until([&] { return pos().y > -0.5f && pos().z > -10; }, 5));
    EXPECT_EQ(engine().console.Count(platform::LogLevel::Warning, "fell out of the world"), 1);
    Frames(30);
    EXPECT_NEAR(pos().y, 0, 0.1f);
}

TEST_F(FirstIsland, ExitPointsLieOutsideTheEntryTriggers) {
    LadderScript& ladder = *workPlace().ladder;
    ElevatorScript& elevator = *workPlace().elevator;
    // A character set down at a point touches a trigger if its own trigger capsule reaches it.
    const float reach = 0.6f;
    auto outside = [&](const platform::Collider& trigger, glm::vec3 point) {
        const auto b = trigger.bounds();
        return point.x < b.min.x - reach || point.x > b.max.x + reach ||
               point.z < b.min.z - reach || point.z > b.max.z + reach || point.y > b.max.y + 0.1f ||
               point.y + 2 < b.min.y;
    };
    for (int stage : {1, 7}) {
        while (workPlace().stageNumber < stage)
            workPlace().NextStage();
        Frames(2);
        EXPECT_TRUE(outside(*ladder.colTop, ladder.topExitPoint->transform.position())) << stage;
        EXPECT_TRUE(outside(*ladder.colBot, ladder.botExitPoint->transform.position())) << stage;
        EXPECT_NEAR(ladder.botExitPoint->transform.position().y, -workPlace().height * float(stage),
                    1e-4f);
    }
    while (workPlace().stageNumber < elevator.needStage)
        workPlace().NextStage();
    Frames(2);
    ASSERT_TRUE(elevator.gameObject().activeSelf());
    const glm::vec3 arrival = elevator.transform().position() + glm::vec3(0, 0, 1.6f);
    for (const platform::GameObject* child : elevator.gameObject().children()) {
        if (child->tag == "EleTop" || child->tag == "EleBot") {
            EXPECT_TRUE(outside(*child->GetComponent<platform::BoxCollider>(), arrival))
                << child->tag;
        }
    }
}

// The ladder is drawn from the rim to its foot, which each new floor moves down: the rungs
// shown end just above the foot, and the rails' length follows it (in the ladder's own frame).
TEST_F(FirstIsland, TheLadderReachesItsFootAtEveryDepth) {
    WorkPlace& wp = *GameManager::instance->workplaceNormal;
    const platform::GameObject& ladder = wp.ladder->gameObject();
    const platform::Transform& foot = wp.ladder->colBot->transform();
    int previous = 0;
    for (int stage = 1; stage <= 3; ++stage) {
        wp.NextStage();
        Frames(2);
        ASSERT_TRUE(ladder.activeInHierarchy());
        int shown = 0;
        float lowest = 1e9f;
        float railLength = 0;
        for (const platform::GameObject* part : ladder.children()) {
            const auto* look = part->GetComponent<platform::MeshRenderer>();
            if (part->name == "Rail") railLength = part->transform.localScale->y;
            if (part->name != "Rung" || !look || !look->enabled()) continue;
            shown++;
            lowest = std::min(lowest, part->transform.localPosition->y);
        }
        const float low = foot.localPosition->y - 0.8f;
        EXPECT_GT(shown, previous) << "stage " << stage;
        EXPECT_GT(lowest, low) << "stage " << stage;
        EXPECT_LE(lowest, low + 0.4f + 1e-4f) << "stage " << stage;
        EXPECT_FLOAT_EQ(railLength, 1.0f - low) << "stage " << stage;
        previous = shown;
    }
}

} // namespace
