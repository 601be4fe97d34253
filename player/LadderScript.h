#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Collider;
}
class WorkPlace;

// A workplace's ladder. So far its entry triggers and ends; building the segments and the
// climbing procedures arrive with ladders and elevators.
class LadderScript : public platform::Component {
  public:
    platform::Ref<WorkPlace> workPlace;
    platform::Ref<platform::Collider> colTop, colBot;
    platform::Ref<platform::GameObject> topExitPoint, botExitPoint;
    float topY = -0.5f;
    float botY = -0.3f;
};

// A workplace's elevator shaft. So far only its presence; cars and rides arrive with ladders
// and elevators.
class ElevatorScript : public platform::Component {
  public:
    int needStage = 0;
    platform::Ref<platform::GameObject> trBotCollider;
};
