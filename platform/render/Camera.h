#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <vector>

namespace platform {

// Where a camera is and what it sees: the unit the brain blends.
struct CameraPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60;
};

// Smooth start and stop over t in 0..1.
float EaseInOut(float t);
CameraPose BlendPoses(const CameraPose& from, const CameraPose& to, float weight);
// A rotation whose forward (+Z) points along `direction`, keeping +Y up.
glm::quat LookRotation(glm::vec3 direction);
// The turn whose frame has columns r, u and f (right, up, forward), as glm::quat_cast gives it.
glm::quat FrameRotation(const glm::vec3& r, const glm::vec3& u, const glm::vec3& f);

// A virtual camera: a shot the camera brain blends to while the object is active. The live one
// is the active camera enabled most recently.
//
// With a follow target the shot sits at target + offset and looks at target + lookOffset;
// without one it is the object's own transform.
class VirtualCamera : public Component {
  public:
    float fieldOfView = 60;
    int priority = 0;
    Ref<GameObject> follow;
    glm::vec3 offset{0, 16, -11};
    glm::vec3 lookOffset{0.0f};
    // Keeps the followed object in view: when static geometry lies between the look point and
    // the shot's place, the camera moves in along that line to just short of it.
    bool avoidObstacles = false;
    float obstacleMargin = 0.3f;
    uint32_t obstacleLayers = 1u; // the collider layers that hide (bit n for layer n)

    CameraPose Pose() const;
    // Where the camera can stand to see `target` from `wanted` (see avoidObstacles). Asked
    // again with the same target, place, margin and layers while the static geometry is
    // unchanged, it answers as before without casting a ray.
    glm::vec3 Unobstructed(glm::vec3 target, glm::vec3 wanted) const;
    // Grows each time any virtual camera is enabled; the brain takes the largest as live.
    uint64_t enableOrder() const { return order; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    glm::vec3 Search(glm::vec3 target, glm::vec3 wanted) const;

    uint64_t order = 0;
    // What the last search read but the static geometry, compared bit for bit, and its answer.
    struct SearchInputs {
        glm::vec3 target, wanted;
        float margin;
        uint32_t layers;
        bool operator==(const SearchInputs& o) const;
    };
    mutable bool searched = false;
    mutable uint64_t searchedGeometry = 0;
    mutable SearchInputs searchedInputs{};
    mutable glm::vec3 found{0.0f};
};

// The blend between shots, free of the scene so it can be tested alone. Each Update names the
// live shot (an id and its current pose); a change of id starts a blend from wherever the
// output was, lasting the blend time given at that moment.
class CameraBlender {
  public:
    CameraPose Update(uint64_t liveId, const CameraPose& live, float blendSeconds, float dt);
    bool blending() const { return duration > 0 && elapsed < duration; }
    float weight() const; // of the live shot, 0..1
    uint64_t liveId() const { return current; }

  private:
    uint64_t current = 0;
    bool hasShot = false;
    CameraPose from, output;
    float duration = 0, elapsed = 0;
};

// The real camera's lens. Screen points are on the interface canvas (origin top left), whose
// size the window driver sets from its scaler; headless it is the 720×1280 reference.
class Camera : public Component {
  public:
    float fieldOfView = 60; // vertical, degrees
    float nearClip = 0.3f, farClip = 400;
    glm::vec2 canvasSize{720, 1280};

    float aspect() const { return canvasSize.x / canvasSize.y; }
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    // The canvas point of a world point; nullopt behind the camera.
    std::optional<glm::vec2> WorldToScreen(glm::vec3 world) const;
};

// Drives the real camera on its object from the live virtual camera, blending over
// defaultBlend seconds when the live one changes (the time is read when the blend starts).
class CameraBrain : public Component {
  public:
    float defaultBlend = 1.5f;

    VirtualCamera* LiveCamera() const;
    const CameraBlender& blender() const { return blend; }

  protected:
    void OnAfterFrame() override;

  private:
    CameraBlender blend;
};

} // namespace platform
