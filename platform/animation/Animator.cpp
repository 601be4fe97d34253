/*
 * Answers queries about parameters and layers from maps, with a fallback for names or layers never
 * set. Reads use find instead of operator[], so asking adds no entry and the getters can be const.
 * Nothing advances time here: a layer keeps the time given to Play until the next Play.
 */
#include "platform/animation/Animator.h"

namespace platform {

namespace {
template <class M, class V> V Lookup(const M& map, const std::string& key, V fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}
} // namespace

float Animator::GetFloat(const std::string& name) const {
    return Lookup(floats, name, 0.0f);
}
bool Animator::GetBool(const std::string& name) const {
    return Lookup(bools, name, false);
}
bool Animator::GetTrigger(const std::string& name) const {
    return Lookup(triggers, name, false);
}
int Animator::triggerCount(const std::string& name) const {
    return Lookup(triggerSets, name, 0);
}

void Animator::Play(const std::string& state, int layer, float normalized) {
    layers[layer] = {state, normalized};
}

const std::string& Animator::currentState(int layer) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    auto it = layers.find(layer);
    return it == layers.end() ? none : it->second.state;
}

float Animator::normalizedTime(int layer) const {
    auto it = layers.find(layer);
    return it == layers.end() ? 0.0f : it->second.time;
}

} // namespace platform
