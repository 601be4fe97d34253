/*
 * Checks the path of an analytics event from EventScript to the progression log, the JSON-lines
 * stream on disk and the console echo, along with the level and playtime counters kept in the
 * save. The scene tests first call StartInGame, which sends no event itself, so they can count
 * events from zero. Playtime additionally needs Corv::StartGame. The formatting and log-size tests
 * need no engine.
 */
#include "monetisation/EventScript.h"
#include "economy/GameManager.h"
#include "tests/shell/ShellFixture.h"
#include <fstream>
#include <gtest/gtest.h>

using namespace Corvanth;
using platform::AnalyticsParams;
using platform::LogLevel;
using Status = platform::ProgressionAnalytics::Status;
using testing_support::ShellFixture;

namespace {

// Shortcuts over the shell fixture. events() dereferences the static handle, so it may be called
// only once StartInGame has brought up an EventScript.
struct Analytics : ShellFixture, ::testing::Test {
    EventScript& events() { return *EventScript::eventScript; }
    const auto& sent() { return engine().sdk.progression->sent(); }
    // Reads the file from its beginning on each call, so it shows what has reached the disk and
    // not what is still buffered.
    std::vector<std::string> StreamLines() {
        std::ifstream in(data.path / "analytics-events.jsonl");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

TEST(AnalyticsEcho, Format) {
    EXPECT_EQ(
        EventScript::EchoText(
            "dinoFinish", {{"island", std::string("normal")}, {"island_stage", 3}, {"ok", true}}),
        "dinoFinish\nisland = normal\nisland_stage = 3\nok = True\n");
    EXPECT_EQ(EventScript::EchoText("empty", {}), "empty\n");
    EXPECT_EQ(GameManager::GetString("x", {{"a", 1}, {"b", 2}}), "x:a_1:b_2");
    EXPECT_EQ(GameManager::GetString("x", {}), "x");
}

// Every ad of a long session sends events: the stand-in keeps only the latest of them.
TEST(AnalyticsStandIn, KeepsTheLatestEventsOfALongSession) {
    platform::ProgressionAnalytics analytics;
    const auto* block = analytics.sent().data();
    // Passes the cap three times over, with a remainder so that the run does not end exactly on a
    // multiple of it.
    const size_t sent = platform::ProgressionAnalytics::kKeep * 3 + 7;
    for (size_t i = 0; i < sent; ++i)
        analytics.NewDesignEvent("ad" + std::to_string(i), {});
    EXPECT_EQ(analytics.sent().data(), block) << "sized for its cap from the start";
    EXPECT_LE(analytics.sent().size(), platform::ProgressionAnalytics::kKeep);
    // Up to a tenth of the cap may be missing, which leaves room for dropping old events in
    // batches instead of one at a time.
    EXPECT_GE(analytics.sent().size(), platform::ProgressionAnalytics::kKeep * 9 / 10);
    EXPECT_EQ(analytics.sent().back().name, "ad" + std::to_string(sent - 1));
    // The kept names must be one unbroken run. With a cap of 100, 307 events would be sent, ad0 to
    // ad306; if 95 remained, the first would be ad212.
    EXPECT_EQ(analytics.sent().front().name, "ad" + std::to_string(sent - analytics.sent().size()))
        << "the oldest go, in order";
}

TEST_F(Analytics, CustomEventGoesToBothSdksAndTheConsole) {
    StartInGame();
    events().CustomEvent("stage", {{"island", std::string("dune")}});
    events().CustomEvent("nothing", {});
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[0].kind, "design");
    EXPECT_EQ(sent()[0].name, "stage");
    EXPECT_EQ(sent()[1].fields.size(), 0u);
    EXPECT_EQ(engine().console.Count(LogLevel::Info, "stage\nisland = dune\n"), 1);
    EXPECT_EQ(engine().console.Count(LogLevel::Info, "nothing\n"), 1);
    // The event stream is flushed at once, one JSON line per event.
    const auto lines = StreamLines();
    // Asserted rather than expected, because the next line indexes the first entry.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(R"("event":"stage","params":{"island":"dune"})"), std::string::npos);
    EXPECT_EQ(engine().sdk.eventStream->buffered(), 0u);
}

TEST_F(Analytics, FirstGameStartSendsLevelCountOne) {
    StartInGame();
    Corv::StartGame();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].name, "level_start");
    EXPECT_EQ(std::get<int>(sent()[0].fields.at(0).second), 1);
    EXPECT_TRUE(engine().sdk.progression->isInitialized());
}

TEST_F(Analytics, LevelStartAndEndCountAndTime) {
    StartInGame();
    events().LevelStart({});
    EXPECT_EQ(Corv::SaveData->levelStarts, 1);
    EXPECT_EQ(sent().back().status, Status::Start);
    EXPECT_EQ(sent().back().name, "levelStart");
    // Set by hand to show that the reported time is cut to whole seconds: 12.9 goes out as 12, not
    // 13.
    events()._levelTime = 12.9;
    events().LevelEnd({{"result", true}});
    EXPECT_EQ(sent().back().status, Status::Complete);
    EXPECT_EQ(sent().back().name, "levelCompleted");
    EXPECT_EQ(std::get<int>(sent().back().fields.back().second), 12);
    EXPECT_EQ(EventScript::result, "True");
    events().LevelEnd({{"result", false}});
    EXPECT_EQ(sent().back().status, Status::Fail);
    // The time is again 12, so ending a level does not clear the timer. The console uses its own
    // event name here, unlike the progression log.
    EXPECT_EQ(engine().console.Count(LogLevel::Info, "level_finish\nresult = False\ntime = 12\n"),
              1);
    // A result that is not a bool is accepted too, and this text counts as a win.
    events().LevelEnd({{"result", std::string("win")}});
    EXPECT_EQ(sent().back().status, Status::Complete);
}

TEST_F(Analytics, PlaytimeRunsInRealTimeOnlyWhileAGameRuns) {
    StartInGame();
    Frames(60);
    EXPECT_EQ(Corv::SaveData->totalPlaytime, 0.0f);
    Corv::StartGame();
    // With scaled time stopped, the 60 frames below must still add one second.
    engine().time.timeScale = 0;
    Frames(60);
    EXPECT_NEAR(Corv::SaveData->totalPlaytime, 1.0, 1e-4);
}

TEST_F(Analytics, PlaytimeKeepsGrowingAfterManyHours) {
    StartInGame();
    Corv::StartGame();
    // Near 145 h a float sum of 1/60 s steps no longer changes; the double sum does.
    Corv::SaveData->totalPlaytime = 145.0f * 3600.0f;
    Frames(600);
    // 600 frames are 10 s. Floats near 522000 lie 1/32 s apart, so the tolerance allows about two
    // such steps in the saved value.
    EXPECT_NEAR(Corv::SaveData->totalPlaytime, 145.0 * 3600.0 + 10.0, 0.07);
}

TEST_F(Analytics, SecondEventScriptDisablesItself) {
    StartInGame();
    auto* second = engine().CreateObject("Extra")->AddComponent<EventScript>();
    // The newcomer is already off when AddComponent returns, and the static handle stays with the
    // first one.
    EXPECT_FALSE(second->enabled());
    EXPECT_NE(EventScript::eventScript.Get(), second);
}

} // namespace
