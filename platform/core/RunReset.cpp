#include "platform/core/RunReset.h"
#include <vector>

namespace platform {

namespace {
// Built on first use, so registrations from any translation unit's initialisation find it.
std::vector<std::function<void()>>& Registry() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
} // namespace

RunReset::RunReset(std::function<void()> reset) {
    Registry().push_back(std::move(reset));
}

void RunReset::All() {
    for (const auto& reset : Registry())
        reset();
}

} // namespace platform
