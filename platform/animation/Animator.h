#pragma once
#include "platform/core/Component.h"
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Animation as logic the game drives and tests read: parameters and the state each layer plays.
// There is no skeletal animation; the renderer may pose simple models from these values.
class Animator : public Component {
  public:
    void SetFloat(std::string_view name, float value) { Slot(floats, name) = value; }
    float GetFloat(std::string_view name) const {
        const float* v = Find(floats, name);
        return v ? *v : 0.0f;
    }
    void SetBool(std::string_view name, bool value) { Slot(bools, name) = value; }
    bool GetBool(std::string_view name) const;
    // A trigger stays set until a state consumes it or it is reset.
    void SetTrigger(std::string_view name) {
        Trigger& t = Slot(triggers, name);
        t.set = true;
        ++t.count;
    }
    void ResetTrigger(std::string_view name) { Slot(triggers, name).set = false; }
    bool GetTrigger(std::string_view name) const;
    int triggerCount(std::string_view name) const; // how often it was set, for tests

    // Plays a named state on a layer from a normalised time (0 = start, 1 = end).
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0);
    const std::string& currentState(int layer = 0) const;
    float normalizedTime(int layer = 0) const;

    float speed = 1; // playback speed multiplier

  private:
    // A character has a handful of parameters, set every frame: a short list searched in order
    // beats a tree of strings, and a literal name needs no string built to look it up. Inlined
    // at the call, a literal's length is known, so each name is compared in a load or two
    // rather than through a library call.
    template <class V> struct Param {
        std::string name;
        V value{};
    };
    template <class V> using Params = std::vector<Param<V>>;

    template <class V>
    [[gnu::always_inline]] static V& Slot(Params<V>& params, std::string_view name) {
        for (Param<V>& p : params)
            if (p.name == name) return p.value;
        return Add(params, name);
    }
    template <class V> [[gnu::noinline]] static V& Add(Params<V>& params, std::string_view name) {
        return params.emplace_back(Param<V>{std::string(name), V{}}).value;
    }
    template <class V>
    [[gnu::always_inline]] static const V* Find(const Params<V>& params, std::string_view name) {
        for (const Param<V>& p : params)
            if (p.name == name) return &p.value;
        return nullptr;
    }

    struct Trigger {
        bool set = false;
        int count = 0;
    };
    Params<float> floats;
    Params<bool> bools;
    Params<Trigger> triggers;
    struct LayerState {
        std::string state;
        float time = 0;
    };
    std::map<int, LayerState> layers;
};

// An upper-body constraint rig; only its weight matters to the game.
class Rig : public Component {
  public:
    float weight = 1;
};

} // namespace platform
