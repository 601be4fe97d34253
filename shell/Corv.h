#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "shell/SaveData.h"
#include "shell/SettingsData.h"
#include "ui/TextSettingsData.h"
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

namespace Corvanth {

class Initialize;
class AlertDialog;
namespace save {
class SaveStore;
}

// The shell's facade: the run's shared state and the operations every subsystem uses without
// holding a reference. The component lives on the persistent shell object.
class Corv : public platform::Component {
  public:
    enum class HapticTypes {
        Selection = 0,
        Success = 1,
        Warning = 2,
        Failure = 3,
        LightImpact = 4,
        MediumImpact = 5,
        HeavyImpact = 6,
        RigidImpact = 7,
        SoftImpact = 8,
        None = 9,
    };

    static inline platform::Ref<Corv> instance;
    static inline platform::Ref<Initialize> Init;
    static inline std::optional<Corvanth::SettingsData> Settings;
    static inline std::unique_ptr<Corvanth::SaveData> SaveData; // the held record
    static inline std::optional<::TextSettingsData> TextSettingsData;

    static bool IsGame() { return _isGame; }
    static void SetIsGame(bool value) { _isGame = value; }

    static void StartGame(bool openPanel = true);
    static void EndGame(bool win, float delay = 0, bool forceEnd = false, bool openPanel = true);
    static void ReloadScene(int sceneIndex = 1);
    static void LoadScene(int sceneIndex);
    static void Save();
    // For changes that come many to a second (bones landing in a receiver): the record is
    // saved at the end of the first frame at least kSaveSoonSpan of game time (the unscaled
    // clock) after the last save, unless a save comes first; a pause, quit or scene load
    // writes it at once. A lone change after a quiet spell is saved at its frame's end.
    static void SaveSoon();
    static constexpr double kSaveSoonSpan = 0.5;
    // Writes a save SaveSoon left waiting, if any.
    static void SaveDue();
    // Makes every save so far durable; called when the application pauses, loses focus or
    // quits, so progress earned since the last save is written first.
    static void SaveOnPause();
    // Why this run saves nothing (the save file could not be read, or another game holds the
    // data directory), for the notice in the window; nullopt while progress is saved.
    static std::optional<std::string> SavingDisabled();
    static void PlayHaptic(HapticTypes haptic);
    static int GetLevel();
    static platform::Sequence Timer(float time, std::function<void()> action = nullptr);
    static glm::vec4 HSVToRGB(float h, float s, float v, float alpha = 1);
    static glm::vec4 HSVToRGB360(float h, float s, float v, float alpha = 100);
    static std::string GetHierachyPath(const platform::GameObject& current);
    static float CameraScale();

    // The haptics library's preset for a request: the same number, and -1 for None.
    static int HapticPreset(HapticTypes haptic);

    // The shell's hidden half: start-up, loading, and the silent log wrappers.
    struct Hide {
        static inline int debugIndex = 0;
        static inline std::string savePath;

        static void Initialize();
        static void Load();
        static void LoadSettings();
        static void LoadSettingsData();
        static void LoadTextSettings();
        static void LoadSaveData();
        static void LoadData();
        static void SetFrameRate();

        // The privacy consent step: holds scene loading behind a dialog until the policy is
        // accepted; nothing when it already is.
        static void CheckPrivacyPolicy();
        static void ShowPrivacyPolicy();
        static inline platform::Ref<AlertDialog> privacyDialog;

        // Silent in every build: the shell's own diagnostics go nowhere.
        static void Log(const std::string&, const platform::GameObject* = nullptr) {}
        static void LogWarning(const std::string&, const platform::GameObject* = nullptr) {}
        static void LogError(const std::string&, const platform::GameObject* = nullptr) {}
        // Numbered console lines: "Corv(<n>): <message>".
        static void EventLog(const std::string& message,
                             const platform::GameObject* context = nullptr);
        static void EventLogWarning(const std::string& message,
                                    const platform::GameObject* context = nullptr);
        static void EventLogError(const std::string& message,
                                  const platform::GameObject* context = nullptr);

        static save::SaveStore* Store();
        // Forgets the run's state, as a new process would start (tests run many runs).
        static void ResetRun();
    };

  protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnQuit() override;
    void OnAfterFrame() override;

  private:
    static platform::Sequence ShowEndPanelAfter(float delay, bool win);
    static void ShowEndPanel(bool win);
    static void Haptic(HapticTypes haptic);
    static inline bool _isGame = false;
    static inline bool saveDue = false;
    static inline double lastSaveAt = -1e300; // unscaled time of the last save
};

} // namespace Corvanth
