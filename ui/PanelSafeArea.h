#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Screen.h"

namespace platform {
class RectTransform;
}

// Fits a full-screen panel into the screen's safe area. Applied when created and in its first
// frame; later changes (a rotation) are not followed.
class PanelSafeArea : public platform::Component {
  public:
    platform::Ref<platform::RectTransform> Panel;
    platform::Screen::Area LastSafeArea{};

    void Refresh();
    void ApplySafeArea(platform::Screen::Area r);
    static platform::Screen::Area GetSafeArea() { return platform::Screen::safeArea; }

  protected:
    void OnCreate() override { Initialise(); }
    void OnStart() override { Initialise(); }
    void OnFrame() override;

  private:
    void Initialise();
};
