/*
 * Checks the JSON form of a save record in both directions. Text turns a record into JSON text and
 * FromText reads it back; both report an error as a test failure and carry on with an empty value.
 * On top of them the tests check that nothing is lost in a round trip, that members keep their
 * order and spelling, that floats keep their exact bits, and that each kind of bad input is
 * refused with a message naming the problem.
 */
#include "shell/save/SaveJson.h"
#include "shell/save/Nrbf.h"
#include "tests/save/SaveFixtures.h"
#include <bit>
#include <gtest/gtest.h>

namespace Corvanth {
namespace {

using namespace savetest;
using save::FromJsonText;
using save::ToJson;

std::string Text(const SaveData& d) {
    save::JsonResult j = ToJson(d);
    EXPECT_TRUE(j) << j.error;
    return j ? save::DumpJson(*j.json) : std::string();
}

SaveData FromText(const std::string& text) {
    save::RecordResult r = FromJsonText(text);
    EXPECT_TRUE(r) << r.error;
    // A refused text gives a default record, which would equal the first record of the round trip
    // test, so the check above is what catches that failure.
    return r ? *r.record : SaveData{};
}

TEST(SaveJson, RoundTripsRecordsInOrder) {
    const SaveData records[] = {SaveData{}, *save::Parse(Sample("late-game.game.nrbf")).record,
                                EdgeRecord()};
    for (const SaveData& d : records)
        EXPECT_EQ(FromText(Text(d)), d);
}

TEST(SaveJson, LayoutMatchesTheRecord) {
    const std::string text = Text(*save::Parse(Sample("fresh-game.game.nrbf")).record);
    // An ordered_json keeps the order of the text; the plain json type would sort the keys and
    // hide a wrong order.
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"payHave", "privacyPolicyAccepted", "levelStarts",
                                              "totalPlaytime", "level", "currency", "totalDig",
                                              "bones1", "bones2", "bones3", "stage", "dinoStand",
                                              "employersLevel", "employerBuild"}));
    // Insertion order, not sorted; pay types by name; absent maps null; the shortest float.
    EXPECT_EQ(j["payHave"].begin().key(), "pgcNIUZmyYv7vPoK");
    // Money before Bones2 is not alphabetical, so sorted output would fail here.
    EXPECT_EQ(j["payHave"]["6gr1GZmPWtZxvekj"].dump(), R"({"Money":0,"Bones2":0})");
    EXPECT_TRUE(j["dinoStand"].is_null());
    // Checked in the text, since the parsed value no longer shows how many digits were written.
    // The comma rules out further digits.
    EXPECT_NE(text.find("\"totalPlaytime\": 37.891235,"), std::string::npos) << text;
}

TEST(SaveJson, FloatsReadBackExactly) {
    // 0x15AE43FD is the one magnitude where decimal > double > float rounds wrongly.
    for (uint32_t bits : {0x00000000u, 0x80000000u, 0x00000001u, 0x007FFFFFu, 0x7F7FFFFFu,
                          0x421790A0u, 0x3DCCCCCDu, 0x15AE43FDu, 0x95AE43FDu}) {
        // The bit patterns include both zeros, the smallest and largest subnormal, the largest
        // finite float and 0.1f.
        SaveData d;
        d.totalPlaytime = std::bit_cast<float>(bits);
        // Compares bits because -0.0 == 0.0 holds for floats, and a lost sign would go unseen.
        EXPECT_EQ(std::bit_cast<uint32_t>(FromText(Text(d)).totalPlaytime), bits) << Text(d);
    }
    SaveData nan;
    // JSON has no NaN, and the library would write null in its place, so ToJson has to refuse it.
    nan.totalPlaytime = std::bit_cast<float>(0x7FC00000u);
    EXPECT_FALSE(ToJson(nan));
}

TEST(SaveJson, RefusesBadInput) {
    const std::string good = Text(EdgeRecord());
    // Makes a bad text by replacing the first match in the good one. The fragments depend on
    // DumpJson's spacing; one that no longer occurs is named by the EXPECT before replace throws.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const std::size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return t.replace(at, from.size(), to);
    };
    // The integer cases lie one step outside the range on either side. 1e39 fits a double but not
    // a float, whose maximum is about 3.4e38. The messages are fragments, matched anywhere in the
    // error.
    const std::pair<std::string, std::string> cases[] = {
        {"{", "not valid JSON"},
        {"[]", "expected an object"},
        {with("\"level\": -1", "\"level\": -1, \"lvl\": 2"), "lvl: unknown member"},
        {with("\"level\": -1,", ""), "level: missing"},
        {with("\"level\": -1", "\"level\": \"-1\""), "level: expected an integer"},
        {with("\"level\": -1", "\"level\": 1.5"), "level: expected an integer"},
        {with("\"level\": -1", "\"level\": 2147483648"), "outside the 32-bit integer range"},
        {with("\"level\": -1", "\"level\": -2147483649"), "outside the 32-bit integer range"},
        {with("\"Money\"", "\"Gold\""), "\"Gold\" is not a pay type"},
        {with("\"level\": -1", "\"level\": -1, \"level\": 3"), "\"level\" appears twice"},
        {with("\"stage\": {}", "\"stage\": []"), "stage: expected an object or null"},
        {with("\"stage\": {}", "\"stage\": {\"a\": true}"), "stage.a: expected an integer"},
        {with("\"\": false", "\"\": 0"), "employerBuild.: expected true or false"},
        {with("\"privacyPolicyAccepted\": true", "\"privacyPolicyAccepted\": 1"),
         "expected true or false"},
        {with("\"totalPlaytime\": 7.038531e-26", "\"totalPlaytime\": 1e39"),
         "outside the 32-bit float range"},
        {with("\"no kinds\": {}", "\"no kinds\": []"), "expected an object or null"},
    };
    for (const auto& [text, message] : cases) {
        const save::RecordResult r = FromJsonText(text);
        ASSERT_FALSE(r) << text;
        EXPECT_NE(r.error.find(message), std::string::npos) << r.error;
    }
}

} // namespace
} // namespace Corvanth
