/*
 * Reads the global text styles from JSON and hands them out by type. FromJson first builds the
 * named fonts, then fills the style slots, which refer to those fonts by name; Slot is how both
 * the parser and TextScript reach a style. Bad values are collected as messages while the affected
 * fields keep what they held, so one mistake does not spoil the rest.
 */
#include "ui/TextSettingsData.h"
#include <map>
#include <nlohmann/json.hpp>

// The style names are also the keys FromJson looks for, so renaming one changes the file format.
std::string_view TextTypeName(TextType type) {
    switch (type) {
    case TextType::none:
        return "none";
    case TextType::t1:
        return "t1";
    case TextType::t2:
        return "t2";
    case TextType::t3:
        return "t3";
    case TextType::t4:
        return "t4";
    case TextType::b1:
        return "b1";
    }
    return "";
}

// The type none has no slot and gives null, which callers must check.
const TextSettingsData::TextSettings* TextSettingsData::Slot(TextType type) const {
    switch (type) {
    case TextType::t1:
        return &t1;
    case TextType::t2:
        return &t2;
    case TextType::t3:
        return &t3;
    case TextType::t4:
        return &t4;
    case TextType::b1:
        return &b1;
    case TextType::none:
        break;
    }
    return nullptr;
}

namespace {

using Json = nlohmann::json;

// A missing key is accepted silently; one of the wrong kind adds a message with its path and
// leaves the output unchanged.
struct Reader {
    std::vector<std::string>& errors;

    void Bool(const Json& o, const std::string& path, const char* key, bool& out) {
        if (!o.contains(key)) return;
        if (o[key].is_boolean())
            out = o[key].get<bool>();
        else
            errors.push_back(path + key + ": expected true or false, got " + o[key].dump());
    }
    template <int N, class V>
    void Vector(const Json& o, const std::string& path, const char* key, V& out) {
        if (!o.contains(key)) return;
        const Json& v = o[key];
        // The length and all elements are checked before the first write, so out is never half
        // filled.
        if (v.is_array() && v.size() == N &&
            std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); })) {
            for (int i = 0; i < N; ++i)
                out[i] = v[size_t(i)].get<float>();
            return;
        }
        errors.push_back(path + key + ": expected " + std::to_string(N) + " numbers, got " +
                         v.dump());
    }
};

} // namespace

bool TextSettingsData::FromJson(const std::string& text, TextSettingsData& out,
                                std::vector<std::string>& errors) {
    // With exceptions off, malformed text gives a discarded value, which is not an object and
    // fails the next check.
    const Json root = Json::parse(text, nullptr, false);
    if (!root.is_object()) return false;
    Reader r{errors};
    // Shared pointers let styles that name the same font use one object and keep it alive after
    // this map is gone.
    std::map<std::string, std::shared_ptr<const FontSettings>> fonts;
    if (root.contains("fonts") && root["fonts"].is_object()) {
        for (const auto& [name, f] : root["fonts"].items()) {
            auto font = std::make_shared<FontSettings>();
            font->name = name;
            if (f.contains("font") && f["font"].is_string())
                font->font = f["font"].get<std::string>();
            if (f.contains("fontScaleSize")) {
                if (f["fontScaleSize"].is_number())
                    font->fontScaleSize = f["fontScaleSize"].get<float>();
                else
                    errors.push_back("fonts." + name + ".fontScaleSize: expected a number, got " +
                                     f["fontScaleSize"].dump());
            }
            // A font with a bad or missing field is still registered, so styles can refer to it.
            fonts[name] = font;
        }
    }
    for (TextType type : {TextType::t1, TextType::t2, TextType::t3, TextType::t4, TextType::b1}) {
        const std::string key(TextTypeName(type));
        if (!root.contains(key) || !root[key].is_object()) continue;
        const Json& s = root[key];
        const std::string path = key + ".";
        // The cast is allowed because out is not const, and the list above omits none, so Slot
        // does not return null here.
        TextSettings& style = const_cast<TextSettings&>(*out.Slot(type));
        if (s.contains("fontSettings")) {
            const Json& name = s["fontSettings"];
            if (name.is_string() && fonts.contains(name.get<std::string>()))
                style.fontSettings = fonts[name.get<std::string>()];
            else
                errors.push_back(path +
                                 "fontSettings: expected the name of one of \"fonts\", got " +
                                 name.dump());
        }
        // An outline of 1 in t1 is reported as "t1.outline: expected true or false, got 1".
        r.Bool(s, path, "outline", style.outline);
        r.Vector<2>(s, path, "outlineEffectDistance", style.outlineEffectDistance);
        r.Vector<4>(s, path, "outlineEffectColor", style.outlineEffectColor);
        r.Bool(s, path, "shadow", style.shadow);
        r.Vector<2>(s, path, "shadowEffectDistance", style.shadowEffectDistance);
        r.Vector<4>(s, path, "shadowEffectColor", style.shadowEffectColor);
    }
    // True means that the root was an object, even with messages in errors, so callers have to
    // look at both.
    return true;
}
