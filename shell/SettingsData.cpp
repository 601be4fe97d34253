#include "shell/SettingsData.h"
#include "platform/core/Console.h"
#include "platform/core/Resources.h"
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Corvanth {

using nlohmann::json;

namespace {

// Reads the members of one group; each reader takes its member if present.
class Group {
  public:
    Group(const json& root, const char* name) : name(name) {
        if (!root.contains(name)) return;
        node = &root.at(name);
        if (!node->is_object()) throw std::runtime_error(std::string(name) + " is not an object");
    }
    template <class T> void Read(const char* key, T& field) {
        if (!node) return;
        known.push_back(key);
        if (!node->contains(key)) return;
        const json& v = node->at(key);
        if constexpr (std::is_same_v<T, bool>) {
            if (!v.is_boolean()) throw Bad(key, "a boolean");
        } else if constexpr (std::is_same_v<T, float>) {
            if (!v.is_number()) throw Bad(key, "a number");
        } else {
            if (!v.is_string()) throw Bad(key, "a string");
        }
        field = v.get<T>();
    }
    template <class E> void ReadEnum(const char* key, E& field, const char* a, const char* b) {
        std::string text;
        Read(key, text);
        if (text.empty()) return;
        if (text == a)
            field = E(0);
        else if (text == b)
            field = E(1);
        else
            throw Bad(key, (std::string("\"") + a + "\" or \"" + b + "\"").c_str());
    }
    void ReadColor(const char* key, glm::vec4& field) {
        if (!node) return;
        known.push_back(key);
        if (!node->contains(key)) return;
        const json& v = node->at(key);
        if (!v.is_array() || v.size() != 4) throw Bad(key, "an array of 4 numbers");
        for (int i = 0; i < 4; ++i) {
            if (!v[i].is_number()) throw Bad(key, "an array of 4 numbers");
            field[i] = v[i].get<float>();
        }
    }
    void RejectUnknown() const {
        if (!node) return;
        for (const auto& [key, value] : node->items())
            if (std::find(known.begin(), known.end(), key) == known.end())
                throw std::runtime_error("unknown member " + std::string(name) + "." + key);
    }

  private:
    std::runtime_error Bad(const char* key, const char* what) const {
        return std::runtime_error(std::string(name) + "." + key + " must be " + what);
    }
    const char* name;
    const json* node = nullptr;
    std::vector<std::string> known;
};

const char* const kGroups[] = {"releaseSettings", "loadSettings", "otherSettings", "uiSettings"};

} // namespace

bool SettingsData::FromJson(const std::string& text, SettingsData& out, std::string& error) {
    try {
        const json root = json::parse(text);
        if (!root.is_object()) throw std::runtime_error("the top level is not an object");
        for (const auto& [key, value] : root.items())
            if (std::find(std::begin(kGroups), std::end(kGroups), key) == std::end(kGroups))
                throw std::runtime_error("unknown member " + key);
        SettingsData s;
        Group release(root, "releaseSettings");
        release.ReadEnum("buildType", s.releaseSettings.buildType, "release", "development");
        release.Read("privacyPolicyTitle", s.releaseSettings.privacyPolicyTitle);
        release.Read("privacyPolicyURL", s.releaseSettings.privacyPolicyURL);
        release.Read("privacyPolicyDescription", s.releaseSettings.privacyPolicyDescription);
        release.RejectUnknown();
        Group load(root, "loadSettings");
        load.Read("loadSaveData", s.loadSettings.loadSaveData);
        load.ReadEnum("loadingType", s.loadSettings.loadingType, "directly", "async");
        load.ReadEnum("loadingStyle", s.loadSettings.loadingStyle, "black", "loadingScreen");
        load.ReadColor("loadingColor", s.loadSettings.loadingColor);
        load.RejectUnknown();
        Group other(root, "otherSettings");
        other.Read("haptics", s.otherSettings.haptics);
        other.Read("fadeTime", s.otherSettings.fadeTime);
        other.Read("timeDistance", s.otherSettings.timeDistance);
        other.Read("imageFadeInTime", s.otherSettings.imageFadeInTime);
        other.RejectUnknown();
        Group ui(root, "uiSettings");
        ui.Read("textStyles", s.uiSettings.textStyles);
        ui.Read("levelText", s.uiSettings.levelText);
        ui.Read("includeCurrentLevel", s.uiSettings.includeCurrentLevel);
        ui.Read("levelCompletedText", s.uiSettings.levelCompletedText);
        ui.Read("levelFailedText", s.uiSettings.levelFailedText);
        ui.RejectUnknown();
        out = s;
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

SettingsData SettingsData::Load(const platform::Resources& resources, platform::Console& console) {
    SettingsData settings;
    const auto path = resources.Find("SettingsData");
    const auto text = resources.LoadText("SettingsData");
    if (!path || !text) return settings;
    std::string error;
    if (!FromJson(*text, settings, error))
        console.Error("Settings file " + path->filename().string() + " is malformed (" + error +
                      "); using the default settings");
    return settings;
}

std::string SettingsData::ToJson() const {
    nlohmann::ordered_json j;
    j["releaseSettings"] = {
        {"buildType", releaseSettings.buildType == ReleaseSettings::BuildType::release
                          ? "release"
                          : "development"},
        {"privacyPolicyTitle", releaseSettings.privacyPolicyTitle},
        {"privacyPolicyURL", releaseSettings.privacyPolicyURL},
        {"privacyPolicyDescription", releaseSettings.privacyPolicyDescription}};
    const glm::vec4& c = loadSettings.loadingColor;
    j["loadSettings"] = {
        {"loadSaveData", loadSettings.loadSaveData},
        {"loadingType",
         loadSettings.loadingType == LoadSettings::LoadingType::async ? "async" : "directly"},
        {"loadingStyle", loadSettings.loadingStyle == LoadSettings::LoadingStyle::loadingScreen
                             ? "loadingScreen"
                             : "black"},
        {"loadingColor", {c.r, c.g, c.b, c.a}}};
    j["otherSettings"] = {{"haptics", otherSettings.haptics},
                          {"fadeTime", otherSettings.fadeTime},
                          {"timeDistance", otherSettings.timeDistance},
                          {"imageFadeInTime", otherSettings.imageFadeInTime}};
    j["uiSettings"] = {{"textStyles", uiSettings.textStyles},
                       {"levelText", uiSettings.levelText},
                       {"includeCurrentLevel", uiSettings.includeCurrentLevel},
                       {"levelCompletedText", uiSettings.levelCompletedText},
                       {"levelFailedText", uiSettings.levelFailedText}};
    return j.dump();
}

} // namespace Corvanth
