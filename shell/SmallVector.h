#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace Corvanth {

// A vector that holds up to N items in place and moves them to the heap past that, so a map
// that rarely grows beyond N (a pay map: one entry per pay type) costs no allocation. Only
// what OrderedMap uses, for items with nothing to destroy.
template <class T, std::size_t N> class SmallVector {
    static_assert(std::is_trivially_destructible_v<T>);

  public:
    T* begin() { return spilled ? heap.data() : local; }
    T* end() { return begin() + size(); }
    const T* begin() const { return spilled ? heap.data() : local; }
    const T* end() const { return begin() + size(); }
    std::size_t size() const { return spilled ? heap.size() : count; }
    bool empty() const { return size() == 0; }
    T& back() { return end()[-1]; }

    void reserve(std::size_t n) {
        if (n > N) Spill(n);
    }
    template <class... A> T& emplace_back(A&&... args) {
        if (!spilled && count < N) return local[count++] = T(std::forward<A>(args)...);
        Spill(size() + 1);
        return heap.emplace_back(std::forward<A>(args)...);
    }
    T* erase(T* it) {
        std::copy(it + 1, end(), it);
        if (spilled)
            heap.pop_back();
        else
            --count;
        return it;
    }
    void clear() {
        heap.clear();
        count = 0;
    }
    bool operator==(const SmallVector& o) const {
        return std::equal(begin(), end(), o.begin(), o.end());
    }

  private:
    void Spill(std::size_t n) {
        if (!spilled) {
            heap.reserve(std::max(n, 2 * N));
            heap.assign(local, local + count);
            spilled = true;
        }
        heap.reserve(n);
    }

    T local[N] = {};
    uint32_t count = 0; // while in place
    bool spilled = false;
    std::vector<T> heap; // once spilled, holds every item
};

} // namespace Corvanth
