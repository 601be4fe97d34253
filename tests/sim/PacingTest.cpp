#include "sim/Pacing.h"
#include <gtest/gtest.h>

namespace {

// A run of any length keeps evenly spaced rows from its start to its latest sample, in the one
// block the series was given at the start.
TEST(PacingSeries, CoversTheWholeRunInBoundedRows) {
    constexpr long kMax = long(sim::Pacing::kMaxRows);
    struct Case {
        long added;
        long spacing; // samples per kept row at the end
    };
    const Case cases[] = {
        {1, 1},
        {720, 1}, // two hours at the bot's 10 s
        {kMax, 1},
        {kMax + 1, 2},
        {kMax + 2, 2},
        {8641, 8}, // a day
        {3 * kMax * 16 + 5, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.added);
        sim::Pacing pacing;
        const sim::Sample* block = pacing.samples().data();
        for (long i = 0; i < c.added; ++i) {
            sim::Sample s;
            s.t = double(i);
            s.money = int(i);
            pacing.AddSample(s);
        }
        const auto rows = pacing.samples();
        EXPECT_EQ(rows.data(), block);
        EXPECT_EQ(pacing.spacing(), c.spacing);
        ASSERT_FALSE(rows.empty());
        ASSERT_LE(rows.size(), sim::Pacing::kMaxRows + 1);
        if (c.added > kMax) {
            EXPECT_GE(rows.size(), sim::Pacing::kMaxRows / 2);
        }
        EXPECT_EQ(rows.front().t, 0);
        EXPECT_EQ(rows.back().t, double(c.added - 1));
        EXPECT_EQ(rows.back().money, int(c.added - 1)) << "whole rows, not only their times";
        // Every row but a tail added between rows sits on the spacing.
        const size_t even = (c.added - 1) % c.spacing == 0 ? rows.size() : rows.size() - 1;
        for (size_t i = 0; i < even; ++i)
            ASSERT_EQ(rows[i].t, double(long(i) * c.spacing)) << "row " << i;
    }
}

} // namespace
