/*
 * Blends a full-screen image between clear and black in unscaled time, then runs one follow-up
 * action. Begin sets the end colours and resets the clock, and OnAfterFrame advances the blend
 * until the fade time is reached.
 */
#include "shell/FadeScript.h"
#include "platform/core/Engine.h"
#include "shell/Corv.h"
#include <algorithm>

namespace Corvanth {

void FadeScript::OnCreate() {
    fadeScript = this;
    image = gameObject().GetComponent<platform::Image>();
    StartFade(false);
}

void FadeScript::OnDestroy() {
    if (fadeScript == this) fadeScript.Reset();
}

void FadeScript::StartFade(bool fadeToBlack, std::function<void()> then) {
    if (!fadeScript) {
        if (then) then();
        return;
    }
    fadeScript->Begin(fadeToBlack, std::move(then));
}

void FadeScript::Begin(bool fadeToBlack, std::function<void()> then) {
    colorFrom = {0, 0, 0, fadeToBlack ? 0.0f : 1.0f};
    colorTo = {0, 0, 0, fadeToBlack ? 1.0f : 0.0f};
    if (image) {
        image->color = colorFrom;
        image->raycastTarget = true;
    }
    time = 0;
    animate = true;
    // A fade begun while another runs replaces that one's action, which is then not run.
    action = std::move(then);
}

void FadeScript::OnAfterFrame() {
    if (!animate) return;
    const float fadeTime = Corv::Settings ? Corv::Settings->otherSettings.fadeTime : 0.375f;
    time += engine().time.unscaledDeltaTime;
    // With a fade time of 0.375, 0.1875 s gives 0.5; a time of zero or less ends the fade on its
    // first frame.
    const float k = fadeTime > 0 ? std::clamp(time / fadeTime, 0.0f, 1.0f) : 1.0f;
    if (image) image->color = colorFrom + (colorTo - colorFrom) * k;
    if (time < fadeTime) return;
    time = 0;
    animate = false;
    if (image) image->raycastTarget = false;
    // Taken out before the call, because the action may start a new fade whose own action must not
    // be cleared afterwards.
    auto pending = std::move(action);
    action = nullptr;
    if (pending) pending();
}

} // namespace Corvanth
