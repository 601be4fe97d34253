#pragma once
#include <cassert>
#include <memory>

namespace platform {

// Shared by an object or component and every Ref to it; cleared when its owner is destroyed.
struct Lifetime {
    bool alive = true;
};

// A reference to an object or component that may be destroyed while the reference is held.
// A destroyed target reads as none, so holders never touch freed memory.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : life(target ? target->LifetimeToken() : nullptr), ptr(target) {}
    template <class U> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return life && life->alive ? ptr : nullptr; }
    T* operator->() const {
        assert(Get() && "dereferencing a destroyed or empty Ref");
        return Get();
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { *this = Ref(); }

  private:
    std::shared_ptr<const Lifetime> life;
    T* ptr = nullptr;
};

} // namespace platform
