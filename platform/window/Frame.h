#pragma once
#include "platform/window/GlApi.h"
#include "platform/window/ParticleRenderer.h"
#include "platform/window/SceneRenderer.h"
#include "platform/window/UiRenderer.h"

namespace platform {

// One frame's drawing, the same in the native window and the browser: the sky, the scene, its
// particles and the interface. The interface is laid out first, because its screen shades
// tint everything drawn before it.
inline void DrawFrame(const Engine& engine, const Camera* camera, SceneRenderer& scene,
                      ParticleRenderer& particles, UiRenderer* ui, glm::vec2 canvasSize,
                      glm::ivec2 drawableSize) {
    if (camera && !camera->isActiveAndEnabled()) camera = nullptr;
    const Tint tint = ui ? ui->Prepare(engine, camera, canvasSize, drawableSize) : Tint{};
    const glm::vec3 sky = tint(kSkyColor);
    gl::glClearColor(sky.r, sky.g, sky.b, 1);
    gl::glDepthMask(GL_TRUE);
    gl::glViewport(0, 0, drawableSize.x, drawableSize.y);
    gl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!tint.hides()) { // an opaque shade (a fade at black) hides the world
        scene.Draw(engine, camera, drawableSize, tint);
        particles.Draw(engine, camera, drawableSize, tint);
    }
    if (ui) ui->Draw(canvasSize, drawableSize);
}

} // namespace platform
