#pragma once
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/window/Tint.h"
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace platform {

// Draws the live particles of every visible ParticleEmitter over the scene: one camera-facing
// quad per particle, all in a single instanced draw. Depth-tested against the scene but not
// written, blended, so dust in the pit hides behind its walls and fades out.
class ParticleRenderer {
  public:
    bool Init(std::string* error);
    ~ParticleRenderer();
    void Draw(const Engine& engine, const Camera* camera, glm::ivec2 viewport, const Tint& tint);
    // Draws a particle, plain and tinted, so that the first dust of play compiles nothing.
    void WarmUp(glm::ivec2 viewport);
    int drawn() const { return lastDrawn; }

  private:
    struct Instance {
        glm::vec4 centreSize; // world position, size
        glm::vec4 color;
        float angle;
    };
    void Submit(const glm::mat4& view, const glm::mat4& viewProj, glm::ivec2 viewport,
                const Tint& tint);
    unsigned program = 0, vao = 0, quad = 0, indices = 0, instanceBuffer = 0;
    int uViewProj = -1, uRight = -1, uUp = -1, uTint = -1;
    size_t capacity = 0;
    std::vector<Instance> instances;
    int lastDrawn = 0;
};

} // namespace platform
