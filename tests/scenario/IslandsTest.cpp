#include "economy/GameManager.h"
#include "museum/WorkPlace.h"
#include "player/BridgeScript.h"
#include "player/PlayerScript.h"
#include "presentation/GuideLine.h"
#include "shell/Corv.h"
#include "tests/scenario/GameFixture.h"
#include "tests/scenario/ShippedTuning.h"
#include "transfers/PayObject.h"
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using Corvanth::Corv;
using nlohmann::json;
using Status = PlayerScript::Status;

// The real game with the shipped assets, all three islands in one scene.
struct Islands : testing_support::GameFixture, ::testing::Test {
    void Restart() {
        Quit();
        Start();
    }
    json Bridge(const std::string& from) { return Entry("bridges", from, "from"); }
    // From anywhere south of the island's pit: in, then row by row over the first layer.
    void DigFirstLayer(float pitX) {
        ASSERT_TRUE(WalkTo({pitX, -7}));
        ASSERT_TRUE(Until(
            [&] {
                engine().input.SetStick({0, 1});
                return player().status == Status::Workplace;
            },
            5));
        SweepTheField(pitX, [&] { return player().currentWorkPlace->stageNumber > 0; });
        Frames(90); // bones in the air land or fly in
    }
    std::map<std::string, int> Stages() {
        std::map<std::string, int> stages;
        const json state = State();
        for (const json& wp : state["workplaces"])
            stages[wp["ID"].get<std::string>()] = wp["stage"].get<int>();
        return stages;
    }
};

// Every island is in the scene with its own workplace, museum and house, and each receiver
// keeps a key of its own: two receivers sharing one would share their saved contents.
TEST_F(Islands, EveryIslandIsBuiltAndNoReceiverKeyIsUsedTwice) {
    Start();
    const json state = State();
    const std::set<std::string> all{"normal", "dune", "ice"};
    std::set<std::string> ids, islands;
    for (const json& wp : state["workplaces"]) {
        ids.insert(wp["ID"].get<std::string>());
        islands.insert(wp["island"].get<std::string>());
    }
    EXPECT_EQ(state["workplaces"].size(), 3u);
    EXPECT_EQ(ids, all);
    EXPECT_EQ(islands, all);

    std::map<std::string, std::vector<std::string>> stands, employers;
    for (const json& s : state["stands"])
        stands[s["island"].get<std::string>()].push_back(s["name"].get<std::string>());
    EXPECT_EQ(stands["normal"], (std::vector<std::string>{"Fish", "Dino1", "Dino2", "Dino3",
                                                          "Dino4", "Dino5", "Dino6"}));
    EXPECT_EQ(stands["dune"],
              (std::vector<std::string>{"Dino7", "Dino8", "Dino9", "Dino10", "Dino11"}));
    EXPECT_EQ(stands["ice"], (std::vector<std::string>{"Dino12", "Dino13", "Dino14", "Dino15"}));
    for (const json& e : state["employers"])
        employers[e["island"].get<std::string>()].push_back(e["name"].get<std::string>());
    for (const std::string& island : all)
        EXPECT_EQ(employers[island].size(), 3u) << island;

    std::set<std::string> keys;
    int customers = 0;
    for (const json& r : state["receivers"]) {
        const std::string key = r["id"].get<std::string>();
        EXPECT_EQ(key.size(), 16u) << key;
        EXPECT_TRUE(keys.insert(key).second) << "the key " << key << " is used twice";
        customers += r["kind"] == "customer";
    }
    EXPECT_EQ(customers, 6) << "a customer and a black market on each island";
}

// Water is drawn a little below the ground: one lying over an island's ground would hide its
// pit, bricks and player from the stage the pit sinks below it.
TEST_F(Islands, NoWaterLiesOverAnyIslandsLand) {
    Start();
    struct Rect {
        glm::vec2 min, max;
    };
    const auto rectOf = [](const platform::GameObject& mesh) {
        const glm::vec3 at = mesh.transform.position(), half = mesh.transform.lossyScale() / 2.0f;
        return Rect{{at.x - half.x, at.z - half.z}, {at.x + half.x, at.z + half.z}};
    };
    std::vector<Rect> lands, waters;
    for (platform::GameObject* island : engine().RootObjects()) {
        if (island->name.rfind("Island ", 0) != 0) continue;
        Rect land{glm::vec2(1e9f), glm::vec2(-1e9f)};
        for (platform::GameObject* part : island->children()) {
            if (part->name != "Shore" && part->name != "Water") continue;
            for (platform::GameObject* slab : part->children()) {
                const Rect r = rectOf(*slab->children().front());
                if (part->name == "Water") {
                    waters.push_back(r);
                } else {
                    land.min = glm::min(land.min, r.min);
                    land.max = glm::max(land.max, r.max);
                }
            }
            if (part->name == "Shore") lands.push_back(land);
        }
    }
    ASSERT_EQ(lands.size(), 3u);
    ASSERT_GE(waters.size(), 12u);
    constexpr float kTouch = 0.01f;
    for (const Rect& w : waters)
        for (const Rect& l : lands) {
            const glm::vec2 overlap = glm::min(w.max, l.max) - glm::max(w.min, l.min);
            EXPECT_FALSE(overlap.x > kTouch && overlap.y > kTouch)
                << "water x " << w.min.x << ".." << w.max.x << " z " << w.min.y << ".." << w.max.y
                << " over land x " << l.min.x << ".." << l.max.x;
        }
}

// The money and needs grow from island to island: the customers' prices and bones.
TEST_F(Islands, DuneAndIcePayAndNeedThreeAndNineTimesTheFirstIsland) {
    Start();
    const json receivers = State()["receivers"];
    std::vector<json> customers;
    for (const json& r : receivers)
        if (r["kind"] == "customer" && r["name"] == "customer") customers.push_back(r["need"]);
    ASSERT_EQ(customers.size(), 3u);
    EXPECT_EQ(customers[0], (json{{"Bones", 5}}));
    EXPECT_EQ(customers[1], (json{{"Bones2", 15}})) << "each island buys its own bones";
    EXPECT_EQ(customers[2], (json{{"Bones3", 45}}));
}

// Set down on the dune island, the player digs its pit: its bones are the second kind, its
// stage moves and the first island's does not.
TEST_F(Islands, DiggingDunesFirstLayerGivesItsBones) {
    Start();
    player().transform().SetPosition({60, 0.1f, -7});
    Frames(2);
    ASSERT_TRUE(player().currentWorkPlace);
    EXPECT_EQ(player().currentWorkPlace->ID, "dune");
    DigFirstLayer(60);
    EXPECT_EQ(Stages(), (std::map<std::string, int>{{"normal", 0}, {"dune", 1}, {"ice", 0}}));
    EXPECT_GT(Corv::SaveData->bones2, 0);
    EXPECT_EQ(Corv::SaveData->bones1, 0);
    EXPECT_EQ(Corv::SaveData->bones3, 0);
}

// Each island's stage is its own entry of the save, and each house's hired worker goes to work
// on its own island; a restart brings both back.
TEST_F(Islands, ARestartRestoresEachIslandsStageAndWorkers) {
    Corvanth::SaveData save;
    save.privacyPolicyAccepted = true;
    save.levelStarts = 1;
    save.stage.emplace();
    save.stage->Set("normal", 3);
    save.stage->Set("dune", 4);
    save.stage->Set("ice", 5);
    save.employersLevel.emplace();
    save.employerBuild.emplace();
    for (const char* name : {"Ada", "Dara", "Gus"}) {
        save.employersLevel->Set(name, 0);
        save.employerBuild->Set(name, true);
    }
    WriteSave(save);
    const std::map<std::string, int> stages{{"normal", 3}, {"dune", 4}, {"ice", 5}};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        if (run == 0)
            Start();
        else
            Restart();
        EXPECT_EQ(Stages(), stages);
        std::map<std::string, std::string> workers;
        const json state = State();
        for (const json& w : state["workers"])
            workers[w["island"].get<std::string>()] = w["name"].get<std::string>();
        EXPECT_EQ(workers, (std::map<std::string, std::string>{
                               {"normal", "Ada"}, {"dune", "Dara"}, {"ice", "Gus"}}));
    }
}

// The water's line keeps the player on land everywhere but across a bought bridge: a locked or
// unpaid one holds him at the shore's gap, rails hold him on the deck, and the way back is open.
TEST_F(Islands, OnlyABoughtBridgeLeadsOverTheWater) {
    const struct Near {
        const char* island;
        float x; // the island's centre
        const char* receiver;
        int price;
    } normal{"normal", 0, "HwB16MTUqc9JJOZc",
             testing_support::ShippedTuning().islands.at(0).bridge.price},
        dune{"dune", 60, "YYqwe7PQaqxpKfGb",
             testing_support::ShippedTuning().islands.at(1).bridge.price};
    // Places are from the near island's centre.
    const struct {
        const char* what;
        Near near;
        int stage;
        bool bought;
        glm::vec2 from, to;
        bool arrives;
    } cases[] = {
        {"locked", normal, 0, false, {18, -10}, {45, -10}, false},
        {"unlocked, unpaid", normal, 6, false, {18, -10}, {45, -10}, false},
        {"bought", normal, 6, true, {18, -10}, {45, -10}, true},
        {"bought, back from dune", normal, 6, true, {45, -10}, {18, -10}, true},
        {"bought, beside the bridge", normal, 6, true, {18, 5}, {45, 5}, false},
        {"bought, off the deck's side", normal, 6, true, {30, -10}, {30, -4}, false},
        {"dune's, unpaid", dune, 6, false, {18, -10}, {45, -10}, false},
        {"dune's, bought, on to ice", dune, 6, true, {18, -10}, {45, -10}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Corvanth::SaveData save;
        save.privacyPolicyAccepted = true;
        save.levelStarts = 1;
        save.stage.emplace().Set(c.near.island, c.stage);
        if (c.bought)
            save.payHave.emplace()[c.near.receiver].emplace().Set(PayType::Money, c.near.price);
        if (session) Quit(); // it saves its own record
        WriteSave(save);
        Start();
        ASSERT_EQ(Bridge(c.near.island)["bought"], c.bought);
        const float x0 = c.near.x;
        player().transform().SetPosition({x0 + c.from.x, 0.1f, c.from.y});
        Frames(2);
        EXPECT_EQ(WalkTo({x0 + c.to.x, c.to.y}), c.arrives);
        const float x = pos().x - x0;
        if (!c.arrives) {
            const bool onDeck = std::abs(x - 30) < 6.9f; // between the shores' gaps
            EXPECT_TRUE(onDeck ? std::abs(pos().z + 10) < 1.5f : x < 23) << x << ", " << pos().z;
        }
        EXPECT_GT(pos().y, -0.5f) << "never in the water";
    }
}

// A full bag in the first island's pit shows the guide line: from the player in the pit by the
// ladder and the museum's door to the first stand; out of the pit it starts at the door, and
// the finished stand takes it away.
TEST_F(Islands, AFullBagInTheFirstPitShowsTheWayToTheFirstStand) {
    Start();
    const auto guide = [&] { return State()["guide"]; };
    EXPECT_FALSE(guide()["shown"]);
    DigFirstLayer(0);
    const auto shown = [&] { return guide()["shown"].get<bool>(); };
    ASSERT_NO_FATAL_FAILURE(SweepTheField(0, shown));
    ASSERT_TRUE(shown()) << "bones meet the full bag";
    Frames(1);
    EXPECT_EQ(player().status, Status::Workplace);
    EXPECT_EQ(guide()["points"], 5) << "player, ladder foot, ladder top, door, first stand";
    const auto* line = GameManager::instance->spline->GetComponent<SplineManager>();
    const std::vector<glm::vec3> way = line->DirectionList();
    ASSERT_EQ(way.size(), 5u);
    EXPECT_LT(way[1].y, -0.5f) << "the ladder's foot, down in the pit";
    EXPECT_NEAR(way[2].y, 0, 1.5f) << "the ladder's top, on the rim";
    EXPECT_NEAR(way[1].x, way[2].x, 0.01f);
    EXPECT_GT(way[3].z, way[2].z) << "north to the museum's door";
    EXPECT_GT(way[3].z, 7) << "inside it";
    EXPECT_GT(way[4].z, way[3].z) << "and in to the first stand";

    // Out by the ladder, then to the stand, which takes the bag's bones.
    ASSERT_TRUE(WalkTo({way[1].x, way[1].z - 0.6f}));
    const auto climbing = [&] {
        engine().input.SetStick({0, 1});
        return bool(player().inLadder);
    };
    ASSERT_TRUE(Until(climbing, 3));
    ASSERT_TRUE(Until([&] { return !climbing(); }, 5));
    engine().input.SetStick({0, 0});
    ASSERT_EQ(player().status, Status::Ground);
    Frames(1);
    EXPECT_EQ(guide()["points"], 3) << "player, door, first stand";
    ASSERT_TRUE(WalkTo({way[3].x, way[3].z}));
    // Fish needs more than the first bagful: the developer key brings the rest.
    for (int have = 0; have < testing_support::ShippedStand(testing_support::kFishId).bones;
         have += 20) {
        engine().input.TapKey("b");
        Frames(1);
    }
    ASSERT_TRUE(WalkTo({way[4].x, way[4].z}));
    EXPECT_TRUE(Until([&] { return !shown(); }, 10)) << "the finished stand ends the tutorial";
}

// In the customer tutorial the line leads to the customer's zone, from inside the museum by way
// of its door.
TEST_F(Islands, TheCustomerTutorialLeadsToTheCustomer) {
    Start();
    GameManager& gm = *GameManager::instance;
    gm.spline->SetActive(true);
    gm.objCustomorTut->SetActive(true);
    const auto* line = gm.spline->GetComponent<SplineManager>();
    const json state = State();
    glm::vec3 zone{0.0f};
    for (const json& r : state["receivers"])
        if (r["kind"] == "customer" && r["name"] == "customer") {
            zone = {r["position"][0], r["position"][1], r["position"][2]};
            break;
        }
    Frames(1);
    ASSERT_EQ(player().status, Status::Ground);
    EXPECT_EQ(line->DirectionList(), (std::vector<glm::vec3>{pos(), zone}));

    ASSERT_TRUE(WalkTo({0, 9}, 10, [&] { return player().status == Status::Museum; }));
    Frames(1);
    const std::vector<glm::vec3> way = line->DirectionList();
    ASSERT_EQ(way.size(), 3u);
    EXPECT_LT(way[1].z, 7) << "out of the door first";
    EXPECT_EQ(way[2], zone);
}

// From a save at stage 6 with 5,000 money the bridge to dune stands open to buy: walking up to its
// gate puts the player in its zone, which pays exactly its price in ticks of 1 that grow by one at
// a time once the pay curve has run out, and reports dune once; then the player walks over and digs
// on dune, and a restart finds the bridge bought in silence.
TEST_F(Islands, TheFirstBridgeIsBoughtWalkedOverAndStaysBought) {
    Corvanth::SaveData save;
    save.privacyPolicyAccepted = true;
    save.levelStarts = 1;
    save.currency = 5000;
    save.stage.emplace().Set("normal", 6);
    WriteSave(save);
    Start();
    json bridge = Bridge("normal");
    ASSERT_TRUE(bridge.is_object());
    EXPECT_EQ(bridge["to"], "dune");
    EXPECT_TRUE(bridge["unlocked"]) << "silently at load";
    EXPECT_FALSE(bridge["bought"]);
    EXPECT_FALSE(Bridge("dune")["unlocked"]) << "dune is at stage 0";

    struct Tick {
        double t; // since the first
        int amount;
    };
    std::vector<Tick> ticks;
    int money = Corv::SaveData->currency;
    const auto record = [&] {
        if (Corv::SaveData->currency < money) {
            const double t = engine().time.time;
            ticks.push_back(
                {ticks.empty() ? 0 : t - ticks.front().t, money - Corv::SaveData->currency});
            if (ticks.size() == 1) ticks.front().t = t;
        }
        money = Corv::SaveData->currency;
        return Bridge("normal")["bought"].get<bool>();
    };
    // Straight at the bridge, as a player would: the gate stops the player inside the zone.
    ASSERT_TRUE(WalkTo({26, -10}, 30, record));
    ticks.front().t = 0;
    Frames(60);
    EXPECT_EQ(Corv::SaveData->currency, 3500);
    ASSERT_GT(ticks.size(), 2u);
    int paid = 0, largest = 0;
    for (size_t i = 0; i < ticks.size(); ++i) {
        SCOPED_TRACE(i);
        paid += ticks[i].amount;
        if (ticks[i].t < 2.9) {
            EXPECT_EQ(ticks[i].amount, 1) << "ones while the pay curve runs";
        }
        if (i + 1 < ticks.size()) { // the last tick takes only what is left
            EXPECT_GE(ticks[i].amount, largest);
            EXPECT_LE(ticks[i].amount, largest + 1) << "the amount grows one at a time";
        }
        largest = std::max(largest, ticks[i].amount);
    }
    EXPECT_EQ(paid, 1500);
    EXPECT_GT(largest, 10);
    EXPECT_EQ(EventsWith("\"unlock_island\":\"dune\""), 1);
    EXPECT_EQ(EventsWith("unlockIsland"), 1);
    const BridgeScript& built = *player().currentWorkPlace->bridge;
    EXPECT_FALSE(built.payObject->gameObject().activeInHierarchy())
        << "a bought bridge has no zone left showing 0";

    ASSERT_TRUE(WalkTo({45, -10})) << "over the bridge";
    ASSERT_TRUE(WalkTo({55, -10}));
    ASSERT_TRUE(player().currentWorkPlace);
    EXPECT_EQ(player().currentWorkPlace->ID, "dune");
    DigFirstLayer(60);
    EXPECT_EQ(Stages()["dune"], 1);
    EXPECT_GT(Corv::SaveData->bones2, 0);

    Restart();
    EXPECT_TRUE(Bridge("normal")["bought"]);
    EXPECT_EQ(Corv::SaveData->currency, 3500);
    EXPECT_EQ(EventsWith("unlockIsland"), 1) << "no new event after the restart";
}

} // namespace
