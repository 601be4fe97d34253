#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace platform {
class Animator;
}

// The museum building's looks for its animator's states: each level's wing rises out of the
// ground when its state plays from the start and stands complete when it plays at its end.
// Wings of earlier levels stay up; the first wing is the museum as it starts.
class MuseumBuilding : public platform::Component {
  public:
    struct Wing {
        std::string state;
        std::vector<platform::Ref<platform::GameObject>> parts; // grow from their origins
    };
    platform::Ref<platform::Animator> anim;
    std::vector<Wing> wings;
    float duration = 1.2f;

    // How far each wing stands, 0..1.
    float Raised(size_t wing) const;

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    int WingOf(const std::string& state) const;
    void Apply();
    std::vector<std::vector<glm::vec3>> fullScale;
    std::vector<float> applied; // each wing's raise as its parts were last posed
    std::string playing;
    int current = 0;
    float t = 1e9f; // the museum as it starts stands complete
};
