#pragma once
#include "platform/core/SameBits.h"
#include <utility>

namespace platform {

// A value that tells its owner of every write, through `ValueWritten(owner)` (found by
// argument-dependent lookup), so what the owner derives from it needs no comparison to know it
// is current. Reads as the value; assigning or compound-assigning tells. Component access reads
// through `->` (`localScale->x`), so no write can slip past. With `kOnlyChanges`, a write of the
// bits already held tells nothing: for owners whose derived state is a function of the bits.
template <class T, class Owner, bool kOnlyChanges = false> class Watched {
  public:
    Watched(Owner& owner, const T& value) : owner(owner), value(value) {}
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched& other) { return *this = other.value; }
    Watched& operator=(const T& v) {
        if constexpr (kOnlyChanges)
            if (SameBits(value, v)) return *this;
        value = v;
        ValueWritten(owner);
        return *this;
    }
    // One component of a vector; the others keep their bits.
    Watched& SetX(float v) { return SetAxis(0, v); }
    Watched& SetY(float v) { return SetAxis(1, v); }
    Watched& SetZ(float v) { return SetAxis(2, v); }
    template <class U> Watched& operator+=(const U& u) { return *this = value + u; }
    template <class U> Watched& operator-=(const U& u) { return *this = value - u; }
    template <class U> Watched& operator*=(const U& u) { return *this = value * u; }
    template <class U> Watched& operator/=(const U& u) { return *this = value / u; }

    operator const T&() const { return value; }
    const T& get() const { return value; }
    const T* operator->() const { return &value; }

    // glm's operators are templates, which never convert their arguments.
    // clang-format off
#define BONEPIT_WATCHED_OPERATOR(op)                                                                 \
    template <class U>                                                                             \
    friend auto operator op(const Watched& a, const U& b) -> decltype(std::declval<const T&>() op b) { \
        return a.value op b;                                                                       \
    }                                                                                              \
    template <class U>                                                                             \
    friend auto operator op(const U& a, const Watched& b) -> decltype(a op std::declval<const T&>()) { \
        return a op b.value;                                                                       \
    }                                                                                              \
    friend T operator op(const Watched& a, const Watched& b) { return a.value op b.value; }
    BONEPIT_WATCHED_OPERATOR(+)
    BONEPIT_WATCHED_OPERATOR(-)
    BONEPIT_WATCHED_OPERATOR(*)
    BONEPIT_WATCHED_OPERATOR(/)
#undef BONEPIT_WATCHED_OPERATOR
    // clang-format on
    friend T operator-(const Watched& a) {
        return -a.value;
    }
    friend bool operator==(const Watched& a, const T& b) {
        return a.value == b;
    }
    friend bool operator==(const Watched& a, const Watched& b) {
        return a.value == b.value;
    }

  private:
    Watched& SetAxis(int axis, float v) {
        T t = value;
        t[axis] = v;
        return *this = t;
    }
    Owner& owner;
    T value;
};

} // namespace platform
