#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <functional>
#include <string>
#include <vector>

namespace platform {
class Engine;
class GameObject;
class PointerHandler;
} // namespace platform

namespace Corvanth {

// The device's alert dialog, as an interface panel of our own drawn over everything: a title,
// a message, a positive and a neutral button. Pressing a button runs its callback and then
// dismisses the dialog; a tap beside the card or the escape key dismisses it too. Every
// dismissal runs the dismissal callback, which may show the dialog again.
//   AlertDialog (Canvas, AlertDialog; PointerEvents when the scene has none)
//     Backdrop (full screen, catches taps) → Card → Title, Line 1..n, Neutral, Positive
class AlertDialog : public platform::Component {
  public:
    static AlertDialog* Create(platform::Engine& engine, const std::string& title,
                               const std::string& message);

    void SetPositiveButton(const std::string& label, std::function<void()> onClick);
    void SetNeutralButton(const std::string& label, std::function<void()> onClick);
    void SetOnDismiss(std::function<void()> onDismiss);
    void Show();
    void Dismiss();
    bool shown() const;

    platform::Ref<platform::PointerHandler> backdrop, positive, neutral;

    // Breaks text into lines of at most `width` characters at spaces (a longer word keeps a
    // line of its own).
    static std::vector<std::string> Wrap(const std::string& text, size_t width);

  protected:
    void OnFrame() override;

  private:
    platform::GameObject* Panel() const;
    void Press(const std::function<void()>& onClick);
    std::function<void()> onPositive, onNeutral, onDismiss;
};

} // namespace Corvanth
