#pragma once
#include "shell/SmallVector.h"
#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace Corvanth {

// A map that keeps insertion order, as the saved dictionaries enumerate (and are written) in the
// order their keys were added. The game's maps hold a few dozen entries, so a linear search beats
// hashing and keeps the layout trivial to serialise; the save reader, which can meet large maps,
// checks keys for repeats itself and appends. InPlace > 0 keeps that many entries without an
// allocation.
template <class K, class V, std::size_t InPlace = 0> class OrderedMap {
  public:
    using value_type = std::pair<K, V>;

    V* Find(const K& key) {
        auto it = std::find_if(items.begin(), items.end(),
                               [&](const value_type& item) { return item.first == key; });
        return it == items.end() ? nullptr : &it->second;
    }
    const V* Find(const K& key) const { return const_cast<OrderedMap*>(this)->Find(key); }
    bool Contains(const K& key) const { return Find(key) != nullptr; }

    // Returns the value for key, appending a default one when it is new.
    V& operator[](const K& key) {
        if (V* v = Find(key)) return *v;
        items.emplace_back(key, V{});
        return items.back().second;
    }
    void Set(const K& key, V value) { (*this)[key] = std::move(value); }
    // For a key known not to be present: no search.
    V& AppendNew(K key, V value = {}) {
        items.emplace_back(std::move(key), std::move(value));
        return items.back().second;
    }
    void Reserve(std::size_t n) { items.reserve(n); }
    bool Remove(const K& key) {
        auto it = std::find_if(items.begin(), items.end(),
                               [&](const value_type& item) { return item.first == key; });
        if (it == items.end()) return false;
        items.erase(it);
        return true;
    }
    void Clear() { items.clear(); }
    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    auto begin() { return items.begin(); }
    auto end() { return items.end(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
    bool operator==(const OrderedMap&) const = default;

  private:
    std::conditional_t<InPlace == 0, std::vector<value_type>, SmallVector<value_type, InPlace>>
        items;
};

} // namespace Corvanth
