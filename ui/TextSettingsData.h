#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The style of an interface text.
enum class TextType { none = 0, t1 = 1, t2 = 2, t3 = 3, t4 = 4, b1 = 5 };
std::string_view TextTypeName(TextType type);

// A font and the factor its design sizes are scaled by; shared by several styles.
struct FontSettings {
    std::string name;
    std::optional<std::string> font; // none: the asset names no face
    float fontScaleSize = 1;
};

// The interface text styles asset, published as Corv::TextSettingsData.
struct TextSettingsData {
    struct TextSettings {
        std::shared_ptr<const FontSettings> fontSettings;
        bool outline = false;
        glm::vec2 outlineEffectDistance{2, 2}; // at font size 36
        glm::vec4 outlineEffectColor{0, 0, 0, 1};
        bool shadow = false;
        glm::vec2 shadowEffectDistance{0, -5}; // at font size 36
        glm::vec4 shadowEffectColor{0, 0, 0, 1};
    };

    std::string name;
    TextSettings t1, t2, t3, t4, b1;

    // The slot of a style; null for none.
    const TextSettings* Slot(TextType type) const;

    // Parses the asset's JSON: {"fonts": {NAME: {"font", "fontScaleSize"}}, "t1": {...}, ...},
    // a style naming its font by "fontSettings". A bad value keeps its default and is listed in
    // errors; text that is not a JSON object returns false.
    static bool FromJson(const std::string& text, TextSettingsData& out,
                         std::vector<std::string>& errors);
};
