#pragma once
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "shell/SettingsData.h"

namespace Corvanth {

// The loading screen's bar: holds the load with "Fill Bar" until it has filled.
class LoadFillBar : public platform::Component {
  public:
    static inline platform::Ref<LoadFillBar> loadFillBar;

    SettingsData::LoadSettings::LoadingType loadType{};
    platform::Ref<platform::Image> fillImage;
    bool startFill = false;
    float time = 0;

    void Now();

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnAfterFrame() override;
    void OnDestroy() override;

  private:
    void Finish();
    bool finished = false;
};

// The plain loading image: shown only for the black loading style, in the configured colour.
class LoadBlackImage : public platform::Component {
  protected:
    void OnCreate() override { Apply(); }
    void OnStart() override { Apply(); }
    void OnFrame() override {
        Apply();
        SetEnabled(false);
    }

  private:
    void Apply();
};

} // namespace Corvanth
