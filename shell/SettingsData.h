#pragma once
#include <glm/glm.hpp>
#include <string>

namespace platform {
class Console;
class Resources;
} // namespace platform

namespace Corvanth {

// Build-time configuration, read once from the data asset "SettingsData". A field the asset
// leaves out keeps the default below.
struct SettingsData {
    struct ReleaseSettings {
        enum class BuildType { release = 0, development = 1 };
        BuildType buildType = BuildType::development;
        std::string privacyPolicyTitle;
        std::string privacyPolicyURL;
        std::string privacyPolicyDescription;
    };
    struct LoadSettings {
        enum class LoadingType { directly = 0, async = 1 };
        enum class LoadingStyle { black = 0, loadingScreen = 1 };
        bool loadSaveData = true;
        LoadingType loadingType = LoadingType::directly;
        LoadingStyle loadingStyle = LoadingStyle::black;
        glm::vec4 loadingColor{0, 0, 0, 1};
    };
    struct OtherSettings {
        bool haptics = true;
        float fadeTime = 0.375f;
        float timeDistance = 0.5f;
        float imageFadeInTime = 0.25f;
    };
    struct UISettings {
        std::string textStyles; // resource name of the text styles asset; empty: none
        std::string levelText = "LEVEL";
        bool includeCurrentLevel = false;
        std::string levelCompletedText = "COMPLETED!";
        std::string levelFailedText = "FAILED!";
    };

    ReleaseSettings releaseSettings;
    LoadSettings loadSettings;
    OtherSettings otherSettings;
    UISettings uiSettings;

    // Parses the asset's JSON text. On any fault (bad JSON, unknown member, wrong type) the
    // whole asset is refused: returns false with the reason, and `out` is left untouched.
    static bool FromJson(const std::string& text, SettingsData& out, std::string& error);
    // The asset by name: defaults when it is absent; defaults and one console error naming
    // the file when it is malformed.
    static SettingsData Load(const platform::Resources& resources, platform::Console& console);
    std::string ToJson() const;
};

} // namespace Corvanth
