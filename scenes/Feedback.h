#pragma once
#include "platform/core/Curve.h"
#include "platform/core/Engine.h"
#include <glm/glm.hpp>

class CameraManager;

namespace scenes {

class TuningReader;
struct Interface;

// The tuning section "feedback": the floating numbers and the central text.
struct FeedbackTuning {
    int floatingCount = 10;
    float floatingSpeed = 1;
    float floatingSize = 40;
    platform::Curve floatingMove = platform::Curve::Linear({{0, 0.5f}, {1, 2.5f}});
    platform::Curve floatingScale =
        platform::Curve::Linear({{0, 0.5f}, {0.15f, 1.2f}, {0.3f, 1}, {1, 0.8f}});
    float feedbackSpeed = 1;
    float feedbackSize = 72;
    platform::Curve popup =
        platform::Curve::Linear({{0, 0}, {0.15f, 1.2f}, {0.3f, 1}, {1.3f, 1}, {1.5f, 0}});
    void Read(TuningReader& r);
};

// The camera director, the floating numbers and the central feedback text:
//   CameraDirector (CameraManager; the game scene puts it on the player so its height follows
//   the view)
//   DamageIndicator (DamageIndicator) → FloatingText × floatingCount (DamageTextScript) → Text
//   Canvas → Feedback (FeedbackScript; RectTransform at the centre, Text)
// Adds "camera" and "feedback" to the state dump.
CameraManager* BuildFeedback(platform::Engine& engine, const Interface& ui,
                             const FeedbackTuning& tuning);

} // namespace scenes
