#include "ui/AnimationPopup.h"
#include "platform/core/Engine.h"

namespace {
constexpr float kSpeed = 4; // the default curve's one second plays in a quarter
}

void AnimationPopup::OnCreate() {
    // Must be read before OnEnable zeroes the scale, or the popup would end at nothing.
    currentScale = transform().localScale;
}

void AnimationPopup::OnEnable() {
    PrepareCurve();
    reverse = false;
    t = 0;
    startAnimation = true;
    transform().localScale = glm::vec3(0.0f);
    Wake(kAfterFrameCallIn);
}

void AnimationPopup::StartPopup(bool rev) {
    ++starts;
    PrepareCurve();
    reverse = rev;
    t = rev ? scaleCurve.LastKeyTime() : 0;
    startAnimation = true;
    transform().localScale = glm::vec3(0.0f);
    Wake(kAfterFrameCallIn);
}

void AnimationPopup::OnAfterFrame() {
    // Most pop-ups stand still at their size: they sit out the frames until the next start.
    if (!startAnimation) {
        Rest(kAfterFrameCallIn);
        return;
    }
    t += engine().time.deltaTime * kSpeed * (reverse ? -1.0f : 1.0f);
    transform().localScale = currentScale * scaleCurve.Evaluate(t);
    if (reverse ? t <= 0 : t >= scaleCurve.LastKeyTime()) startAnimation = false;
}

void AnimationPopup::PrepareCurve() {
    if (ownCurve) return;
    while (!scaleCurve.keys().empty())
        scaleCurve.RemoveKey(0);
    scaleCurve.AddKey(0, 0);
    scaleCurve.AddKey(0.5f, 1.1f);
    scaleCurve.AddKey(1, 1);
}
