/*
 * Makes an object clickable with a press animation, a sound and a haptic tick. The pointer
 * handler's events set the direction of the animation and run the call, on press or on click
 * depending on callOnHold; OnAfterFrame then moves the scale towards its target.
 */
#include "ui/ButtonClick.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "presentation/SoundManager.h"
#include "shell/Corv.h"
#include <algorithm>

void ButtonClick::OnCreate() {
    auto* handler = gameObject().GetComponent<platform::PointerHandler>();
    if (!handler) handler = gameObject().AddComponent<platform::PointerHandler>();
    // The listeners are held by the handler and may outlast this component, so they capture a Ref
    // and test it at each event.
    platform::Ref<ButtonClick> self(this);
    handler->onDown.AddListener([self] {
        if (self && self->isActiveAndEnabled()) self->PointerDown();
    });
    handler->onUp.AddListener([self] {
        if (self && self->isActiveAndEnabled()) self->PointerUp();
    });
    handler->onClick.AddListener([self] {
        if (self && self->isActiveAndEnabled()) self->Click();
    });
}

void ButtonClick::PointerDown() {
    // Recorded only once: a later press can arrive mid-animation, when the scale is not the
    // resting one.
    if (!firstDown) {
        currentScale = transform().localScale;
        firstDown = true;
    }
    startAnimate = true;
    animateUp = false;
    if (callOnHold) CallFunction();
}

void ButtonClick::PointerUp() {
    animateUp = true;
}

void ButtonClick::Click() {
    if (!callOnHold) CallFunction();
}

void ButtonClick::CallFunction() {
    if (singleClick && _clickedOnce) return;
    // Set before onClick, so a listener that triggers the call again is stopped.
    if (singleClick) _clickedOnce = true;
    onClick.Invoke();
    Corvanth::Corv::PlayHaptic(Corvanth::Corv::HapticTypes::LightImpact);
    SoundManager::PlaySound(SoundManager::SoundType::Click, 1, 1, 0);
}

void ButtonClick::OnAfterFrame() {
    if (!startAnimate) return;
    const glm::vec3 target = animateUp ? currentScale : currentScale * kHeldScale;
    auto& scale = transform().localScale;
    const glm::vec3 d = target - scale;
    // The largest axis moves at the full speed, so a uniform scale shrinks by 3 per second.
    const float far = std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)});
    const float step = kSpeed * engine().time.unscaledDeltaTime;
    // When the scale is already at the target, far is 0 and the first branch avoids dividing by
    // it.
    scale = far <= step ? target : scale + d * (step / far);
    const glm::vec3 left = currentScale - scale;
    if (animateUp && glm::dot(left, left) < 1e-10f) {
        startAnimate = false;
        animateUp = false;
    }
}
