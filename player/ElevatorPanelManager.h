#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Image;
}
class AnimationPopup;
class ImageFadeIn;

// The panel announcing a newly available elevator; it freezes the player until closed.
class ElevatorPanelManager : public platform::Component {
  public:
    platform::Ref<platform::GameObject> objPanel;
    platform::Ref<AnimationPopup> popup;
    platform::Ref<ImageFadeIn> fade;
    platform::Ref<platform::Image> imgBack; // catches touches while the panel is open
    bool close = false;

    void Show();
    // Bound to the panel's close control. The panel stays shown: it shrinks and fades away,
    // and the next Show plays both forwards again.
    void Close();
};
