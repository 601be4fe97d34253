/*
 * Turns the text of the JSON settings asset into typed settings and back. FromJson parses the
 * text, then gives each of the four groups its own reader, which overwrites a default only with a
 * value of the right type and files what it refuses or does not know as an error or a warning.
 * Load adds the lookup by name and prints those lists to the console. ToJson writes the same
 * member names and enum words that FromJson accepts, so a renamed member has to change in both.
 */
#include "shell/SettingsData.h"
#include "platform/core/Console.h"
#include "platform/core/Resources.h"
#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace Corvanth {

using nlohmann::json;

namespace {

// Reads the members of one group; each reader takes its member if present and well-formed.
// A bad value leaves that field at its default and is one error; an unknown member is one
// warning. Nothing here discards what the rest of the file says.
class Group {
  public:
    // A missing group is silent and a group of the wrong type is one error; both leave node null,
    // which turns the later reads into no-ops. The reader keeps a pointer into root, so root must
    // outlive it.
    Group(const json& root, const char* name, SettingsData::Problems& problems)
        : name(name), problems(problems) {
        if (!root.contains(name)) return;
        const json& n = root.at(name);
        if (!n.is_object()) {
            problems.errors.push_back(std::string(name) + " is not an object; using its defaults");
            return;
        }
        node = &n;
    }
    // The type of the field picks the check: bool, float, and otherwise string. Any JSON number
    // suits a float, so 1 is read as 1.0, while the text "1" is an error.
    template <class T> void Read(const char* key, T& field) {
        const json* v = Member(key);
        if (!v) return;
        if constexpr (std::is_same_v<T, bool>) {
            if (!v->is_boolean()) return Bad(key, "a boolean");
        } else if constexpr (std::is_same_v<T, float>) {
            if (!v->is_number()) return Bad(key, "a number");
        } else {
            if (!v->is_string()) return Bad(key, "a string");
        }
        field = v->get<T>();
    }
    // The words a and b stand for the values 0 and 1, so the enum must number its values in that
    // order: "async" is b of loadingType and gives E(1), which is LoadingType::async. The match is
    // exact, case included.
    template <class E> void ReadEnum(const char* key, E& field, const char* a, const char* b) {
        const json* v = Member(key);
        if (!v) return;
        const std::string want = std::string("\"") + a + "\" or \"" + b + "\"";
        if (!v->is_string()) return Bad(key, want.c_str());
        if (*v == a)
            field = E(0);
        else if (*v == b)
            field = E(1);
        else
            Bad(key, want.c_str());
    }
    void ReadColor(const char* key, glm::vec4& field) {
        const json* v = Member(key);
        if (!v) return;
        if (!v->is_array() || v->size() != 4) return Bad(key, "an array of 4 numbers");
        // All four elements are checked before the first is stored, so a bad one cannot leave a
        // colour half from the file and half from the default.
        for (int i = 0; i < 4; ++i)
            if (!(*v)[i].is_number()) return Bad(key, "an array of 4 numbers");
        for (int i = 0; i < 4; ++i)
            field[i] = (*v)[i].get<float>();
    }
    // Compares the group's members with the names asked for so far, so it has to run after the
    // last read of the group; run earlier, it would report members that are still to be read.
    void WarnUnknown() const {
        if (!node) return;
        for (const auto& [key, value] : node->items())
            if (std::find(known.begin(), known.end(), key) == known.end())
                problems.warnings.push_back("unknown member " + std::string(name) + "." + key +
                                            " is ignored");
    }

  private:
    const json* Member(const char* key) {
        if (!node) return nullptr;
        // The name counts as known even when its value turns out bad, so such a member gives an
        // error but no warning on top.
        known.push_back(key);
        return node->contains(key) ? &node->at(key) : nullptr;
    }
    // Returns nothing, which lets the readers write "return Bad(...)" and leave with the field
    // untouched.
    void Bad(const char* key, const char* what) {
        problems.errors.push_back(std::string(name) + "." + key + " must be " + what +
                                  "; using its default");
    }
    const char* name;
    SettingsData::Problems& problems;
    const json* node = nullptr;
    std::vector<std::string> known;
};

// These must match the names FromJson hands to its readers; a group missing here would be read and
// still be reported as unknown.
const char* const kGroups[] = {"releaseSettings", "loadSettings", "otherSettings", "uiSettings"};

} // namespace

// Fills a local copy, so out changes only once the whole text has been read. Problems are appended
// to the caller's lists, which are not cleared first.
bool SettingsData::FromJson(const std::string& text, SettingsData& out, Problems& problems) {
    json root;
    try {
        // parse throws on malformed text; catching it turns that into an error entry and a false
        // result.
        root = json::parse(text);
    } catch (const json::exception& e) {
        problems.errors.push_back(std::string("not valid JSON: ") + e.what());
        return false;
    }
    if (!root.is_object()) {
        problems.errors.push_back("the top level is not an object");
        return false;
    }
    for (const auto& [key, value] : root.items())
        if (std::find(std::begin(kGroups), std::end(kGroups), key) == std::end(kGroups))
            problems.warnings.push_back("unknown member " + key + " is ignored");
    SettingsData s;
    Group release(root, "releaseSettings", problems);
    release.ReadEnum("buildType", s.releaseSettings.buildType, "release", "development");
    release.Read("privacyPolicyTitle", s.releaseSettings.privacyPolicyTitle);
    release.Read("privacyPolicyURL", s.releaseSettings.privacyPolicyURL);
    release.Read("privacyPolicyDescription", s.releaseSettings.privacyPolicyDescription);
    release.Read("checkPrivacyPolicy", s.releaseSettings.checkPrivacyPolicy);
    release.Read("screenshotTool", s.releaseSettings.screenshotTool);
    release.WarnUnknown();
    Group load(root, "loadSettings", problems);
    load.Read("loadSaveData", s.loadSettings.loadSaveData);
    load.ReadEnum("loadingType", s.loadSettings.loadingType, "directly", "async");
    load.ReadEnum("loadingStyle", s.loadSettings.loadingStyle, "black", "loadingScreen");
    load.ReadColor("loadingColor", s.loadSettings.loadingColor);
    load.WarnUnknown();
    Group other(root, "otherSettings", problems);
    other.Read("haptics", s.otherSettings.haptics);
    other.Read("fadeTime", s.otherSettings.fadeTime);
    other.Read("timeDistance", s.otherSettings.timeDistance);
    other.Read("imageFadeInTime", s.otherSettings.imageFadeInTime);
    other.WarnUnknown();
    Group ui(root, "uiSettings", problems);
    ui.Read("textStyles", s.uiSettings.textStyles);
    ui.Read("levelText", s.uiSettings.levelText);
    ui.Read("includeCurrentLevel", s.uiSettings.includeCurrentLevel);
    ui.Read("levelCompletedText", s.uiSettings.levelCompletedText);
    ui.Read("levelFailedText", s.uiSettings.levelFailedText);
    ui.WarnUnknown();
    out = s;
    return true;
}

SettingsData SettingsData::Load(const platform::Resources& resources, platform::Console& console) {
    SettingsData settings;
    const auto path = resources.Find("SettingsData");
    const auto text = resources.LoadText("SettingsData");
    // An absent asset is no error: the defaults go back without a word on the console.
    if (!path || !text) return settings;
    Problems problems;
    const std::string file = "Settings file " + path->filename().string();
    if (!FromJson(*text, settings, problems)) {
        // front() has an entry here because both paths that return false add an error first. The
        // settings still hold the defaults, since a refused text leaves them alone.
        console.Error(file + " is malformed (" + problems.errors.front() +
                      "); using the default settings");
        return settings;
    }
    for (const std::string& e : problems.errors)
        console.Error(file + ": " + e);
    for (const std::string& w : problems.warnings)
        console.Warning(file + ": " + w);
    return settings;
}

std::string SettingsData::ToJson() const {
    // The ordered type keeps the members in the order they are written here instead of sorting
    // them by name.
    nlohmann::ordered_json j;
    j["releaseSettings"] = {
        {"buildType", releaseSettings.buildType == ReleaseSettings::BuildType::release
                          ? "release"
                          : "development"},
        {"privacyPolicyTitle", releaseSettings.privacyPolicyTitle},
        {"privacyPolicyURL", releaseSettings.privacyPolicyURL},
        {"privacyPolicyDescription", releaseSettings.privacyPolicyDescription},
        {"checkPrivacyPolicy", releaseSettings.checkPrivacyPolicy},
        {"screenshotTool", releaseSettings.screenshotTool}};
    const glm::vec4& c = loadSettings.loadingColor;
    // A braced list of name and value pairs becomes an object, while the four bare numbers of
    // loadingColor become an array, the form ReadColor asks for.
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
