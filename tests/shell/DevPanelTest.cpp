#include "shell/DevPanel.h"
#include "economy/GameManager.h"
#include "museum/DinoStand.h"
#include "museum/WorkPlace.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"
#include "shell/save/Nrbf.h"
#include "shell/save/SaveStore.h"
#include "tests/scenario/GameFixture.h"
#include "tests/shell/ShellFixture.h"
#include "transfers/PayMover.h"
#include "transfers/PayObject.h"
#include "transfers/PayPool.h"
#include <fstream>
#include <gtest/gtest.h>

using namespace Corvanth;
using testing_support::ShellFixture;

namespace {

struct Dev : ShellFixture, testing_support::PlayerControls<Dev>, ::testing::Test {
    void TapButton(const char* name) {
        const platform::GameObject* button = engine().Find(name);
        ASSERT_NE(button, nullptr) << name;
        Tap(platform::ElementRect(*button, {720, 1280}).centre());
    }
    void Type(std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            engine().input.TapKey(key);
            Frames(1);
        }
    }
    nlohmann::ordered_json Panels() { return scenes::DumpState(engine())["ui"]["panels"]; }
    // The record as the file holds it now.
    SaveData Saved() {
        EXPECT_TRUE(Corv::Hide::Store()->Flush());
        std::ifstream file(data.path / "save.data", std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        auto parsed = save::Parse(bytes);
        EXPECT_TRUE(parsed.record);
        return parsed.record.value_or(SaveData{});
    }
    // One bone flown from the player into the first stand, as a pay step sends it.
    void LandABone() {
        PayObject& fish = *GameManager::instance->workplaceNormal->dinoStands[0]->payObject;
        PayMover* mover = PayPool::instance->GetPayMover();
        ASSERT_NE(mover, nullptr);
        mover->StartMove(GameManager::instance->gameObject(), fish, PayType::Bones, 1);
        fish.SendValue(PayType::Bones, 1);
        Frames(60);
    }
};

TEST(DevPanelLevel, OnlyAWholeNumberIsALevel) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"5", 5}, {"+7", 7},  {"-3", -3}, {"0012", 12}, {"abc", {}},         {"12x", {}},
        {"", {}}, {" 5", {}}, {"5 ", {}}, {"1.5", {}},  {"99999999999", {}}, {"+", {}},
    };
    for (const auto& [text, level] : cases)
        EXPECT_EQ(DevPanel::ParseLevel(text), level) << '"' << text << '"';
}

// The key opens the panel; typed digits set the level, typed letters change nothing; RELOAD
// brings the menu back, from which a tap starts the game again.
TEST_F(Dev, KeyOpensThePanelWhoseFieldSetsTheLevelAndReloadRestarts) {
    StartInGame();
    Frames(30);
    Tap({360, 900});
    ASSERT_TRUE(Corv::IsGame());
    Type({DevPanelKey::kKey});
    EXPECT_EQ(Panels(), (nlohmann::ordered_json{"dev"}));
    Type({"1", "2"});
    EXPECT_EQ(engine().Find("Field")->FindChild("Text")->GetComponent<platform::Text>()->text,
              "12");
    TapButton("SetLevel");
    EXPECT_EQ(Corv::SaveData->level, 12);
    Type({"backspace", "backspace", "a", "b"});
    EXPECT_EQ(engine().Find("Field")->GetComponent<platform::InputField>()->text, "ab");
    TapButton("SetLevel");
    EXPECT_EQ(Corv::SaveData->level, 12) << "a non-number is ignored";
    Type({DevPanelKey::kKey});
    EXPECT_EQ(Panels(), (nlohmann::ordered_json{"game", "level", "coins"}));

    Type({DevPanelKey::kKey});
    // Held as a handle: the new manager may be built where the old one was.
    const platform::Ref<GameManager> before = GameManager::instance;
    TapButton("Reload");
    ASSERT_TRUE(RunUntil([&] { return !before && GameManager::instance; }, now() + 5));
    Frames(60);
    EXPECT_FALSE(Corv::IsGame());
    EXPECT_EQ(Corv::SaveData->level, 12);
    Tap({360, 900});
    EXPECT_TRUE(Corv::IsGame());
}

// After the reset the scene reloads, so the next landing and stage change write into the empty
// record from what it holds (nothing), and the save file holds only the new progress.
TEST_F(Dev, ResetThenLandAndAdvanceWritesOnlyTheNewProgress) {
    StartInGame();
    Frames(30);
    WorkPlace* wp = GameManager::instance->workplaceNormal.Get();
    wp->NextStage();
    wp->NextStage();
    LandABone();
    ASSERT_EQ(Saved().stage->Find(wp->ID) ? *Saved().stage->Find(wp->ID) : -1, 2);

    // Held as a handle: the new manager may be built where the old one was.
    const platform::Ref<GameManager> before = GameManager::instance;
    DevPanel::DeleteData();
    EXPECT_EQ(*Corv::SaveData, SaveData{}) << "the held record is empty at once";
    ASSERT_TRUE(RunUntil([&] { return !before && GameManager::instance; }, now() + 5));
    Frames(30);
    wp = GameManager::instance->workplaceNormal.Get();
    EXPECT_EQ(wp->stageNumber, 0);
    LandABone();
    wp->NextStage();

    const SaveData saved = Saved();
    ASSERT_TRUE(saved.stage);
    EXPECT_EQ(*saved.stage->Find(wp->ID), 1);
    const std::string& fish = wp->dinoStands[0]->payObject->id;
    ASSERT_TRUE(saved.payHave && saved.payHave->Find(fish) && *saved.payHave->Find(fish));
    EXPECT_EQ(*(*saved.payHave->Find(fish))->Find(PayType::Bones), 1);
}

} // namespace
