/*
 * Drives the worker hiring cards in a real game session and checks that the card, the money, the
 * worker in the scene, the console report and the save file agree. A test writes a prepared save,
 * starts the session from it, opens the shop and clicks or refreshes a card. It then compares the
 * results with the shipped price and curves, or with curves of its own. The live record is changed
 * directly where a test needs a state that clicks would not reach, and the card must be refreshed
 * afterwards to show it. Another test watches hired workers return after a launch.
 */
#include "platform/ui/Text.h"
#include "shell/save/SaveStore.h"
#include "tests/scenario/ShippedTuning.h"
#include "tests/workers/WorkersScene.h"
#include <cmath>
#include <gtest/gtest.h>

using namespace Corvanth;
using testing_support::WorkersScene;

namespace {

struct Employers : WorkersScene, ::testing::Test {
    // Needs a started session. The single step gives the newly shown shop a frame to run before a
    // test reads its cards.
    void OpenShop() {
        workPlace().objShop->SetActive(true);
        Frames(1);
    }
    // A missing label reads as "?", so the comparison fails with a message instead of
    // dereferencing null.
    std::string Shown(const platform::Ref<platform::Text>& t) { return t ? t->text : "?"; }
    int UnlockReports() {
        return engine().console.Count(platform::LogLevel::Info, "unlockEmployer\n");
    }
    // Ada as shipped: her price and curves.
    static const scenes::EmployerTuning& Ada() {
        // The first employer of the first place, matching card(0) and worker(0) in the tests
        // below.
        return testing_support::ShippedTuning().workers.places.at(0).employers.at(0);
    }
    // Flushes the store before reading, so the file is compared after the pending save. A file
    // that does not parse gives an empty record, in which no one is hired.
    SaveData OnDisk() {
        Corv::Hide::Store()->Flush();
        std::vector<uint8_t> bytes;
        save::RealFileSystem()->Read(data.path / "save.data", bytes, save::kMaxFileBytes);
        return save::Parse(bytes).record.value_or(SaveData{});
    }
};

TEST_F(Employers, AHireNeedsThePriceInFullAndIsSavedAndReportedOnce) {
    const struct {
        int money;
        bool hired;
    } cases[] = {{Ada().price, true}, {Ada().price - 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.money);
        Start(Save(3, c.money));
        OpenShop();
        EmployerDisplay& ada = card(0);
        ASSERT_EQ(ada.costsValue, Ada().price);
        EXPECT_EQ(Shown(ada.txtLevel), "HIRE");
        EXPECT_EQ(ada.objCan->activeSelf(), c.hired) << "the affordable look";
        ada.Click();
        EXPECT_EQ(ada.Exist(), c.hired);
        EXPECT_EQ(Corv::SaveData->currency, c.hired ? 0 : Ada().price - 1);
        EXPECT_EQ(Shown(ada.txtLevel), c.hired ? "LEVEL 1" : "HIRE");
        EXPECT_EQ(worker(0).gameObject().activeInHierarchy(), c.hired) << "it starts at once";
        EXPECT_EQ(UnlockReports(), c.hired ? 1 : 0);
        const SaveData saved = OnDisk();
        EXPECT_EQ(saved.employersLevel && saved.employersLevel->Contains("Ada"), c.hired);
        EXPECT_EQ(saved.employerBuild && saved.employerBuild->Contains("Ada"), c.hired);
        if (c.hired) {
            EXPECT_EQ(
                engine().console.Count(platform::LogLevel::Info,
                                       "island = normal\nisland_stage = 3\nemployerNumber = 1"),
                1);
        }
        // The next case writes its save into the same directory, so the old session must be gone
        // before that file is replaced.
        session.reset();
    }
}

TEST_F(Employers, EachUpgradeCostsThePriceAgainAndRaisesBagAndSpeedByTheCurves) {
    // Money for exactly three clicks: the first hires at stored level 0, the other two raise it to
    // 1 and then 2. The card counts from one, so stored level 2 reads "LEVEL 3".
    Start(Save(3, 3 * Ada().price));
    OpenShop();
    EmployerDisplay& ada = card(0);
    for (int clicks = 0; clicks < 3; ++clicks)
        ada.Click();
    EXPECT_EQ(Corv::SaveData->currency, 0);
    EXPECT_EQ(*Corv::SaveData->employersLevel->Find("Ada"), 2);
    EXPECT_EQ(OnDisk().employersLevel->Find("Ada") ? *OnDisk().employersLevel->Find("Ada") : -1, 2);
    EXPECT_EQ(UnlockReports(), 1) << "upgrades are not hires";
    // The shipped curves at level 2, in whole bones and percent, rounded down.
    const int bag = int(std::floor(Ada().capacity.Evaluate(2) + 1e-3f));
    const float faster = Ada().speed.Evaluate(2);
    EXPECT_EQ(Shown(ada.txtLevel), "LEVEL 3");
    EXPECT_EQ(Shown(ada.txtCapacity), std::to_string(bag));
    EXPECT_EQ(Shown(ada.txtSpeed), std::to_string(int(std::floor(faster + 1e-3f))) + "%");
    EXPECT_EQ(worker(0).capacityInt, bag);
    EXPECT_FLOAT_EQ(worker(0).moveSpeed, 3.5f * (1 + faster / 100));
    ada.Click(); // nothing left to pay with
    EXPECT_EQ(*Corv::SaveData->employersLevel->Find("Ada"), 2);
}

// The speed a worker walks is the percentage its card shows, whatever the curve's shape: one
// that starts above 0 %, and levels past its last key.
TEST_F(Employers, AWorkersSpeedIsThePercentageOnItsCard) {
    Start(Save(3, 0, {"Ada"}));
    OpenShop();
    const struct {
        platform::Curve speed;
        int level;
        const char* shown;
        float walks;
    } cases[] = {
        {platform::Curve::Linear({{0, 10}, {10, 100}}), 0, "10%", 3.85f},
        {platform::Curve::Linear({{0, 10}, {10, 100}}), 4, "46%", 5.11f},
        {platform::Curve::Linear({{0, 0}, {2, 50}}), 7, "50%", 5.25f},
    };
    // Walking speed is 3.5 times one plus the percentage. At level 4 the first curve gives 10 + 4
    // * 9 = 46 %, so 3.5 * 1.46 = 5.11; level 7 on the short curve stays at its last key, 50 %,
    // giving 5.25.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EmployerDisplay& ada = card(0);
        ada.speedValue = c.speed;
        Corv::SaveData->employersLevel->Set("Ada", c.level);
        ada.Refresh();
        EXPECT_EQ(Shown(ada.txtSpeed), c.shown);
        EXPECT_NEAR(worker(0).moveSpeed, c.walks, 1e-4f);
    }
}

// After a restart the hired come back one per second by card index, even with the house (the
// manager's object) hidden after it started.
TEST_F(Employers, HiredWorkersComeBackStaggeredByCardIndex) {
    const struct {
        std::vector<std::string> hired;
        // Cleo hired alone still waits two seconds, because the delay follows her card's index and
        // not the number hired.
        std::vector<double> after; // game seconds after the house appears, per card; < 0: never
    } cases[] = {{{"Ada", "Bram", "Cleo"}, {0, 1, 2}}, {{"Cleo"}, {-1, -1, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hired.size());
        // Launch is used because Start would step on past the moment the house appears, which is
        // the zero of these timings.
        Launch(Save(3, 0, c.hired));
        ASSERT_TRUE(Until(
            [&] {
                return engine().activeSceneIndex() == 1 && GameManager::instance &&
                       workPlace().employerManager && manager().gameObject().activeInHierarchy();
            },
            10));
        platform::GameObject* house = &manager().gameObject();
        const double shown = engine().time.time;
        Frames(2); // the manager has started
        house->SetActive(false);
        std::vector<double> came(3, -1);
        Until(
            [&] {
                for (int i = 0; i < 3; ++i)
                    if (came[size_t(i)] < 0 && worker(i).gameObject().activeInHierarchy())
                        came[size_t(i)] = engine().time.time - shown;
                // Never done, so the whole three seconds are played and a worker who should stay
                // away has time to show up wrongly.
                return false;
            },
            3);
        for (int i = 0; i < 3; ++i) {
            if (c.after[size_t(i)] < 0)
                EXPECT_LT(came[size_t(i)], 0) << i;
            else
                EXPECT_NEAR(came[size_t(i)], c.after[size_t(i)], 3 * kFrame) << i;
        }
        session.reset();
    }
}

// The developer reset puts an empty record in place: nothing reads as hired, and the next hire
// creates the maps it writes into.
TEST_F(Employers, AnEmptyRecordAfterAResetHiresAfresh) {
    Start(Save(3, 0, {"Ada"}));
    OpenShop();
    *Corv::SaveData = SaveData{};
    Corv::SaveData->currency = Ada().price;
    EmployerDisplay& ada = card(0);
    ada.Refresh();
    EXPECT_EQ(Shown(ada.txtLevel), "HIRE");
    ada.Click();
    // Stops the test here if a map is missing, since the lines below dereference both.
    ASSERT_TRUE(Corv::SaveData->employersLevel && Corv::SaveData->employerBuild);
    EXPECT_EQ(*Corv::SaveData->employersLevel->Find("Ada"), 0);
    EXPECT_EQ(*Corv::SaveData->employerBuild->Find("Ada"), false);
    EXPECT_EQ(Shown(ada.txtLevel), "LEVEL 1");
    EXPECT_EQ(Corv::SaveData->currency, 0);
}

} // namespace
