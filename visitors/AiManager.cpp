/*
 * Hides all visitors at creation and then shows them one by one in list order.
 */
#include "visitors/AiManager.h"
#include "platform/core/Engine.h"
#include "visitors/AiController.h"

void AiManager::OnCreate() {
    for (const auto& visitor : visitors)
        if (visitor) visitor->gameObject().SetActive(false);
}

void AiManager::ActiveNew(bool start) {
    if (visitorIndex >= int(visitors.size())) return;
    if (start)
        StartSequence(ActiveDelay(visitorIndex));
    else
        Activate(visitorIndex);
    ++visitorIndex;
}

platform::Sequence AiManager::ActiveDelay(int index) {
    // The index is the coroutine's own copy, so the increment in ActiveNew does not affect it;
    // index 2 waits 4 seconds.
    co_await platform::WaitSeconds(double(index) * kRestoreSpacing);
    Activate(index);
}

void AiManager::Activate(int index) {
    if (const auto& visitor = visitors[size_t(index)]) visitor->gameObject().SetActive(true);
}
