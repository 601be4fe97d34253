#pragma once
#include "digging/BoneID.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/RunReset.h"
#include "platform/render/Render.h"
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace platform {
class Rigidbody;
}

// A loose bone: launched out of a broken brick, lying in the pit for 0.4 s, then pulled into
// the player's bag when the player comes close and the bag still has room.
class PlayerScript;
class BoneScript : public platform::Component {
  public:
    static constexpr float kWait = 0.4f;        // after activation, before it can be taken
    static constexpr float kPullSeconds = 0.3f; // flight time to the player
    static constexpr float kLaunchSpeed = 5.0f; // scale of the random launch velocity

    platform::Ref<platform::Rigidbody> rb;
    platform::Transform* tr = nullptr;
    bool collectAble = false;
    bool moveToPlayer = false;
    float tToPlayer = 0;
    glm::vec3 startPos{0.0f};
    BoneID boneID = BoneID::bone1;
    platform::MaterialRef mat;
    glm::vec3 velocity{0.0f};
    float t = 0;
    float magnetDistance = 4;
    platform::Ref<PlayerScript> magnetTarget; // the player's character, set by the pool

    // The bones on their way into the player's bag, from every workplace. It outlives scenes,
    // so entries of destroyed bones read as none and are skipped.
    static inline std::vector<platform::Ref<BoneScript>> moveBones;
    static inline const platform::RunReset resetRun{[] { moveBones.clear(); }};
    // Forgets every flying bone; the game scene's start calls it so a reloaded scene does not
    // count the old scene's bones against the bag.
    static void ClearMoveBones() { moveBones.clear(); }
    // Live entries of moveBones; stale ones are dropped on the way.
    static int MovingCount();

    void Init();
    void SetActive(bool on);
    void GiveVelocity();
    void SetPosition(const glm::vec3& pos);

  protected:
    void OnCreate() override;
    void OnFrame() override;

  private:
    struct Placements {
        uint64_t player = 0, bone = 0;
        float reach = -1;
    };
    Placements farFrom; // when the magnet last found the player out of reach
    void StartPull();
    void Pull();
    void LeaveMoveBones();
};
