#pragma once
#include <initializer_list>
#include <vector>

namespace platform {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;  // slope arriving at the key
    float outTangent = 0; // slope leaving the key
};

// A keyframed curve evaluated by time: cubic Hermite segments between keys, using the left
// key's out tangent and the right key's in tangent; an infinite tangent makes the segment hold
// its left value (a step). Outside the keys the curve is constant at the end values, and an
// empty curve reads 0.
//
// Default tangents: a key added by time and value alone is flat (both tangents 0), so such a
// curve passes every key with zero slope and never overshoots; a curve of 0→1.1→1 keys peaks
// at exactly 1.1. Tuning data gives tangents explicitly (see Linear).
class Curve {
  public:
    Curve() = default;
    Curve(std::initializer_list<Keyframe> keys);

    // Keys joined by straight lines (each tangent is the slope of its segment).
    static Curve Linear(std::initializer_list<std::pair<float, float>> points);
    static Curve Linear(const std::vector<std::pair<float, float>>& points);

    float Evaluate(float time) const;
    // Inserts in time order and returns the key's index; a key already at that time is kept
    // and -1 returned, as two keys cannot share a time.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    void RemoveKey(int index);
    const std::vector<Keyframe>& keys() const { return keyList; }
    int length() const { return int(keyList.size()); }
    float LastKeyTime() const { return keyList.empty() ? 0.0f : keyList.back().time; }

  private:
    std::vector<Keyframe> keyList;
};

} // namespace platform
