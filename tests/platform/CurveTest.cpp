/*
 * Checks how a keyframe curve evaluates, clamps, holds values and edits its keys. Expected values
 * come from a separate Hermite helper, from hand-worked numbers or from the keys themselves. Key
 * literals read as time, value, in tangent, out tangent, so a segment uses the out tangent of its
 * left key and the in tangent of its right key.
 */
#include "platform/core/Curve.h"
#include <gtest/gtest.h>
#include <limits>

using platform::Curve;
using platform::Keyframe;

namespace {

// One Hermite segment from (t0, p0, slope m0) to (t1, p1, slope m1), evaluated at t.
float Hermite(float t0, float p0, float m0, float t1, float p1, float m1, float t) {
    // Maps t to 0..1 within the segment; t1 must differ from t0, or this divides by zero.
    const double d = t1 - t0, s = (t - t0) / d;
    const double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
    const double h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
    // Slopes are per unit of time, so they are multiplied by the segment's length d to fit the
    // 0..1 range of s.
    return float(h00 * p0 + h10 * d * m0 + h01 * p1 + h11 * d * m1);
}

TEST(Curve, EvaluatesCubicHermiteSegments) {
    const Curve ease{{0, 0, 0, 0}, {1, 1, 0, 0}};
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f); // 3s² - 2s³
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);

    // Unequal spacing, non-zero tangents, and a middle key whose tangents differ.
    const Curve c{{0, 1, 0, 2}, {0.5f, 0, -1, 3}, {2, 4, 0.5f, 0}};
    struct Case {
        float t, expected;
    };
    const Case cases[] = {
        {0.2f, Hermite(0, 1, 2, 0.5f, 0, -1, 0.2f)},
        {0.45f, Hermite(0, 1, 2, 0.5f, 0, -1, 0.45f)},
        {0.5f, 0},
        {1.25f, Hermite(0.5f, 0, 3, 2, 4, 0.5f, 1.25f)},
        {1.9f, Hermite(0.5f, 0, 3, 2, 4, 0.5f, 1.9f)},
    };
    for (const Case& k : cases)
        EXPECT_NEAR(c.Evaluate(k.t), k.expected, 1e-5f) << "t " << k.t;
    // A hand-worked point of the first segment: s = 0.4, d = 0.5.
    EXPECT_NEAR(c.Evaluate(0.2f), 0.648f * 1 + 0.144f * 0.5f * 2 + 0.096f * 0.5f * 1, 1e-5f);
}

TEST(Curve, ClampsOutsideKeysAndHandlesTinyCurves) {
    // The outer tangents are deliberately not flat: extending the first one to t = -10 would give
    // 3 - 5 * 11 = -52 instead of the clamped 3.
    const Curve c{{1, 3, 5, 5}, {2, -1, 5, 5}};
    EXPECT_EQ(c.Evaluate(-10), 3);
    EXPECT_EQ(c.Evaluate(1), 3);
    EXPECT_EQ(c.Evaluate(2), -1);
    EXPECT_EQ(c.Evaluate(99), -1);

    const Curve single{{4, 7, 1, 1}};
    for (float t : {-1.0f, 4.0f, 9.0f})
        EXPECT_EQ(single.Evaluate(t), 7);
    EXPECT_EQ(single.LastKeyTime(), 4);

    // A curve without keys evaluates to 0 and reports 0 as its last time.
    const Curve empty;
    EXPECT_EQ(empty.Evaluate(0.5f), 0);
    EXPECT_EQ(empty.LastKeyTime(), 0);
}

TEST(Curve, LinearPassesThroughPointsWithStraightSegments) {
    // The slopes are 2 and then -2, so the middle key needs different in and out tangents. At 2.9
    // the second segment gives 2 - 2 * 1.9 = -1.8.
    const Curve c = Curve::Linear({{0, 0}, {1, 2}, {3, -2}});
    struct Case {
        float t, expected;
    };
    const Case cases[] = {{0, 0},    {0.25f, 0.5f}, {0.5f, 1},     {1, 2},
                          {1.5f, 1}, {2, 0},        {2.9f, -1.8f}, {3, -2}};
    for (const Case& k : cases)
        EXPECT_NEAR(c.Evaluate(k.t), k.expected, 1e-5f) << "t " << k.t;
}

TEST(Curve, InfiniteTangentHoldsLeftValue) {
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite tangent on either end of the segment is enough to hold it. The value jumps to 5
    // exactly at the right key's time.
    for (const Curve& c :
         {Curve{{0, 1, 0, inf}, {1, 5, 0, 0}}, Curve{{0, 1, 0, 0}, {1, 5, inf, 0}}}) {
        EXPECT_EQ(c.Evaluate(0.5f), 1);
        EXPECT_EQ(c.Evaluate(0.999f), 1);
        EXPECT_EQ(c.Evaluate(1), 5);
    }
}

TEST(Curve, AddKeyKeepsTimeOrderAndRefusesDuplicateTimes) {
    Curve c;
    // AddKey returns the index the new key takes, so time 0 also gets index 0 by going in front of
    // time 2; a duplicate time returns -1.
    EXPECT_EQ(c.AddKey(2, 20), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 10), 1);
    EXPECT_EQ(c.AddKey(1, 99), -1);
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[0].time, 0);
    EXPECT_EQ(c.keys()[1].value, 10) << "the existing key is kept";
    EXPECT_EQ(c.keys()[2].time, 2);
    EXPECT_EQ(c.LastKeyTime(), 2);

    // Removes the key at time 2, so the curve now ends at time 1 and evaluating at 3 clamps to 10.
    c.RemoveKey(2);
    c.RemoveKey(5); // out of range: ignored
    c.RemoveKey(-1);
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c.LastKeyTime(), 1);
    EXPECT_EQ(c.Evaluate(3), 10);
}

TEST(Curve, KeysByTimeAndValueAreFlatAndNeverOvershoot) {
    Curve c;
    c.AddKey(0, 0);
    c.AddKey(0.5f, 1.1f);
    c.AddKey(1, 1);
    for (const Keyframe& k : c.keys()) {
        EXPECT_EQ(k.inTangent, 0);
        EXPECT_EQ(k.outTangent, 0);
    }
    EXPECT_EQ(c.Evaluate(0.5f), 1.1f);
    float peak = 0;
    // Sample 500 falls exactly on the key at 0.5, so the peak can be compared for equality; any
    // overshoot at another sample would raise it above 1.1.
    for (int i = 0; i <= 1000; ++i)
        peak = std::max(peak, c.Evaluate(i / 1000.0f));
    EXPECT_EQ(peak, 1.1f);
    // The falling segment stays between its keys.
    for (float t : {0.6f, 0.75f, 0.9f}) {
        EXPECT_LE(c.Evaluate(t), 1.1f);
        EXPECT_GE(c.Evaluate(t), 1.0f);
    }
}

} // namespace
