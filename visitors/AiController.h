#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "visitors/AiPoints.h"
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string_view>

namespace platform {
class Animator;
class NavMeshAgent;
} // namespace platform
class AiManager;
class AnimationPopup;

// One museum visitor. Stands a second after it appears, then walks from one free point of
// interest to another, turning to the exhibit and looking at it for `wait` seconds. Sent to an
// exit by the ticket desk, it walks there, shrinks away and pops up again 5 to 10 seconds
// later, wandering anew.
//
// Every frame while active, in this order: the animator's "speed" follows the walk; arrival
// within 0.5 units stops the walk (at an exit: vanish and schedule Respawn); standing counts
// towards `wait`, then the next point; standing at a point with a look target turns towards
// it over 0.5 s, level.
class AiController : public platform::Component {
  public:
    enum class State { Inactive, Standing, Walking, Looking, Exiting, Gone };

    platform::Ref<AiManager> manager;
    int wait = 5;
    bool exit = false;
    bool active = false;
    bool isMove = false;
    int currentPoint = -1; // index into the manager's points; -1: none held
    glm::vec3 targetPos{0.0f};
    float waitTimer = 0;
    glm::quat startRotation{1, 0, 0, 0};
    float lookDelta = 0;
    glm::vec3 lookDirection{0.0f};

    static constexpr float kFirstDelay = 1.0f, kRespawnDelay = 0.5f;
    static constexpr float kGoneMin = 5.0f, kGoneMax = 10.0f;

    void Exit(glm::vec3 pos);
    void SetMove(bool move);
    void Delay();
    void Respawn();
    void GetNewPoint();
    void GoToTarget();
    void GoToTarget(glm::vec3 pos);

    AiPoints::Point* CurrentPoint() const;
    State state() const;

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    AiPoints* Points() const;
    void Release();
    void Arrive();
    void Look();
    platform::Ref<platform::Animator> anim;
    platform::Ref<platform::NavMeshAgent> agent;
    platform::Ref<AnimationPopup> popup;
    // The finished turn last written, to tell when it needs no writing again.
    glm::vec3 lookedAt{std::numeric_limits<float>::quiet_NaN()};
    uint64_t lookedVersion = 0;
};

std::string_view StateName(AiController::State state);
