#pragma once
#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include <glm/glm.hpp>

// Pops its object up from nothing to its own size with a slight overshoot, or shrinks it away.
class AnimationPopup : public platform::Component {
  public:
    glm::vec3 currentScale{1.0f}; // the object's own scale, taken when created
    bool reverse = false;
    bool startAnimation = false; // set by StartPopup and enabling, which wake the animation
    float t = 0;
    bool ownCurve = false; // keep scaleCurve as set; else the default replaces it at each start
    platform::Curve scaleCurve;
    int starts = 0; // every start, forwards or backwards, for those who check it was asked

    void StartPopup(bool reverse);

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnAfterFrame() override;

  private:
    void PrepareCurve();
};
