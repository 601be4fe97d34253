#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Camera;
class VirtualCamera;
} // namespace platform

// Keeps the horizontal field of view on screens narrower than 9:16 and the vertical one on
// wider screens, for the main camera or for the virtual camera on the same object.
class CameraVirtualAndNormalFOV : public platform::Component {
  public:
    bool isVirtualCamera = false;
    bool updateInEditor = false; // refit every frame, not only when created
    float defaultFOV = 35.98339f;
    float defaultAspect = 0.5625f;
    platform::Ref<platform::Camera> cam;
    platform::Ref<platform::VirtualCamera> virtualCamera;

    // The vertical field of view, in degrees, for a screen of this aspect (width / height).
    static float VerticalFOV(float horizontalFOV, float defaultAspect, float aspect);
    void Fit();

  protected:
    void OnCreate() override;
    void OnFrame() override {
        if (updateInEditor) Fit();
    }
};
