#pragma once
#include "platform/core/Component.h"
#include <map>
#include <string>

namespace platform {

// Animation as logic the game drives and tests read: parameters and the state each layer plays.
// There is no skeletal animation; the renderer may pose simple models from these values.
class Animator : public Component {
  public:
    void SetFloat(const std::string& name, float value) { floats[name] = value; }
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value) { bools[name] = value; }
    bool GetBool(const std::string& name) const;
    // A trigger stays set until a state consumes it or it is reset.
    void SetTrigger(const std::string& name) {
        triggers[name] = true;
        ++triggerSets[name];
    }
    void ResetTrigger(const std::string& name) { triggers[name] = false; }
    bool GetTrigger(const std::string& name) const;
    int triggerCount(const std::string& name) const; // how often it was set, for tests

    // Plays a named state on a layer from a normalised time (0 = start, 1 = end).
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0);
    const std::string& currentState(int layer = 0) const;
    float normalizedTime(int layer = 0) const;

    float speed = 1; // playback speed multiplier

  private:
    std::map<std::string, float> floats;
    std::map<std::string, bool> bools;
    std::map<std::string, bool> triggers;
    std::map<std::string, int> triggerSets;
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
