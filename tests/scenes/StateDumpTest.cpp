/*
 * Checks three contracts that other code leans on: the layout of the state dump, the table that
 * ties a bone kind's id to its name, island, pay type and particle, and the clearing of static run
 * state. The dump test steps a real session without a script until the game scene is up, compares
 * field names and a fresh game's values, then loads scene 0 in the same session and dumps again.
 * The other two tests need no session: one walks the table, the other dirties statics by hand and
 * resets them.
 */
#include "digging/BoneID.h"
#include "digging/BoneScript.h"
#include "economy/GameManager.h"
#include "monetisation/EventScript.h"
#include "scenes/Scenes.h"
#include "scenes/Session.h"
#include "shell/Corv.h"
#include "shell/LoadScript.h"
#include "tests/scenario/ShippedTuning.h"
#include "tests/shell/ShellFixture.h"
#include <gtest/gtest.h>

namespace {

using testing_support::TempDir;

// Returns the object's field names in sorted order, because an ordered_json keeps insertion order
// and the checks should not depend on it. Expected lists must be written in the same byte order,
// where capitals come first: "ID" stands before "bonesHidden".
std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Outside scripts read these fields: they are only ever added to, never renamed or reshaped.
TEST(StateDump, KeepsTheFieldsOutsideChecksReadAndDropsTheSceneSectionsWithTheScene) {
    // Declared before the session, so it is destroyed after it and outlives everything that uses
    // its path.
    TempDir data;
    scenes::SessionOptions options;
    options.dataDir = data.path.string();
    options.assetsDir = BONEPIT_TEST_ASSETS;
    scenes::Session session(options);
    // At most 120 steps of 1/60 s, two seconds of game time, for scene 1 to become active. The
    // loop itself reports nothing if that never happens; the field checks below do.
    for (int i = 0; i < 120 && session.engine().activeSceneIndex() != 1; ++i)
        session.Step(1.0 / 60);
    session.Step(1.0 / 60);
    const auto state = scenes::DumpState(session.engine());
    // The comparison is exact, so a new top-level field fails here too until it is added to this
    // list at its sorted place.
    EXPECT_EQ(Keys(state), (std::vector<std::string>{
                               "ads",    "bones",     "bonesInFlight", "boosts",        "bridges",
                               "camera", "console",   "customers",     "employers",     "feedback",
                               "frames", "guide",     "isGame",        "itemsInFlight", "money",
                               "museum", "particles", "player",        "privacy",       "receivers",
                               "scene",  "settings",  "stands",        "tickets",       "time",
                               "ui",     "visitors",  "workers",       "workplaces"}));
    EXPECT_EQ(state["guide"], (nlohmann::ordered_json{{"shown", false}, {"points", 0}}))
        << "no tutorial in its first frame";
    EXPECT_EQ(Keys(state["ads"]),
              (std::vector<std::string>{"adText", "banner", "placement", "showing"}));
    // Sizes are asserted, not just expected, before an element is read: indexing a const json
    // array past its end is undefined, so the test has to stop first.
    ASSERT_EQ(state["boosts"].size(), 3u);
    EXPECT_EQ(Keys(state["boosts"][0]),
              (std::vector<std::string>{"button", "kind", "offered", "remaining", "running"}));
    EXPECT_TRUE(state["boosts"][0]["button"].is_null()) << "no boost offered at the start";
    ASSERT_EQ(state["employers"].size(), 9u) << "the three cards of each island's house";
    EXPECT_EQ(Keys(state["employers"][0]),
              (std::vector<std::string>{"buildDino", "button", "hired", "island", "level", "name",
                                        "offered", "price"}));
    EXPECT_TRUE(state["employers"][0]["button"].is_null()) << "the shop is closed";
    EXPECT_EQ(state["workers"], nlohmann::json::array()) << "nobody hired in a fresh game";
    EXPECT_EQ(Keys(state["ui"]),
              (std::vector<std::string>{"close", "level", "money", "panels", "settings"}));
    EXPECT_EQ(Keys(state["player"]),
              (std::vector<std::string>{"capacity", "island", "level", "position", "status",
                                        "stopMovement", "totalDig"}));
    EXPECT_EQ(state["player"]["island"], state["workplaces"][0]["ID"]) << "he starts on the first";
    // The sum is 16 stands, 3 islands times 2 buyers, and 2 bridges: 16 + 6 + 2 = 24. The 16 and
    // the 6 come back below as the sizes of "stands" and "customers".
    ASSERT_EQ(state["receivers"].size(), 24u)
        << "the 7 + 5 + 4 stands of the three museums, each island's customer and black market, "
           "two bridges";
    EXPECT_EQ(Keys(state["receivers"][0]),
              (std::vector<std::string>{"canSpend", "have", "id", "kind", "name", "need",
                                        "position", "sending"}));
    // The first receiver is Fish, and bones are all it asks for. The amount is looked up in the
    // shipped tuning by save key, so rebalancing Fish does not break this check.
    EXPECT_EQ(
        state["receivers"][0]["need"],
        (nlohmann::json{{"Bones", testing_support::ShippedStand(testing_support::kFishId).bones}}));
    ASSERT_EQ(state["stands"].size(), 16u);
    EXPECT_EQ(Keys(state["stands"][0]),
              (std::vector<std::string>{"finished", "island", "level", "name", "pieces",
                                        "piecesShown", "unlocked"}));
    ASSERT_EQ(state["customers"].size(), 6u);
    EXPECT_EQ(state["customers"][0]["name"], "customer");
    EXPECT_EQ(state["customers"][1]["name"], "blackMarket");
    EXPECT_EQ(Keys(state["customers"][1]),
              (std::vector<std::string>{"fill", "name", "open", "position"}));
    EXPECT_FALSE(state["customers"][0]["open"]) << "until the museum's first level";
    EXPECT_EQ(Keys(state["museum"]), (std::vector<std::string>{"island", "level", "upgradeText"}));
    EXPECT_EQ(state["museum"]["island"], "normal") << "the first island's museum";
    EXPECT_EQ(Keys(state["camera"]), (std::vector<std::string>{"live", "queue"}));
    EXPECT_TRUE(state["feedback"].is_null());
    EXPECT_EQ(state["itemsInFlight"], 0);
    EXPECT_EQ(state["player"]["position"].size(), 3u);
    EXPECT_EQ(Keys(state["bones"]), (std::vector<std::string>{"bone1", "bone2", "bone3"}));
    ASSERT_EQ(state["workplaces"].size(), 3u);
    EXPECT_EQ(Keys(state["workplaces"][0]),
              (std::vector<std::string>{"ID", "bonesHidden", "bricksLeft", "elevator", "house",
                                        "island", "ladder", "position", "stage"}));
    EXPECT_EQ(state["workplaces"][0]["island"], "normal");
    // Compares the first coordinate, x, which grows towards the east.
    EXPECT_GT(state["workplaces"][1]["position"][0], state["workplaces"][0]["position"][0])
        << "dune lies east of normal";
    EXPECT_EQ(Keys(state["workplaces"][0]["ladder"]), (std::vector<std::string>{"bottom", "top"}));
    EXPECT_EQ(state["workplaces"][0]["ladder"]["top"].size(), 3u);
    EXPECT_TRUE(state["workplaces"][0]["house"].is_null()) << "the house appears at stage 3";
    EXPECT_TRUE(state["workplaces"][0]["elevator"].is_null()) << "it appears at its stage";
    EXPECT_EQ(Keys(state["console"][0]), (std::vector<std::string>{"level", "t", "text"}));
    ASSERT_FALSE(state["visitors"].empty());
    EXPECT_EQ(Keys(state["visitors"][0]),
              (std::vector<std::string>{"inside", "position", "state"}));
    EXPECT_EQ(state["visitors"][0]["state"], "inactive") << "no stand is finished yet";
    EXPECT_EQ(state["tickets"], (nlohmann::json{{"inside", 0}, {"paid", 0}}));

    // Back in the bootstrap scene the game scene's sections are gone, the run's stay.
    session.engine().LoadScene(0);
    // The switch back gets a single step, after which the dump must already report scene 0.
    session.Step(1.0 / 60);
    const auto boot = scenes::DumpState(session.engine());
    // Tests for the key itself: a section left behind with a null value would still count as
    // present and fail.
    EXPECT_FALSE(boot.contains("player"));
    EXPECT_FALSE(boot.contains("workplaces"));
    for (const char* field : {"receivers", "stands", "museum", "customers", "camera", "feedback",
                              "ui", "visitors", "tickets", "employers", "workers", "bridges"})
        EXPECT_FALSE(boot.contains(field)) << field;
    EXPECT_EQ(boot["scene"], 0);
    EXPECT_TRUE(boot.contains("money"));
}

TEST(BoneKinds, EveryKindMapsOneToOneAndRoundTripsItsName) {
    std::set<std::string_view> names, islands;
    std::set<PayType> payTypes;
    std::set<ParticleType> particles;
    for (const BoneKind& kind : kBoneKinds) {
        // Compares addresses, so KindOf has to return the table's own entry, not an equal one. Two
        // entries sharing an id would fail here, since one id cannot lead to both.
        EXPECT_EQ(&KindOf(kind.id), &kind);
        EXPECT_EQ(BoneIDFromName(kind.name), kind.id);
        EXPECT_EQ(BoneIDName(kind.id), kind.name);
        names.insert(kind.name);
        islands.insert(kind.island);
        payTypes.insert(kind.payType);
        particles.insert(kind.breakParticle);
    }
    // Sets drop duplicates, so a size of 3 means three different values; two kinds sharing a pay
    // type would leave 2. As the loop has shown that no name serves two ids, this also fixes the
    // table at three entries.
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(islands, (std::set<std::string_view>{"normal", "dune", "ice"}));
    EXPECT_EQ(payTypes.size(), 3u);
    EXPECT_FALSE(payTypes.count(PayType::Money));
    EXPECT_EQ(particles.size(), 3u);
    EXPECT_FALSE(BoneIDFromName("bone4"));
    // An id outside the table gets two different answers: an empty name here, but bone3's entry
    // from KindOf below. Only the name tells a caller that the id is unknown.
    EXPECT_EQ(BoneIDName(BoneID(7)), "");
    EXPECT_EQ(&KindOf(BoneID(7)), &KindOf(BoneID::bone3)); // as the bag reads unknown kinds
}

// Statics that hold a run's state clear themselves at a new run, with no list kept anywhere.
TEST(RunReset, ANewRunStartsFromCleanStatics) {
    // Every static is first given a value different from the one expected after the reset, so one
    // that the reset skips is caught. A further static is covered only if it is both dirtied here
    // and checked below.
    GameManager::canPlayHaptic = true;
    EventScript::debug = false;
    EventScript::result = "left over";
    Corvanth::LoadScript::_loadOperation = 3;
    Corvanth::LoadScript::loadProgress = 0.5f;
    // A default-made element is enough, as only the container's emptiness is checked.
    BoneScript::moveBones.emplace_back();
    // This one call has to reach statics owned by four other classes.
    Corvanth::Corv::Hide::ResetRun();
    EXPECT_FALSE(GameManager::canPlayHaptic);
    // The clean value of this flag is true, so a reset that merely zeroed everything would fail
    // here.
    EXPECT_TRUE(EventScript::debug);
    EXPECT_EQ(EventScript::result, "");
    EXPECT_EQ(Corvanth::LoadScript::_loadOperation, 0);
    EXPECT_EQ(Corvanth::LoadScript::loadProgress, 0);
    EXPECT_TRUE(BoneScript::moveBones.empty());
}

} // namespace
