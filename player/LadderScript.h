#pragma once
#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Ref.h"
#include <functional>
#include <glm/glm.hpp>
#include <vector>

namespace platform {
class Collider;
}
class PlayerScript;
class WorkPlace;

// A workplace's ladder: its segments, its two entry triggers ("LadderTop" on the rim,
// "LadderBot" at the bottom) and the ends of the climb.
class LadderScript : public platform::Component {
  public:
    platform::Ref<WorkPlace> workPlace;
    platform::Ref<platform::Collider> colTop, colBot;
    platform::Ref<platform::GameObject> topExitPoint, botExitPoint;
    std::function<platform::GameObject*(platform::Engine&)> prefLadder; // one segment
    float ladderSpace = 13.42454f;
    float topY = -0.5f;
    float botY = -0.3f;
    int count = 23;

    // The entry triggers are on when asked, and always from stage 5 on.
    void ActiveCollider(bool on);

  protected:
    void OnStart() override;
};

// A workplace's elevator shaft with its cars; each car carries one rider at a time.
class ElevatorScript : public platform::Component {
  public:
    struct Elevator {
        platform::Ref<platform::GameObject> tr;
        platform::Curve speedCurve; // ride progress 0..1 over seconds
        platform::Ref<PlayerScript> player;
        bool top = false;
        glm::vec3 startMove{0.0f};
        float t = 0;
        bool isUsing = false;
    };

    platform::Ref<platform::GameObject> trScale;
    std::vector<Elevator> elevators;
    platform::Ref<platform::GameObject> trBotCollider;
    int needStage = 0;
    glm::vec3 v3Scale{1.0f};
    float s = 0;

    void UpdateScale(float l);
    // Puts the rider into the first free car; false when every car is taken.
    bool Enter(bool top, PlayerScript& p);
    bool HasFreeCar() const;

  protected:
    void OnFrame() override;

  private:
    void Arrive(Elevator& car);
};
