/*
 * Turns a fixed horizontal field of view into the vertical one for the current screen and writes
 * it to the virtual or the normal camera.
 */
#include "presentation/CameraVirtualAndNormalFOV.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include <cmath>

float CameraVirtualAndNormalFOV::VerticalFOV(float horizontalFOV, float defaultAspect,
                                             float aspect) {
    // With the defaults, aspect 0.5625 gives about 60 degrees; wider screens keep that, while 0.5
    // gives about 66.
    const float used = aspect <= defaultAspect ? aspect : defaultAspect;
    const float half = glm::radians(horizontalFOV) / 2;
    return glm::degrees(2 * std::atan(std::tan(half) / used));
}

void CameraVirtualAndNormalFOV::OnCreate() {
    if (!cam) cam = engine().FindObjectOfType<platform::Camera>();
    if (isVirtualCamera) virtualCamera = gameObject().GetComponent<platform::VirtualCamera>();
    Fit();
}

void CameraVirtualAndNormalFOV::Fit() {
    if (!cam) return;
    const float fov = VerticalFOV(defaultFOV, defaultAspect, cam->aspect());
    if (isVirtualCamera) {
        if (virtualCamera) virtualCamera->fieldOfView = fov;
    } else {
        cam->fieldOfView = fov;
    }
}
