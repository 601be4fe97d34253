#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <glm/glm.hpp>
#include <vector>

class WorkPlace;

// The last guard against falling out of the world: a character that drops well below the
// deepest floor it could stand on is put back on solid ground beside its workplace's pit.
class FallGuard : public platform::Component {
  public:
    struct SafePlace {
        platform::Ref<WorkPlace> workPlace;
        glm::vec3 point{0.0f}; // world position beside that pit
    };
    std::vector<SafePlace> places; // the first serves a character with no workplace
    float margin = 6;              // below the pit's floor before the guard acts
    int rescues = 0;

    // The height under which a character on that workplace is lost.
    float KillHeight(const WorkPlace* workPlace) const;

  protected:
    void OnAfterFrame() override;
};
