#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "presentation/GuideStrip.h"
#include <glm/glm.hpp>
#include <vector>

// The guide path of the first island's two tutorials: after every frame the line is laid again
// from the player along the direction points his status still has ahead (a slot left empty is
// skipped), and its texture scrolls on. With neither tutorial marker of the game manager on,
// the line and its texture stand still.
class SplineManager : public platform::Component {
  public:
    platform::Ref<GuideStrip> spline;
    float moveSpeed = 5; // texture units per second

    static constexpr float kRaise = 0.15f; // above the waypoints, clear of the ground

    const std::vector<glm::vec3>& DirectionList() const { return directionList; }
    const std::vector<glm::vec3>& NormalList() const { return normalList; }

  protected:
    void OnStart() override;
    void OnAfterFrame() override;

  private:
    platform::Ref<GuideStrip> stripMesh;
    std::vector<glm::vec3> directionList, normalList;
    std::vector<SplinePoint> splinePoints;

    bool Rebuild();
};
