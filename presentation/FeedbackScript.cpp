/*
 * Each start sets the text, colour and curve time, after which every frame scales the object along
 * the curve until its last key is reached and isMoving goes off.
 */
#include "presentation/FeedbackScript.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

void FeedbackScript::OnCreate() {
    instance = this;
    Scale(popupCurve.Evaluate(0));
}

void FeedbackScript::StartFeedback(ColorType color) {
    const std::string txt =
        feedbacks.empty() ? std::string()
                          : feedbacks[size_t(engine().random.Range(0, int(feedbacks.size())))];
    StartFeedback(txt, color);
}

void FeedbackScript::StartFeedback(const std::string& txt, ColorType color) {
    // The first matching entry wins; a colour without an entry leaves the text in the colour it
    // already had.
    for (const ColorSet& entry : colors)
        if (entry.colorType == color) {
            if (feedbackText) feedbackText->color = entry.color;
            break;
        }
    isMoving = true;
    if (feedbackText) feedbackText->text = txt;
    elapsedTime = 0;
    Scale(popupCurve.Evaluate(0));
}

void FeedbackScript::OnFrame() {
    if (!isMoving) return;
    // This is curve time, not seconds: at speed 2, a curve ending at 1.5 is over after 0.75 s.
    elapsedTime += engine().time.deltaTime * speed;
    Scale(popupCurve.Evaluate(elapsedTime));
    if (!platform::Time::Reached(elapsedTime, popupCurve.LastKeyTime())) return;
    // Ends on the curve's last value, not a rounding short of it.
    Scale(popupCurve.Evaluate(popupCurve.LastKeyTime()));
    isMoving = false;
}

bool FeedbackScript::Showing() const {
    return scaleObj && scaleObj->transform.localScale->x > 0;
}

void FeedbackScript::Scale(float s) {
    if (scaleObj) scaleObj->transform.localScale = glm::vec3(s);
}
