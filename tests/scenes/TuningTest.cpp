/*
 * Checks how the game's tuning is read from JSON. The shipped asset must parse without a single
 * console entry and agree with a default-constructed Tuning on the fields compared. A table of
 * faulty documents then goes through Tuning::Parse, each with the message it must log and a check
 * of what the result holds. Last, Tuning::Load is pointed at a folder that does not exist and must
 * hand back values a game can run on. The console passed to each call is the only place where
 * problems are reported.
 */
#include "scenes/Tuning.h"
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using scenes::Tuning;

// A file that cannot be opened gives an empty string here, not an error. The trouble then shows in
// the first test, because defaults hold one island where three are expected.
std::string Shipped() {
    std::ifstream in(std::string(BONEPIT_TEST_ASSETS) + "/Tuning.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Tuning, ShippedDataReadsCleanAndMatchesTheDefaults) {
    platform::Console console;
    const Tuning shipped = Tuning::Parse(Shipped(), console);
    // GoogleTest evaluates the streamed text only when the expectation fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(console.Entries().empty()) << console.Entries().front().text;
    // ASSERT rather than EXPECT, since the lines below index into the list and must not run if it
    // is short.
    ASSERT_EQ(shipped.islands.size(), 3u);
    // The defaults are the first island as shipped, so a missing asset still plays.
    const Tuning defaults;
    const auto& a = shipped.islands[0];
    const auto& b = defaults.islands[0];
    EXPECT_EQ(a.id, b.id);
    // Compares the bricks of a layer, not its shape: 4 rows of 6 would equal 6 rows of 4.
    EXPECT_EQ(a.pit.brickRows * a.pit.brickColumns, b.pit.brickRows * b.pit.brickColumns);
    EXPECT_EQ(a.pit.boneCount, b.pit.boneCount);
    EXPECT_EQ(a.elevator.needStage, b.elevator.needStage);
    // The tolerance is one step of an 8-bit channel, so a colour written as bytes and one written
    // as decimals still agree.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a.groundColor[i], b.groundColor[i], 1.0 / 255) << i;
    EXPECT_EQ(shipped.player.walkSpeed, defaults.player.walkSpeed);
    EXPECT_EQ(shipped.cameras.work.offset, defaults.cameras.work.offset);
    // Save keys above all: a missing asset must not orphan what the customers hold.
    ASSERT_EQ(shipped.customers.size(), 3u);
    EXPECT_EQ(shipped.customers[0].customer.id, defaults.customers[0].customer.id);
    EXPECT_EQ(shipped.customers[0].blackMarket.id, defaults.customers[0].blackMarket.id);
    EXPECT_EQ(shipped.customers[0].customer.giveMoney, defaults.customers[0].customer.giveMoney);
    EXPECT_EQ(shipped.visitors.count, defaults.visitors.count);
    EXPECT_EQ(shipped.visitors.waits, defaults.visitors.waits);
    EXPECT_EQ(shipped.visitors.standPoints, defaults.visitors.standPoints);
    EXPECT_EQ(shipped.visitors.exits, defaults.visitors.exits);
    EXPECT_EQ(shipped.visitors.looks.size(), defaults.visitors.looks.size());
    // The sizes must match first, because the loop below indexes both palettes with the default's
    // length.
    ASSERT_EQ(shipped.particles.confetti.palette.size(),
              defaults.particles.confetti.palette.size());
    for (size_t i = 0; i < defaults.particles.confetti.palette.size(); ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(shipped.particles.confetti.palette[i][c],
                        defaults.particles.confetti.palette[i][c], 1.0 / 255);
    EXPECT_EQ(shipped.particles.brickDust.count, defaults.particles.brickDust.count);
    EXPECT_TRUE(shipped.particles.brickDust.palette.empty()) << "each island's brick colour";
    EXPECT_EQ(shipped.levels.spawn, false);
}

// Each bad input costs only its own field: that field keeps its default, every other field is
// read, and the console names the field and what was wrong.
TEST(Tuning, BadFieldsFallBackOneByOneWithAMessageNamingThem) {
    // One row of the table: the input, the level and text of the entry it must log, and a check on
    // the parsed result. The label goes into the trace, so a failure inside a shared check tells
    // which row it came from.
    struct Case {
        const char* what;
        const char* json;
        platform::LogLevel level;
        const char* message;
        std::function<void(const Tuning&)> check;
    };
    using L = platform::LogLevel;
    // The fallback is not the same in every row. A wrong number goes back to its default, but 2 x
    // 2 bricks make 4, so a boneCount of 9 is cut to 4. A second island of the same bone is
    // dropped, leaving one, and a bridge with a bad key is left out by clearing hasBridge. Text
    // that is not JSON gives the full defaults, with their single island.
    const Case cases[] = {
        {"a number as text",
         R"({"islands": [{"bone": "bone1"}, {"bone": "bone2", "pit": {"boneCount": "ten", "brickRows": 3}}]})",
         L::Error, R"(islands[1].pit.boneCount: expected a whole number >= 0, got "ten")",
         [](const Tuning& t) {
             // A failed ASSERT inside a check leaves only this lambda; the loop goes on with the
             // next row.
             ASSERT_EQ(t.islands.size(), 2u);
             // Ten is the default, while the 3 rows beside it come from the input, so one bad
             // field does not discard its neighbours.
             EXPECT_EQ(t.islands[1].pit.boneCount, 10);
             EXPECT_EQ(t.islands[1].pit.brickRows, 3);
             EXPECT_EQ(t.islands[1].id, "dune"); // the kind's island by default
         }},
        {"an unknown field", R"({"player": {"walkSped": 9, "walkSpeed": 7}})", L::Warning,
         "player.walkSped is not a known field",
         [](const Tuning& t) { EXPECT_EQ(t.player.walkSpeed, 7); }},
        {"a missing field", R"({"player": {"need": [[0, 0], [10, 1]]}})", L::Error,
         "player.walkSpeed: missing, expected a number",
         [](const Tuning& t) {
             // Only the absent walkSpeed falls back, to 6. The curve given next to it is still
             // read: its last point is [10, 1], so it evaluates to 1 at 10.
             EXPECT_EQ(t.player.walkSpeed, 6);
             EXPECT_EQ(t.player.need.Evaluate(10), 1);
         }},
        {"a colour that is not one", R"({"islands": [{"groundColor": "green"}]})", L::Error,
         "islands[0].groundColor: expected a colour",
         [](const Tuning& t) { EXPECT_NEAR(t.islands[0].groundColor.g, 0.753, 0.01); }},
        {"a curve going back", R"({"player": {"capacity": [[0, 10], [2, 12], [1, 15]]}})", L::Error,
         "player.capacity: expected a list of [x, y] points growing in x",
         [](const Tuning& t) { EXPECT_EQ(t.player.capacity.Evaluate(0), 10); }},
        {"a count below its minimum", R"({"islands": [{"elevator": {"cars": 0}}]})", L::Error,
         "islands[0].elevator.cars: expected a whole number >= 1, got 0",
         [](const Tuning& t) { EXPECT_EQ(t.islands[0].elevator.cars, 2); }},
        {"more bones than bricks",
         R"({"islands": [{"pit": {"brickRows": 2, "brickColumns": 2, "boneCount": 9}}]})", L::Error,
         "boneCount 9 is more than the 4 bricks of a layer",
         [](const Tuning& t) { EXPECT_EQ(t.islands[0].pit.boneCount, 4); }},
        {"an unknown kind of bone", R"({"islands": [{"bone": "bone7", "id": "x"}]})", L::Error,
         R"(bone: expected bone1, bone2 or bone3, got "bone7")",
         [](const Tuning& t) { EXPECT_EQ(t.islands[0].bone, BoneID::bone1); }},
        {"a bridge without its receiver's key",
         R"({"islands": [{"bridge": {"id": "short", "price": 10}}]})", L::Error,
         R"(islands[0].bridge: id: expected 16 letters and digits, got "short"; no bridge)",
         [](const Tuning& t) { EXPECT_FALSE(t.islands[0].hasBridge); }},
        {"two islands of one kind",
         R"({"islands": [{"bone": "bone1"}, {"bone": "bone1", "id": "again"}]})", L::Error,
         "a second island of bone1", [](const Tuning& t) { EXPECT_EQ(t.islands.size(), 1u); }},
        {"an island that is not an object", R"({"islands": [7, {"bone": "bone2"}]})", L::Error,
         "islands[0]: expected an object, got 7",
         [](const Tuning& t) {
             // The 7 is skipped and the list closes up, so the island at input index 1 becomes
             // islands[0]. The message still counts by input position.
             ASSERT_EQ(t.islands.size(), 1u);
             EXPECT_EQ(t.islands[0].bone, BoneID::bone2);
         }},
        {"a customer's save key that is not one",
         R"({"customers": [{"customer": {"id": "short", "giveMoney": 6}}]})", L::Error,
         R"(id: expected 16 letters and digits, got "short")",
         [](const Tuning& t) {
             ASSERT_EQ(t.customers.size(), 1u);
             // The expected key is taken from a fresh CustomersTuning instead of being written
             // out, so changing the default key needs no change here.
             EXPECT_EQ(t.customers[0].customer.id, scenes::CustomersTuning{}.customer.id);
             EXPECT_EQ(t.customers[0].customer.giveMoney, 6);
         }},
        {"not JSON at all", "{\"player\": ", L::Error, "is not a JSON object; using defaults",
         [](const Tuning& t) { EXPECT_EQ(t.islands.size(), 1u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own console; with a shared one, entries from earlier rows could be
        // counted too.
        platform::Console console;
        const Tuning t = Tuning::Parse(c.json, console);
        // Exactly one matching entry is required, but other entries are not forbidden. The lambda
        // runs only on failure and lists everything logged, which shows how the wording differs.
        EXPECT_EQ(console.Count(c.level, c.message), 1) << [&] {
            std::string all;
            for (const auto& e : console.Entries())
                all += "\n  " + e.text;
            return all;
        }();
        c.check(t);
    }
}

// Here the values are checked only for being above zero: with no bricks or no carrying capacity
// there would be nothing to play.
TEST(Tuning, AMissingAssetGivesThePlayableDefaults) {
    platform::Resources resources;
    resources.SetRoot("no-such-assets-folder");
    platform::Console console;
    const Tuning t = Tuning::Load(resources, console);
    EXPECT_EQ(console.Count(platform::LogLevel::Error, "\"Tuning\" is missing"), 1);
    // Guards the index on the next line, and fixes that the defaults hold one island where the
    // shipped data has three.
    ASSERT_EQ(t.islands.size(), 1u);
    EXPECT_GT(t.islands[0].pit.brickRows, 0);
    EXPECT_GT(t.player.capacity.Evaluate(0), 0);
}

} // namespace
