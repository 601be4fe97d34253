/*
 * Moves a 0 to 1 position by real time, in either direction, and blends the image's colour between
 * transparent and its own accordingly.
 */
#include "ui/ImageFadeIn.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "shell/Corv.h"
#include <algorithm>

void ImageFadeIn::OnCreate() {
    _image = gameObject().GetComponent<platform::Image>();
    // Must be read before OnEnable starts the fade, which overwrites the image's colour with the
    // transparent one.
    if (_image) _imageColor = _image->color;
    _startColor = glm::vec4(0.0f);
}

void ImageFadeIn::StartFade(bool rev) {
    reverse = rev;
    _time = rev ? 1.0f : 0.0f;
    Apply();
    _animate = true;
}

void ImageFadeIn::OnAfterFrame() {
    if (!_animate) return;
    const float seconds =
        Corvanth::Corv::Settings ? Corvanth::Corv::Settings->otherSettings.imageFadeInTime : 0.25f;
    // A duration of zero or less completes the fade in one step instead of dividing by it.
    const float step = seconds > 0 ? engine().time.unscaledDeltaTime / seconds : 1.0f;
    _time += step * (reverse ? -1.0f : 1.0f);
    Apply();
    if (reverse ? _time <= 0 : _time >= 1) _animate = false;
}

void ImageFadeIn::Apply() {
    if (_image)
        _image->color = _startColor + (_imageColor - _startColor) * std::clamp(_time, 0.0f, 1.0f);
}
