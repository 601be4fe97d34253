#pragma once
#include "platform/core/Component.h"

// Sets its canvas to screen-overlay drawing, scaled from the 720 × 1280 reference: matching
// width on screens narrower than 0.6 (aspect floored to a tenth), height on wider ones.
class CanvasModifier : public platform::Component {
  public:
    // The scaler's match for a camera aspect (width ÷ height).
    static float MatchFor(float aspect);

  protected:
    void OnCreate() override;
};

// Keeps the horizontal field of view of the camera on its object fixed, whatever the aspect.
class FOVScaler : public platform::Component {
  public:
    float fixedHorizontalFOV = 35.98339f;
    // The vertical field of view, in degrees, that keeps fixedHorizontalFOV at this aspect.
    static float VerticalFov(float horizontalFov, float aspect);

  protected:
    void OnCreate() override { Apply(); }
    void OnEnable() override { Apply(); }

  private:
    void Apply();
};
