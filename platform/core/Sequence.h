#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

// What a suspended timed sequence waits for. The scheduler checks it once per frame, in the
// frame's timed-behaviour phase, so every wait ends on the first frame at or after its deadline
// and never in the frame it began (a 0 s wait ends on the next frame).
struct SequenceWait {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Until };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::function<bool()> until;
};

// A timed sequence: a coroutine owned by a component and resumed by the engine. Write one as a
// member function returning Sequence and start it with Component::StartSequence.
class Sequence {
  public:
    struct promise_type {
        SequenceWait wait;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle(h) {}
    Sequence(Sequence&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    ~Sequence() {
        if (handle) handle.destroy();
    }
    Handle Release() { return std::exchange(handle, {}); }

  private:
    Handle handle;
};

struct WaitAwaiter {
    SequenceWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

// co_await one of these inside a Sequence.
inline WaitAwaiter NextFrame() {
    return {{SequenceWait::Kind::NextFrame, 0, {}}};
}
inline WaitAwaiter WaitSeconds(double s) {
    return {{SequenceWait::Kind::GameSeconds, s, {}}};
}
inline WaitAwaiter WaitRealSeconds(double s) {
    return {{SequenceWait::Kind::RealSeconds, s, {}}};
}
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {{SequenceWait::Kind::Until, 0, std::move(condition)}};
}

} // namespace platform
