#include "player/PlayerScript.h"
#include "shell/Corv.h"
#include "tests/scenario/GameFixture.h"
#include "tests/scenario/ShippedTuning.h"
#include <gtest/gtest.h>
#include <optional>

namespace {

using Corvanth::Corv;
using nlohmann::json;

// The real game from a save in which the first museum level is complete (Fish and Dino1 full,
// the pit at the stage that opened Dino1) and the bag holds seven bones, played with the stick.
struct CustomerScenario : testing_support::GameFixture, ::testing::Test {
    void SetUp() override {
        Corvanth::SaveData save;
        save.privacyPolicyAccepted = true;
        save.levelStarts = 1;
        save.totalDig = 30;
        save.level = 1;
        save.bones1 = 7;
        using namespace testing_support;
        save.stage.emplace().Set("normal", ShippedStand(kDino1Id).stage);
        save.payHave.emplace();
        (*save.payHave)[kFishId].emplace().Set(PayType::Bones, ShippedStand(kFishId).bones);
        (*save.payHave)[kDino1Id].emplace().Set(PayType::Bones, ShippedStand(kDino1Id).bones);
        WriteSave(save);
    }
    platform::LocalAdNetwork::Mode ads = platform::LocalAdNetwork::Mode::Ready;
    void Start() {
        scenes::SessionOptions options;
        options.ads = ads;
        GameFixture::Start(60, options);
    }
    void Restart() {
        Quit();
        Start();
    }
    // Money less the visitors' tickets paid in this run: what the sales brought.
    int Sales() {
        const json s = State();
        return s["money"].get<int>() -
               testing_support::ShippedTuning().visitors.costs * s["tickets"]["paid"].get<int>();
    }
};

TEST_F(CustomerScenario, BonesSoldToTheCustomerPayAndARestartKeepsItAllSilently) {
    Start();
    EXPECT_EQ(State()["museum"]["level"], 1);
    const json customer = Entry("customers", "customer");
    ASSERT_TRUE(customer.is_object());
    EXPECT_TRUE(customer["open"]) << "restored with the museum's first level";
    EXPECT_FALSE(Entry("customers", "blackMarket")["open"]) << "shown, but closed";
    EXPECT_TRUE(shotsSeen.empty());

    const json zone = Entry("receivers", "customer");
    ASSERT_EQ(zone["kind"], "customer");
    const glm::vec2 at{zone["position"][0].get<float>(), zone["position"][2].get<float>()};
    // Round the pit's south-east corner, then up to the zone.
    ASSERT_TRUE(WalkTo({at.x, -5}, 10));
    ASSERT_TRUE(WalkTo(at, 10));
    ASSERT_TRUE(Until([&] { return Sales() == 20; }, 10)) << "five bones at four";
    // The last two follow once the receiver takes bones again, and wait for the next sale.
    ASSERT_TRUE(Until([&] { return Entry("receivers", "customer")["have"]["Bones"] == 2; }, 5));
    Frames(120);
    EXPECT_EQ(Sales(), 20);
    EXPECT_EQ(State()["bones"]["bone1"], 0);
    EXPECT_EQ(Entry("receivers", "customer")["have"]["Bones"], 2);

    const int progress[] = {Events("dinoFinish"), Events("stage"), Events("levelup")};
    const int money = State()["money"];
    Restart();
    EXPECT_EQ(State()["museum"]["level"], 1);
    EXPECT_TRUE(Entry("customers", "customer")["open"]);
    EXPECT_EQ(Entry("receivers", "customer")["have"]["Bones"], 2) << "the part sale is kept";
    EXPECT_EQ(Sales(), money);
    EXPECT_TRUE(shotsSeen.empty()) << "no camera shot";
    const int after[] = {Events("dinoFinish"), Events("stage"), Events("levelup")};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(after[i], progress[i]) << "no event " << i;
}

// The black market on the real scene: walking into its zone asks for the advertisement, and only
// a watched one opens it; open, it buys the bag at its price until it closes 10 s later.
TEST_F(CustomerScenario, TheBlackMarketOpensOnlyForAWatchedAdvertisement) {
    using Mode = platform::LocalAdNetwork::Mode;
    using Outcome = platform::LocalAdNetwork::Outcome;
    const struct {
        const char* name;
        Mode mode;
        std::optional<Outcome> outcome;
        bool opens;
    } cases[] = {{"watched", Mode::Ready, std::nullopt, true},
                 {"skipped", Mode::Ready, Outcome::Skip, false},
                 {"unavailable", Mode::Unavailable, std::nullopt, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp(); // a fresh save for each case
        ads = c.mode;
        Start();
        auto* network = dynamic_cast<platform::LocalAdNetwork*>(engine().sdk.ads.get());
        ASSERT_NE(network, nullptr);
        if (c.outcome) network->Choose(*c.outcome);
        const json zone = Entry("receivers", "blackMarket");
        ASSERT_TRUE(zone.is_object());
        const glm::vec2 at{zone["position"][0].get<float>(), zone["position"][2].get<float>()};
        ASSERT_TRUE(WalkTo({at.x, -5}, 10)); // round the pit's south-west corner
        ASSERT_TRUE(WalkTo(at, 10));
        const bool opened = Until([&] { return Entry("customers", "blackMarket")["open"]; }, 4);
        EXPECT_EQ(opened, c.opens);
        if (c.opens) {
            ASSERT_TRUE(Until([&] { return Sales() == 40; }, 6)) << "five bones at eight";
            ASSERT_TRUE(Until([&] { return !Entry("customers", "blackMarket")["open"]; }, 10));
            const int sold = Sales();
            Frames(180); // still standing in the zone, now closed
            EXPECT_EQ(Sales(), sold);
        } else {
            Frames(180);
            EXPECT_EQ(Sales(), 0);
            EXPECT_EQ(State()["bones"]["bone1"], 7) << "nothing sold";
        }
        Quit();
    }
}

} // namespace
