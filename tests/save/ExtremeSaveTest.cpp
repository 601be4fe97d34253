// Saves at the edges of every number, played for a while: stage advances, digs, payments, a
// won game. Run under UBSan (the debug preset), an overflow anywhere stops the test.
#include "economy/GameManager.h"
#include "monetisation/EventScript.h"
#include "museum/WorkPlace.h"
#include "player/PlayerScript.h"
#include "shell/Corv.h"
#include "shell/save/Nrbf.h"
#include "tests/save/SaveFixtures.h"
#include "tests/shell/ShellFixture.h"
#include <gtest/gtest.h>
#include <limits>

namespace Corvanth {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Plays real sessions on a save whose counters sit at an extreme. The shipped tuning is copied
// into the fixture's assets before a session starts.
struct ExtremeSave : testing_support::ShellFixture, ::testing::Test {
    void SetUp() override { // the shipped islands
        std::ifstream in(std::filesystem::path(BONEPIT_TEST_ASSETS) / "Tuning.json");
        WriteAsset("Tuning.json", {std::istreambuf_iterator<char>(in), {}});
    }
    // Looks the manager up on each call, since the test starts several sessions, and leaves out
    // islands that are not set. Without a manager the list is empty.
    std::vector<WorkPlace*> WorkPlaces() {
        std::vector<WorkPlace*> out;
        if (GameManager* gm = GameManager::instance.Get())
            for (WorkPlace* wp :
                 {gm->workplaceNormal.Get(), gm->workplaceDune.Get(), gm->workplaceIce.Get()})
                if (wp) out.push_back(wp);
        return out;
    }
};

// Gives each number in the list below the same value. The optional maps must be emplaced before
// they can be filled, and the stages need real workplace IDs because the test advances those
// islands.
SaveData Every(int32_t v, const std::vector<std::string>& workplaces) {
    SaveData d;
    d.payHave.emplace();
    (*d.payHave)["receiver"].emplace();
    for (PayType t : {PayType::Money, PayType::Bones, PayType::Bones2, PayType::Bones3})
        (*(*d.payHave)["receiver"])[t] = v;
    d.levelStarts = v;
    d.totalPlaytime = float(v);
    d.level = v;
    d.currency = v;
    d.totalDig = v;
    d.bones1 = d.bones2 = d.bones3 = v;
    d.stage.emplace();
    for (const std::string& id : workplaces)
        (*d.stage)[id] = v;
    d.dinoStand.emplace();
    (*d.dinoStand)["stand"] = v;
    d.employersLevel.emplace();
    (*d.employersLevel)["employer"] = v;
    return d;
}

// Saturated where the counter only grows; otherwise the plain sum.
int32_t Grown(int32_t from, int32_t by) {
    // Compares against kMax - by because from + by could itself overflow. For a `by` of 0 or more,
    // Grown(kMax, 3) stays kMax and Grown(-1, 3) is 2.
    return from > kMax - by ? kMax : from + by;
}

TEST_F(ExtremeSave, PlaysOnFromEveryExtremeNumber) {
    // This first session only serves to learn the workplace IDs.
    StartInGame();
    std::vector<std::string> ids;
    for (WorkPlace* wp : WorkPlaces())
        ids.push_back(wp->ID);
    ASSERT_FALSE(ids.empty());
    // Has to end before a save is written below: quitting saves, and would overwrite the prepared
    // file.
    session.reset();

    for (const int32_t v : {kMax, kMin, -1}) {
        SCOPED_TRACE(v);
        savetest::WriteBytes(data.path / "save.data", save::Serialize(Every(v, ids)));
        StartInGame();
        // Without this check, a save that was rejected and replaced by a fresh one would let the
        // test run on ordinary numbers.
        ASSERT_EQ(Corv::SaveData->currency, v) << "the save was not loaded";
        Corv::StartGame(false);
        ASSERT_TRUE(EventScript::eventScript);
        EventScript::eventScript->LevelStart({}); // counts the start
        GameManager& gm = *GameManager::instance;
        // Three rounds, each adding one stage per island and one dig, which is where the 3 in the
        // checks below comes from.
        for (int step = 0; step < 3; ++step) {
            for (WorkPlace* wp : WorkPlaces())
                wp->NextStage();
            ASSERT_TRUE(PlayerScript::scr);
            PlayerScript::scr->DigAdd();
            Frames(5);
        }
        // Payments both ways, far beyond what the counters hold.
        for (const int amount : {kMax, -kMax, 1, -1}) {
            // From kMax the first payment already passes the top. The balances are not compared
            // afterwards; what counts here is that the sums run without an overflow.
            gm.AddMoney(amount, MoneyKind::DeveloperKey);
            for (BoneID b : {BoneID::bone1, BoneID::bone2, BoneID::bone3})
                gm.AddBones(amount, b);
            Frames(1);
        }
        // Winning adds the one level that the checks expect.
        Corv::EndGame(true, 0, false, false);
        Frames(30);

        // Refers to the running session's data, so it may only be read before the reset below.
        const SaveData& held = *Corv::SaveData;
        for (const std::string& id : ids)
            EXPECT_EQ(*held.stage->Find(id), Grown(v, 3)) << id;
        EXPECT_EQ(held.level, Grown(v, 1));
        EXPECT_EQ(held.levelStarts, Grown(v, 1));
        ASSERT_TRUE(PlayerScript::scr);
        EXPECT_EQ(held.totalDig, Grown(v, 3));
        session.reset(); // quits and saves
        // Reads the file back from disk to show that the extreme numbers survive writing as well
        // as playing.
        const save::ParseResult again = save::Parse(savetest::ReadBytes(data.path / "save.data"));
        ASSERT_TRUE(again) << again.error.Describe();
        EXPECT_EQ(again.record->level, Grown(v, 1));
    }
}

} // namespace
} // namespace Corvanth
