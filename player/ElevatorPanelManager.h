#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Image;
}

// The panel announcing a newly available elevator; it freezes the player until closed.
class ElevatorPanelManager : public platform::Component {
  public:
    platform::Ref<platform::GameObject> objPanel;
    platform::Ref<platform::Image> imgBack;
    bool close = false;
    // The pop-up and the fade of the panel arrive with the interface effects; until then the
    // panel is simply shown and, on closing, hidden.
    void Show();
    void Close();
};
