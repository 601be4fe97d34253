#pragma once
#include "platform/core/Component.h"

namespace Corvanth {

// The bootstrap component: the first one makes its object the persistent shell object and runs
// start-up; any later one (a scene started directly) removes itself.
class Initialize : public platform::Component {
  public:
    void Init();

  protected:
    void OnCreate() override { Init(); }
    void OnDestroy() override;
};

// Hides development-only objects in release builds.
class DisableOnRelease : public platform::Component {
  protected:
    void OnCreate() override;
};

// Markers of the shell's services on the shell object; no behaviour.
class Development : public platform::Component {};
class OtherSettings : public platform::Component {};
class SDKScript : public platform::Component {};

} // namespace Corvanth
