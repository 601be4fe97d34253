/*
 * Copies the font, scaled size and effects of the style for textType onto the object, and stops
 * with a logged error when the style or its font is missing, leaving the text at its design size.
 */
#include "ui/TextScript.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextEffects.h"
#include "shell/Corv.h"

namespace {

// The effect is added even when off, so its distance and colour are already set if it is enabled
// later.
template <class Effect>
void SetEffect(platform::GameObject& o, bool on, glm::vec2 distance, glm::vec4 color,
               float sizeRatio) {
    auto* effect = o.GetComponent<Effect>();
    if (!effect) effect = o.AddComponent<Effect>();
    effect->SetEnabled(on);
    effect->effectDistance = distance * sizeRatio;
    effect->effectColor = color;
}

} // namespace

void TextScript::OnCreate() {
    text = gameObject().GetComponent<platform::Text>();
    if (!text) return;
    text->fontSize = float(realFontSize);
    const auto& styles = Corvanth::Corv::TextSettingsData;
    const TextSettingsData::TextSettings* style =
        styles && textType != TextType::none ? styles->Slot(textType) : nullptr;
    platform::Console& console = engine().console;
    const std::string name(TextTypeName(textType));
    // A text of type none keeps its own font and logs nothing.
    if (!style) {
        if (textType != TextType::none) console.Error("TextSettings null");
        return;
    }
    if (!style->fontSettings) {
        console.Error("textSettings " + name + " FontSettings null");
        return;
    }
    if (!style->fontSettings->font) {
        console.Error("textSettings " + name + " FontSettings Font null");
        return;
    }
    text->font = *style->fontSettings->font;
    // The fraction is cut off: a factor of 1.3 on a design size of 18 gives 23.4, so 23.
    const int size = int(style->fontSettings->fontScaleSize * float(realFontSize));
    text->fontSize = float(size);
    // b1 takes its font and size from the style, but no shadow or outline.
    if (textType == TextType::b1) return;
    // Effect distances are stated for a size of 36; at size 18 the ratio of 0.5 halves them.
    const float ratio = float(size) / 36;
    SetEffect<platform::Shadow>(gameObject(), style->shadow, style->shadowEffectDistance,
                                style->shadowEffectColor, ratio);
    SetEffect<platform::Outline>(gameObject(), style->outline, style->outlineEffectDistance,
                                 style->outlineEffectColor, ratio);
}
