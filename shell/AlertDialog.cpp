/*
 * Builds a message box out of interface objects and answers its clicks and the escape key. Create
 * lays out the whole tree once and connects the handlers; the setters then fill in labels and
 * callbacks. No separate flag says whether the dialog is up: that is the active state of the
 * backdrop, which Show turns on and Dismiss turns off. Both buttons, the backdrop and escape end
 * in Dismiss, the one place that runs the dismissal callback.
 */
#include "shell/AlertDialog.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include <sstream>

namespace Corvanth {

using platform::Engine;
using platform::GameObject;

namespace {

constexpr glm::vec4 kShade{0, 0, 0, 0.6f}, kCard{0.97f, 0.96f, 0.93f, 1},
    kInk{0.12f, 0.14f, 0.2f, 1}, kPositive{0.3f, 0.62f, 0.2f, 1}, kNeutral{0.86f, 0.84f, 0.8f, 1};
constexpr float kCardWidth = 600, kLineHeight = 44;
// Counted in characters, not layout units. Nothing measures the text, so a change to the card
// width or the message font size calls for a new value here.
constexpr size_t kLineWidth = 30;

// Both anchors share one point, so `size` is the full size. In the card, anchor y 0 is the top
// edge and 1 the bottom, with y growing downwards: the buttons' -80 lies above the bottom edge.
GameObject* Rect(Engine& engine, const char* name, GameObject* parent, glm::vec2 position,
                 glm::vec2 size, glm::vec2 anchor = glm::vec2(0.5f)) {
    GameObject* o = engine.CreateObject(name, parent);
    auto* rt = o->AddComponent<platform::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
}

platform::Text* Words(GameObject* o, const std::string& text, float size, glm::vec4 color) {
    auto* t = o->AddComponent<platform::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    return t;
}

platform::PointerHandler* Plate(GameObject* o, glm::vec4 color, float radius) {
    auto* image = o->AddComponent<platform::Image>();
    image->color = color;
    image->cornerRadius = glm::vec4(radius);
    return o->AddComponent<platform::PointerHandler>();
}

} // namespace

// Reading with >> drops all whitespace, so line breaks and double spaces in the message become
// single spaces, and blank text gives no lines. With width 10, "one two three" gives "one two" and
// "three", because 7 + 1 + 5 exceeds 10.
std::vector<std::string> AlertDialog::Wrap(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        // The empty test keeps a word longer than `width` from pushing a blank line ahead of
        // itself.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

AlertDialog* AlertDialog::Create(Engine& engine, const std::string& title,
                                 const std::string& message) {
    // Looked up before the dialog adds its own, so a scene that already routes pointer events does
    // not get a second router.
    const bool routed = engine.FindObjectOfType<platform::PointerEvents>() != nullptr;
    GameObject* root = engine.CreateObject("AlertDialog");
    root->AddComponent<platform::Canvas>();
    auto* dialog = root->AddComponent<AlertDialog>();
    if (!routed) root->AddComponent<platform::PointerEvents>();
    GameObject* back = engine.CreateObject("Backdrop", root, false);
    auto* backRect = back->AddComponent<platform::RectTransform>();
    backRect->anchorMin = {0, 0};
    backRect->anchorMax = {1, 1};
    backRect->sizeDelta = {0, 0};
    dialog->backdrop = Plate(back, kShade, 0);

    const std::vector<std::string> lines = Wrap(message, kLineWidth);
    // Three lines give 120 + 132 + 150 = 402: the last line is placed at 218 and the buttons at
    // 402 - 80 = 322.
    const float height = 120 + kLineHeight * float(lines.size()) + 150;
    GameObject* card = Rect(engine, "Card", back, {0, 0}, {kCardWidth, height});
    Plate(card, kCard, 28); // catches taps on the card, so only a tap beside it dismisses
    Words(Rect(engine, "Title", card, {0, 60}, {kCardWidth - 60, 60}, {0.5f, 0}), title, 48, kInk);
    for (size_t i = 0; i < lines.size(); ++i)
        Words(Rect(engine, "Line", card, {0, 130 + kLineHeight * float(i)},
                   {kCardWidth - 60, kLineHeight}, {0.5f, 0}),
              lines[i], 32, kInk);
    GameObject* neutral = Rect(engine, "Neutral", card, {-140, -80}, {250, 90}, {0.5f, 1});
    dialog->neutral = Plate(neutral, kNeutral, 20);
    // The label starts empty, but the Text must exist: SetNeutralButton looks it up on the
    // handler's object. The same holds for the positive button.
    Words(neutral, "", 34, kInk);
    GameObject* positive = Rect(engine, "Positive", card, {140, -80}, {250, 90}, {0.5f, 1});
    dialog->positive = Plate(positive, kPositive, 20);
    Words(positive, "", 38, glm::vec4(1));

    dialog->backdrop->onClick.AddListener([dialog] { dialog->Dismiss(); });
    // The callback is read from the dialog at the click, so one set after Create, or replaced
    // later, is the one that runs.
    dialog->positive->onClick.AddListener([dialog] { dialog->Press(dialog->onPositive); });
    dialog->neutral->onClick.AddListener([dialog] { dialog->Press(dialog->onNeutral); });
    return dialog;
}

void AlertDialog::SetPositiveButton(const std::string& label, std::function<void()> onClick) {
    positive->gameObject().GetComponent<platform::Text>()->text = label;
    onPositive = std::move(onClick);
}

void AlertDialog::SetNeutralButton(const std::string& label, std::function<void()> onClick) {
    neutral->gameObject().GetComponent<platform::Text>()->text = label;
    onNeutral = std::move(onClick);
}

void AlertDialog::SetOnDismiss(std::function<void()> callback) {
    onDismiss = std::move(callback);
}

GameObject* AlertDialog::Panel() const {
    return backdrop ? &backdrop->gameObject() : nullptr;
}

void AlertDialog::Show() {
    if (GameObject* panel = Panel()) panel->SetActive(true);
}

bool AlertDialog::shown() const {
    const GameObject* panel = Panel();
    return panel && panel->activeInHierarchy();
}

void AlertDialog::Dismiss() {
    // A repeated call stops here, so the callback runs once per showing.
    if (!shown()) return;
    // Hidden before the callback: if that calls Show, hiding afterwards would undo it.
    Panel()->SetActive(false);
    if (onDismiss) onDismiss();
}

void AlertDialog::Press(const std::function<void()>& onClick) {
    // The callback runs while the dialog is still up. If it calls Dismiss itself, the call below
    // finds the dialog hidden and does nothing.
    if (onClick) onClick();
    Dismiss();
}

void AlertDialog::OnFrame() {
    if (shown() && engine().input.GetKeyDown("escape")) Dismiss();
}

} // namespace Corvanth
