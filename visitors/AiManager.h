#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <vector>

class AiController;
class AiPoints;

// The visitors of one museum: one more is activated for every finished stand. While the saved
// game is restored they appear two seconds apart, the first at once.
class AiManager : public platform::Component {
  public:
    platform::Ref<AiPoints> aiPoints;
    std::vector<platform::Ref<AiController>> visitors;
    int visitorIndex = 0;

    static constexpr float kRestoreSpacing = 2.0f;

    void ActiveNew(bool start);

  protected:
    void OnCreate() override;

  private:
    platform::Sequence ActiveDelay(int index);
    void Activate(int index);
};
