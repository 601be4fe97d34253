/*
 * Keeps keyframes sorted by time and interpolates between neighbours. AddKey holds the order and
 * refuses a second key at the same time; Evaluate's binary search and the divisions by time
 * differences rely on both.
 */
#include "platform/core/Curve.h"
#include <algorithm>
#include <cmath>

namespace platform {

Curve::Curve(std::initializer_list<Keyframe> keys) {
    for (const Keyframe& k : keys)
        AddKey(k);
}

Curve Curve::Linear(std::initializer_list<std::pair<float, float>> points) {
    return Linear(std::vector<std::pair<float, float>>(points));
}

Curve Curve::Linear(const std::vector<std::pair<float, float>>& points) {
    Curve curve;
    for (const auto& [t, v] : points)
        curve.AddKey(t, v);
    auto& k = curve.keyList;
    for (size_t i = 0; i + 1 < k.size(); ++i) {
        // A segment's slope serves both its ends, so the Hermite curve becomes a straight line.
        // Keys (0, 0) and (2, 1) give 0.5.
        const float slope = (k[i + 1].value - k[i].value) / (k[i + 1].time - k[i].time);
        k[i].outTangent = slope;
        k[i + 1].inTangent = slope;
    }
    return curve;
}

float Curve::Evaluate(float time) const {
    if (keyList.empty()) return 0;
    if (time <= keyList.front().time) return keyList.front().value;
    if (time >= keyList.back().time) return keyList.back().value;
    // Finds the first key later than time; a time strictly between the ends has a key on each
    // side.
    auto right = std::upper_bound(keyList.begin(), keyList.end(), time,
                                  [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(right - 1);
    const Keyframe& b = *right;
    // Tested before the arithmetic, where infinity times a zero weight would give NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float dt = b.time - a.time;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt. Halfway
    // between flat keys 0 and 1.1 both value weights are 0.5, giving 0.55.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int Curve::AddKey(float time, float value) {
    return AddKey(Keyframe{time, value, 0, 0});
}

int Curve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(keyList.begin(), keyList.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != keyList.end() && at->time == key.time) return -1;
    // Taken before inserting: the insertion may move the storage.
    const auto index = at - keyList.begin();
    keyList.insert(at, key);
    return int(index);
}

void Curve::RemoveKey(int index) {
    if (index >= 0 && index < length()) keyList.erase(keyList.begin() + index);
}

} // namespace platform
