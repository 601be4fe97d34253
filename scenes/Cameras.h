#pragma once
#include "platform/core/Engine.h"
#include <glm/glm.hpp>
#include <vector>

class GameManager;
namespace platform {
class Camera;
class VirtualCamera;
} // namespace platform

namespace scenes {

class TuningReader;

// The tuning section "cameras": the shots around the player.
struct CameraTuning {
    struct Shot {
        glm::vec3 offset{0, 16, -11}; // from the followed character
        glm::vec3 look{0.0f};         // the point looked at, from the character
        float fieldOfView = 60;
        void Read(TuningReader& r);
    };
    // Behind and above in the open, closer and steeper in the pit, from the side on the
    // elevator, high over the museum.
    Shot normal{{0, 16, -11}, {0, 0, 0}, 60};
    Shot work{{0, 10.5f, -5.5f}, {0, 0, 0.5f}, 60};
    Shot elevator{{-7, 7, -7}, {0, 1, 0}, 55};
    Shot museum{{0, 18, -9}, {0, 0, 2}, 62};

    void Read(TuningReader& r);
};

struct CameraRig {
    platform::Camera* lens = nullptr;
    std::vector<platform::VirtualCamera*> shots; // each follows the player once it exists
};

// The main camera with its brain, and one virtual camera per shot; wires the game manager's
// cameras (CamNormal active, the others inactive until a shot asks for them).
CameraRig BuildCameras(platform::Engine& engine, GameManager& gm, const CameraTuning& tuning);

} // namespace scenes
