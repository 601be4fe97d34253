/*
 * Looks up animation parameters and layer states by name or layer number. Reading something never
 * set gives false, 0 or an empty string and adds no entry. A layer's time stays as Play set it.
 */
#include "platform/animation/Animator.h"

namespace platform {

bool Animator::GetBool(std::string_view name) const {
    const bool* v = Find(bools, name);
    return v && *v;
}
bool Animator::GetTrigger(std::string_view name) const {
    const Trigger* t = Find(triggers, name);
    return t && t->set;
}
int Animator::triggerCount(std::string_view name) const {
    const Trigger* t = Find(triggers, name);
    return t ? t->count : 0;
}

void Animator::Play(const std::string& state, int layer, float normalized) {
    layers[layer] = {state, normalized};
}

const std::string& Animator::currentState(int layer) const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    auto it = layers.find(layer);
    return it == layers.end() ? none : it->second.state;
}

float Animator::normalizedTime(int layer) const {
    auto it = layers.find(layer);
    return it == layers.end() ? 0.0f : it->second.time;
}

} // namespace platform
