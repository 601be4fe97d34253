#pragma once
#include <cstring>
#include <string>
#include <string_view>

namespace Corvanth {

// The text key of a receiver's entry in the save record. Receivers' keys are 16 characters,
// one past std::string's in-place storage, and a late game reads dozens of them at every start:
// this keeps up to 31 characters in place and only longer ones on the heap.
class SaveKey {
  public:
    SaveKey() = default;
    SaveKey(std::string_view text) { Assign(text); }
    SaveKey(const std::string& text) { Assign(text); }
    SaveKey(const char* text) { Assign(text); }
    SaveKey(const SaveKey& other) { Assign(other.view()); }
    SaveKey& operator=(const SaveKey& other) {
        if (this != &other) Assign(other.view());
        return *this;
    }

    std::string_view view() const {
        return length <= kInPlace ? std::string_view(inPlace, length) : std::string_view(heap);
    }
    operator std::string_view() const { return view(); }
    std::size_t size() const { return length; }

    bool operator==(const SaveKey& other) const { return view() == other.view(); }
    bool operator==(std::string_view other) const { return view() == other; }
    bool operator<(const SaveKey& other) const { return view() < other.view(); }

  private:
    static constexpr std::size_t kInPlace = 31;
    void Assign(std::string_view text) {
        length = text.size();
        if (length <= kInPlace) {
            std::memcpy(inPlace, text.data(), length);
            heap.clear();
        } else {
            heap.assign(text);
        }
    }
    char inPlace[kInPlace] = {};
    std::size_t length = 0;
    std::string heap;
};

} // namespace Corvanth
