#pragma once
#include "platform/core/Component.h"

namespace platform {

// A virtual camera: a shot the camera brain blends to while the object is active. The live one
// is the active camera enabled most recently.
class VirtualCamera : public Component {
  public:
    float fieldOfView = 60;
    int priority = 0;
};

// Blends the real camera between virtual cameras; the blend time is read when a blend starts.
class CameraBrain : public Component {
  public:
    float defaultBlend = 1.5f;
};

} // namespace platform
