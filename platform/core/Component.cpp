/*
 * Switches a component on and off and passes its timers and sequences to the engine, with the
 * component itself as their owner.
 */
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace platform {

void Component::SetEnabled(bool enable) {
    if (isEnabled == enable) return;
    isEnabled = enable;
    // In these cases only the flag changes; OnCreate, for one, must return before OnEnable may
    // run.
    if (!wasCreated || creating || destroyPending || !object->activeInHierarchy()) return;
    if (enable && !isLive) {
        // Set before the call-in, so a nested SetEnabled sees the new state.
        isLive = true;
        engine().JoinCallees(*this);
        OnEnable();
        engine().QueueStart(*this);
    } else if (!enable && isLive) {
        isLive = false;
        OnDisable();
    }
}

void Component::Wake(uint8_t callIns) {
    if (!(restingCallIns & callIns)) return;
    // Clears only the given bits: resting from 3, Wake(2) leaves 1.
    restingCallIns &= uint8_t(~callIns);
    // A component that is not live is listed again when it goes live.
    if (isLive) engine().JoinCallees(*this);
}

void Component::Invoke(std::string operation, double seconds, std::function<void()> call) {
    engine().ScheduleInvoke(*this, std::move(operation), seconds, std::move(call));
}

void Component::CancelInvoke(const std::string& operation) {
    engine().CancelInvoke(*this, &operation);
}

bool Component::IsInvoking(const std::string& operation) const {
    return engine().IsInvoking(*this, operation);
}

uint64_t Component::StartSequence(Sequence sequence) {
    return engine().StartSequence(*this, std::move(sequence));
}

void Component::StopSequence(uint64_t id) {
    // The engine takes 0 as all sequences, so the 0 of a refused StartSequence must not reach it.
    if (id) engine().StopSequences(*this, id);
}

void Component::StopAllSequences() {
    engine().StopSequences(*this, 0);
}

} // namespace platform
