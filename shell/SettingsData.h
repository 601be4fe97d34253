#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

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
        // Whether the start-up runs the privacy consent step (this game ships without it).
        bool checkPrivacyPolicy = false;
        // Whether the shell carries the developer screenshot and pause keys ("s", "f").
        bool screenshotTool = false;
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

    struct Problems {
        std::vector<std::string> errors;   // a value that was not used
        std::vector<std::string> warnings; // a member that means nothing here
    };
    // Parses the asset's JSON text. Only text that is not a JSON object is refused (false, and
    // `out` is left untouched); otherwise a field with a bad value keeps its default, unknown
    // members are ignored, and each is listed in problems.
    static bool FromJson(const std::string& text, SettingsData& out, Problems& problems);
    // The asset by name: defaults when it is absent or not JSON (one console error naming the
    // file); otherwise one error per bad value and one warning per unknown member.
    static SettingsData Load(const platform::Resources& resources, platform::Console& console);
    std::string ToJson() const;
};

} // namespace Corvanth
