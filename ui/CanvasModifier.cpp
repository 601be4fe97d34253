/*
 * Adapts the canvas scaling and the camera's field of view to the camera's aspect, read at
 * creation and, for the field of view, again at each enabling.
 */
#include "ui/CanvasModifier.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include <cmath>

float CanvasModifier::MatchFor(float aspect) {
    // An aspect of 0.5625 floors to 0.5 and matches width (0); 0.75 floors to 0.7 and matches
    // height (1).
    return std::floor(aspect * 10) / 10 <= 0.5f ? 0.0f : 1.0f;
}

void CanvasModifier::OnCreate() {
    auto* canvas = gameObject().GetComponent<platform::Canvas>();
    if (!canvas) return;
    platform::Camera* camera = engine().FindObjectOfType<platform::Camera>();
    canvas->worldCamera = camera;
    canvas->renderMode = platform::Canvas::RenderMode::ScreenSpaceOverlay;
    if (!canvas->scaler) return; // a canvas without a scaler keeps its scaling
    canvas->scaler->reference = {720, 1280};
    if (camera) canvas->scaler->match = MatchFor(camera->aspect());
}

float FOVScaler::VerticalFov(float horizontalFov, float aspect) {
    const float half = glm::radians(horizontalFov) / 2;
    // The half-angle tangents relate as width to height: 35.98 degrees across at aspect 0.5625
    // gives about 60 degrees vertically.
    return glm::degrees(2 * std::atan(std::tan(half) / aspect));
}

void FOVScaler::Apply() {
    if (auto* camera = gameObject().GetComponent<platform::Camera>())
        camera->fieldOfView = VerticalFov(fixedHorizontalFOV, camera->aspect());
}
