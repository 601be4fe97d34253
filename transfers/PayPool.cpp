/*
 * Builds the flying items up front and lends them out in a circle, so payments reuse objects
 * instead of creating them.
 */
#include "transfers/PayPool.h"
#include "platform/core/Engine.h"
#include "transfers/PayMover.h"
#include <limits>

void PayPool::OnStart() {
    payMovers.clear();
    if (!pref) return;
    for (int i = 0; i < count; ++i) {
        platform::GameObject* object = engine().Instantiate(pref);
        PayMover* mover = object ? object->GetComponent<PayMover>() : nullptr;
        // An instance without a PayMover is skipped, so the rotation runs over payMovers.size(),
        // which can be less than count.
        if (!mover) continue;
        mover->Init();
        object->SetParent(&gameObject());
        object->SetActive(false);
        payMovers.push_back(mover);
    }
}

PayMover* PayPool::GetPayMover() {
    if (payMovers.empty()) return nullptr;
    PayMover* mover = payMovers[size_t(index) % payMovers.size()].Get();
    // Wraps before int overflows, since a negative index would upset the cast and modulo above.
    index = index == std::numeric_limits<int>::max() ? 0 : index + 1;
    if (mover && mover->Flying()) mover->Land();
    return mover;
}

int PayPool::InFlight() const {
    int n = 0;
    for (const auto& mover : payMovers)
        n += mover && mover->Flying();
    return n;
}
