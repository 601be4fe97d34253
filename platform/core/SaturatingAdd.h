#pragma once
#include <concepts>
#include <limits>

namespace platform {

// a + b, held at the type's limits instead of overflowing: the counters a save carries (stage,
// level, digs, money, bones) may arrive at their maximum, and one more step must not wrap.
template <std::signed_integral T> constexpr T SaturatingAdd(T a, T b) {
    T sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

} // namespace platform
