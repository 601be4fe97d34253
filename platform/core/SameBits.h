#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace platform {

// Whether two values hold the same bits: what is derived from floats is a function of their
// bits, so a -0 is not a +0 and a NaN matches only itself. Word by word and inline, since the
// values compared every frame are a few floats and a call to memcmp would cost more.
template <class T> bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(uint32_t) == 0);
    constexpr size_t kWords = sizeof(T) / sizeof(uint32_t);
    uint32_t x[kWords], y[kWords];
    std::memcpy(x, &a, sizeof a);
    std::memcpy(y, &b, sizeof b);
    uint32_t differ = 0;
    for (size_t i = 0; i < kWords; ++i)
        differ |= x[i] ^ y[i];
    return !differ;
}

} // namespace platform
