#pragma once
#include <functional>

namespace platform {

// Statics that hold state for one run of the game (a gate, a shared list, a flag) register how
// to clear themselves, beside their declaration:
//   static inline const platform::RunReset resetRun{[] { moveBones.clear(); }};
// and a new run calls All(), so nobody keeps a list of other subsystems' statics.
class RunReset {
  public:
    explicit RunReset(std::function<void()> reset);
    RunReset(const RunReset&) = delete;
    RunReset& operator=(const RunReset&) = delete;

    // Every registered reset, in registration order.
    static void All();
};

} // namespace platform
