#pragma once
#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Ref.h"
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace platform {
class Text;
}

// The central feedback text ("COMPLETED!"): pops up by a scale curve in a palette colour. A
// start while it runs restarts it with the new text.
class FeedbackScript : public platform::Component {
  public:
    struct ColorSet {
        enum class ColorType { White, Back, Grey, Red, Orange, Yellow, Green, Blue, Purple, Pink };
        std::string n;
        ColorType colorType = ColorType::White;
        glm::vec4 color{1.0f};
    };
    using ColorType = ColorSet::ColorType;

    static inline platform::Ref<FeedbackScript> instance;

    std::vector<std::string> feedbacks;
    float speed = 1;
    // Starts and ends at 0, so the text is hidden until started and after it has run.
    platform::Curve popupCurve =
        platform::Curve::Linear({{0, 0}, {0.15f, 1.2f}, {0.3f, 1}, {1.3f, 1}, {1.5f, 0}});
    platform::Ref<platform::GameObject> scaleObj;
    platform::Ref<platform::Text> feedbackText;
    float elapsedTime = 0;
    bool isMoving = false;
    std::vector<ColorSet> colors;

    void StartFeedback(ColorType color);
    void StartFeedback(const std::string& txt, ColorType color);
    bool IsPlaying() const { return isMoving; }
    // The text while it can be seen, for the state dump.
    bool Showing() const;

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override {
        if (instance == this) instance.Reset();
    }

  private:
    void Scale(float s);
};
