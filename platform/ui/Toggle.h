#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {

// An on/off control: its state and the event run when the state changes.
class Toggle : public Component {
  public:
    bool isOn = false;
    Event<bool> onValueChanged;

    void SetIsOn(bool on) {
        if (on == isOn) return;
        isOn = on;
        onValueChanged.Invoke(on);
    }
};

} // namespace platform
