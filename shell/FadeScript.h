#pragma once
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include <functional>
#include <glm/glm.hpp>

namespace Corvanth {

// The full-screen fade to and from black of one scene (the last one created is active). While
// a fade runs its image catches touches, so nothing behind it can be pressed.
class FadeScript : public platform::Component {
  public:
    static inline platform::Ref<FadeScript> fadeScript;

    std::function<void()> action; // the one pending action
    glm::vec4 colorFrom{0, 0, 0, 1};
    glm::vec4 colorTo{0, 0, 0, 0};
    platform::Ref<platform::Image> image;
    bool animate = false;
    float time = 0;

    // Fades the active fade image; with no fade image in the scene the action runs at once.
    static void StartFade(bool fadeToBlack, std::function<void()> action = nullptr);

  protected:
    void OnCreate() override;
    void OnAfterFrame() override;
    void OnDestroy() override;

  private:
    void Begin(bool fadeToBlack, std::function<void()> then);
};

} // namespace Corvanth
