/*
 * Checks a seeded generator for repeatability and for the ends of its ranges. Integer ranges leave
 * out their upper end, while float ranges may return it. The range tests draw thousands of values
 * from fixed seeds, so their outcome is the same on every run. The last test relies on one
 * particular seed to reach the far end on the first draw.
 */
#include "platform/core/Random.h"
#include <gtest/gtest.h>
#include <set>

using platform::Random;

namespace {

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        // One difference in 100 draws is enough, since two seeds may still agree on a single draw
        // by chance.
        differs |= x != c.NextU32();
    }
    EXPECT_TRUE(differs);
    a.Seed(7);
    b.Seed(7);
    EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

TEST(Random, IntRangeExcludesUpperBoundAndCoversEveryValue) {
    Random r(3);
    struct Case {
        int min, max;
    };
    for (const Case& k : {Case{0, 5}, Case{-3, 2}, Case{10, 11}}) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = r.Range(k.min, k.max);
            ASSERT_GE(v, k.min);
            ASSERT_LT(v, k.max);
            seen.insert(v);
        }
        // The bounds above limit v to max - min values, so a full set proves each one came up:
        // -3..2 gives the five values -3 to 1, and 10..11 gives only 10.
        EXPECT_EQ(int(seen.size()), k.max - k.min) << k.min << ".." << k.max;
    }
    // An empty or reversed range has nothing to pick from and yields its first argument.
    EXPECT_EQ(r.Range(4, 4), 4);
    EXPECT_EQ(r.Range(9, -2), 9);
}

TEST(Random, FloatsStayWithinTheirEnds) {
    Random r(5);
    struct Case {
        float a, b;
    };
    const Case cases[] = {{0, 1}, {-2.5f, 7.25f}, {3, -1}, {-459.608246f, 3795.46143f}, {2, 2}};
    for (const Case& k : cases) {
        // The ends may come in falling order, so they are sorted first: {3, -1} is checked as -1
        // to 3.
        const float lo = std::min(k.a, k.b), hi = std::max(k.a, k.b);
        for (int i = 0; i < 5000; ++i) {
            const float v = r.Range(k.a, k.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
    for (int i = 0; i < 5000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        ASSERT_LE(glm::length(r.InsideUnitSphere()), 1.0f);
        ASSERT_LE(glm::length(r.InsideUnitCircle()), 1.0f);
    }
}

TEST(Random, FloatRangeIncludesFarEndExactly) {
    // This seed's first draw is the largest, so Value() reads exactly 1.
    constexpr uint64_t kTopDrawSeed = 19333426;
    ASSERT_EQ(Random(kTopDrawSeed).Value(), 1.0f);
    struct Case {
        float a, b;
    };
    // Ends whose difference rounds, so a + (b - a) * 1 lands beyond b.
    for (const Case& k : {Case{-459.608246f, 3795.46143f}, Case{360.185547f, -1730.69226f}}) {
        Random r(kTopDrawSeed);
        // Exact equality is meant here: a result one rounding step past b would break the range.
        // The second case runs downward, so past b means below it.
        EXPECT_EQ(r.Range(k.a, k.b), k.b);
    }
}

} // namespace
