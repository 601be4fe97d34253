#pragma once
#include "platform/core/Component.h"

// A boost button. So far it records being shown and clicked; the offer timer, the rewarded
// advertisement and the boost itself arrive with the boosts.
class ButtonTimer : public platform::Component {
  public:
    enum class EffectType { Speed = 0, Bike = 1, Infinity = 2 };
    EffectType effectType = EffectType::Speed;
    bool shown = false;
    int clicks = 0;
    void Click() { ++clicks; }
    void ShowButton(bool on, bool /*force*/) { shown = on; }
};
