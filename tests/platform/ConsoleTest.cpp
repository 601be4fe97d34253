#include "platform/core/Console.h"
#include <gtest/gtest.h>

namespace {

// A day's session logs hundreds of thousands of lines; the console keeps only the latest.
TEST(Console, KeepsTheLatestLinesAndCountsThoseLetGo) {
    platform::Console console;
    const size_t total = platform::Console::kKeep * 2 + 5;
    for (size_t i = 0; i < total; ++i)
        console.Info("line " + std::to_string(i));
    const auto& kept = console.Entries();
    ASSERT_FALSE(kept.empty());
    EXPECT_LE(kept.size(), platform::Console::kKeep);
    EXPECT_GE(kept.size(), platform::Console::kKeep * 9 / 10);
    EXPECT_EQ(kept.back().text, "line " + std::to_string(total - 1));
    EXPECT_EQ(kept.front().text, "line " + std::to_string(console.Dropped()));
    EXPECT_EQ(console.Dropped() + kept.size(), total);
    EXPECT_EQ(console.Count(platform::LogLevel::Info, "line 0"), 0);
}

} // namespace
