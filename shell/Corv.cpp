/*
 * Carries a run from start-up to shutdown: it loads settings and the saved record, marks games as
 * started and ended, and decides when the record goes to disk. Hide::Initialize comes first, since
 * it fills Settings and SaveData, opens the store and adds the shell components, Corv among them.
 * After that, changes to SaveData reach the store through Save at once, or through SaveSoon, which
 * sets a flag that OnAfterFrame acts on. Pausing, quitting and loading a scene write a waiting
 * save early, and OnDestroy hands over the last one before closing the store.
 */
#include "shell/Corv.h"
#include "economy/GameManager.h"
#include "monetisation/AdScript.h"
#include "monetisation/EventScript.h"
#include "platform/core/Engine.h"
#include "platform/core/SaturatingAdd.h"
#include "shell/FadeScript.h"
#include "shell/Initialize.h"
#include "shell/LoadScript.h"
#include "shell/Screenshots.h"
#include "shell/save/SaveStore.h"
#include "ui/GameSettings.h"
#include "ui/PanelManager.h"
#include <cmath>

namespace Corvanth {

using platform::Engine;

namespace {
// Null until LoadSaveData opens it and again after OnDestroy or ResetRun, so code that can run
// outside that span checks it first.
std::unique_ptr<save::SaveStore> store;
}

// ------------------------------------------------------------------------------ game state

void Corv::StartGame(bool openPanel) {
    // A second call during a game changes nothing, so EventLevelStart fires once per game.
    if (IsGame()) {
        Hide::Log("Game already started");
        return;
    }
    SetIsGame(true);
    if (GameManager::instance) GameManager::instance->EventLevelStart();
    if (openPanel && PanelManager::manager) {
        PanelManager::manager->Activate(PanelType::menu, false);
        PanelManager::manager->Activate(PanelType::game, true);
    }
}

// A win raises and saves the level before any panel is considered, so the progress holds even with
// openPanel false or while the delay runs. With forceEnd the same steps run though no game is on,
// so a forced win also counts a level.
void Corv::EndGame(bool win, float delay, bool forceEnd, bool openPanel) {
    if (!IsGame() && !forceEnd) {
        Hide::Log("Corv.IsGame is false.");
        return;
    }
    SetIsGame(false);
    if (win) {
        // At the largest int the level stays put instead of overflowing.
        if (SaveData) SaveData->level = platform::SaturatingAdd(SaveData->level, 1);
        Save();
    }
    if (!openPanel) return;
    if (delay == 0) {
        ShowEndPanel(win);
        return;
    }
    // The wait runs as a sequence on the Corv component, so a delayed panel needs that component
    // to exist.
    if (instance) instance->StartSequence(ShowEndPanelAfter(delay, win));
}

platform::Sequence Corv::ShowEndPanelAfter(float delay, bool win) {
    co_await platform::WaitRealSeconds(delay);
    ShowEndPanel(win);
}

void Corv::ShowEndPanel(bool win) {
    if (!PanelManager::manager) return;
    if (win)
        PanelManager::manager->WinPanel();
    else
        PanelManager::manager->LosePanel();
}

void Corv::ReloadScene(int sceneIndex) {
    // The load is the fade's callback, and the index is captured by value so that it outlives this
    // call.
    FadeScript::StartFade(true, [sceneIndex] { LoadScene(sceneIndex); });
}

void Corv::LoadScene(int sceneIndex) {
    SaveDue(); // the scene's objects go; what they earned is on disk before they do
    Engine::Current().LoadScene(sceneIndex);
}

// ----------------------------------------------------------------------------------- saving

void Corv::Save() {
    // Any save satisfies a waiting SaveSoon, and the time noted next starts a new span for later
    // ones.
    saveDue = false;
    if (Engine::HasCurrent()) lastSaveAt = Engine::Current().time.unscaledTime;
    if (store) store->Save(SaveData.get());
}

void Corv::SaveSoon() {
    // Without the shell's component nothing would write it at a frame's end.
    if (!instance) return Save();
    saveDue = true;
}

void Corv::SaveDue() {
    if (saveDue) Save();
}

// Each save serialises the whole record and replaces the file; in the late game landings come
// every frame, so they share one save per span instead.
void Corv::OnAfterFrame() {
    const double since = engine().time.unscaledTime - lastSaveAt;
    // With the last save at 10.0, a SaveSoon at 10.2 waits for the first frame at 10.5 or later.
    // The initial lastSaveAt of -1e300 makes the first one due at once.
    if (saveDue && (since >= kSaveSoonSpan || since < 0)) Save(); // < 0: a new engine's clock
}

void Corv::SaveOnPause() {
    // The held record may have changed since the last save (money, bones, digs, play time).
    if (SaveData)
        Save();
    else
        saveDue = false;
    // Flush comes after Save so that it covers the record just handed over.
    if (store) store->Flush();
}

std::optional<std::string> Corv::SavingDisabled() {
    // Before the store is opened this also gives nullopt, the same answer as when saving works.
    return store ? store->Disabled() : std::nullopt;
}

void Corv::OnQuit() {
    SaveOnPause();
}

// ---------------------------------------------------------------------------------- haptics

int Corv::HapticPreset(HapticTypes haptic) {
    return haptic == HapticTypes::None ? -1 : int(haptic);
}

void Corv::PlayHaptic(HapticTypes haptic) {
    Haptic(haptic);
}

void Corv::Haptic(HapticTypes haptic) {
    platform::Haptics& device = *Engine::Current().sdk.haptics;
    const bool allowed = GameSettings::Haptics();
    // canPlayHaptic is used up only by a request that gets past this check; a refused one leaves
    // it set. Once cleared below, further requests are dropped until other code sets it again.
    if (!GameManager::canPlayHaptic || !allowed || !device.IsSupported()) return;
    GameManager::canPlayHaptic = false;
    device.Play(HapticPreset(haptic));
}

// ---------------------------------------------------------------------------------- helpers

int Corv::GetLevel() {
    return SaveData ? SaveData->level : 0;
}

platform::Sequence Corv::Timer(float time, std::function<void()> action) {
    co_await platform::WaitRealSeconds(time);
    if (action) action();
}

// Hue runs 0..1 over six sectors. For h 0.5, s 1, v 1: h6 is 3, sector 3, f 0, so p is 0 and q is
// 1, giving {0, 1, 1}, cyan. Hues beyond the one extra sector at each end fall to the default, a
// grey of brightness v.
glm::vec4 Corv::HSVToRGB(float h, float s, float v, float alpha) {
    if (s == 0) return {v, v, v, alpha};
    if (v == 0) return {0, 0, 0, alpha};
    const float h6 = h * 6.0f;
    const int sector = int(std::floor(h6));
    const float f = h6 - float(sector);
    const float p = v * (1 - s);
    const float q = v * (1 - s * f);
    const float t = v * (1 - s * (1 - f));
    // Unclamped: hues outside 0..1 fold to the neighbouring sector, values above 1 stay.
    switch (sector) {
    case -1:
        return {v, p, q, alpha};
    case 0:
        return {v, t, p, alpha};
    case 1:
        return {q, v, p, alpha};
    case 2:
        return {p, v, t, alpha};
    case 3:
        return {p, q, v, alpha};
    case 4:
        return {t, p, v, alpha};
    case 5:
        return {v, p, q, alpha};
    case 6:
        return {v, t, p, alpha};
    default:
        return {v, v, v, alpha};
    }
}

// Hue is in degrees, the rest in percent, alpha included: an alpha of 50 becomes 0.5.
glm::vec4 Corv::HSVToRGB360(float h, float s, float v, float alpha) {
    glm::vec4 c = HSVToRGB(h / 360.0f, s / 100.0f, v / 100.0f);
    c.a = alpha / 100.0f;
    return c;
}

// Recurses to the root first, so names read from the top down, as in "Root/Child/Leaf".
std::string Corv::GetHierachyPath(const platform::GameObject& current) {
    if (!current.parent()) return current.name;
    return GetHierachyPath(*current.parent()) + "/" + current.name;
}

float Corv::CameraScale() {
    Engine::Current().console.Error("Corv: Don't calculate camera position with "
                                    "Corv.CameraScale(). Instead just add FOVScaler into your "
                                    "Camera.");
    return 1;
}

void Corv::OnCreate() {
    instance = this;
}

void Corv::OnDestroy() {
    // Only the registered component may close the store; another one going away leaves the shared
    // state alone.
    if (instance != this) return;
    instance.Reset();
    // The application is closing: the store logs into the engine's console, which goes next.
    if (saveDue && store) store->Save(SaveData.get());
    saveDue = false;
    store.reset();
}

// ----------------------------------------------------------------------------------- start-up

void Corv::Hide::Initialize() {
    // Must come first: the checks below read Settings.
    Load();
    SetFrameRate();
    Corvanth::Initialize& init = *Init;
    platform::GameObject& shell = init.gameObject();
    shell.AddComponent<LoadScript>();
    shell.AddComponent<EventScript>();
    shell.AddComponent<AdScript>();
    shell.AddComponent<Development>();
    shell.AddComponent<OtherSettings>();
    shell.AddComponent<SDKScript>();
    shell.AddComponent<Corv>();
    if (Settings && Settings->releaseSettings.screenshotTool)
        shell.AddComponent<Corv_Screenshots>();
    if (Settings && Settings->releaseSettings.checkPrivacyPolicy) CheckPrivacyPolicy();
    init.StartSequence(Timer(0.25f, [] { LoadScript::AddLoadOperation(false, "Init"); }));
}

void Corv::Hide::Load() {
    // Settings come first because they decide whether the store is enabled. LoadData comes last
    // because it dereferences both the store and the record that LoadSaveData creates.
    LoadSettings();
    LoadSaveData();
    LoadData();
}

void Corv::Hide::LoadSettings() {
    LoadSettingsData();
    LoadTextSettings();
}

void Corv::Hide::LoadSettingsData() {
    Engine& engine = Engine::Current();
    Settings = SettingsData::Load(engine.resources, engine.console);
}

void Corv::Hide::LoadTextSettings() {
    // Cleared up front, so each early return leaves no styles from a previous load.
    TextSettingsData.reset();
    if (!Settings || Settings->uiSettings.textStyles.empty()) return;
    Engine& engine = Engine::Current();
    const std::string& name = Settings->uiSettings.textStyles;
    const auto text = engine.resources.LoadText(name);
    ::TextSettingsData styles;
    styles.name = name;
    std::vector<std::string> errors;
    if (!text || !::TextSettingsData::FromJson(*text, styles, errors)) {
        engine.console.Error("text styles \"" + name + "\": " +
                             (text ? "not a JSON object" : "not found") + "; texts keep their own");
        return;
    }
    // Errors in single entries are logged, but the styles that were read are still kept.
    for (const std::string& e : errors)
        engine.console.Error("text styles \"" + name + "\": " + e);
    TextSettingsData = std::move(styles);
}

void Corv::Hide::LoadSaveData() {
    Engine& engine = Engine::Current();
    savePath = (engine.dataDir / "save.data").string();
    // Without settings, saving stays enabled.
    const bool enabled = Settings ? Settings->loadSettings.loadSaveData : true;
    store = std::make_unique<save::SaveStore>(
        savePath, enabled, [&console = engine.console](platform::LogLevel level, std::string text) {
            console.Log(level, std::move(text));
        });
    // An existing record object is kept and LoadData assigns into it, so its address does not
    // change.
    if (!SaveData) SaveData = std::make_unique<Corvanth::SaveData>();
}

void Corv::Hide::LoadData() {
    *SaveData = store->Load();
}

void Corv::Hide::SetFrameRate() {
    Engine& engine = Engine::Current();
    engine.vSyncCount = 0;
    engine.targetFrameRate = 60;
}

namespace {
void NumberedLine(platform::LogLevel level, const std::string& message,
                  const platform::GameObject* context) {
    // One counter serves all three levels, so the numbers give the order across them, starting at
    // 0.
    const std::string text = "Corv(" + std::to_string(Corv::Hide::debugIndex++) + "): " + message;
    Engine::Current().console.Log(level, text,
                                  context ? Corv::GetHierachyPath(*context) : std::string());
}
} // namespace

void Corv::Hide::EventLog(const std::string& message, const platform::GameObject* context) {
    NumberedLine(platform::LogLevel::Info, message, context);
}
void Corv::Hide::EventLogWarning(const std::string& message, const platform::GameObject* context) {
    NumberedLine(platform::LogLevel::Warning, message, context);
}
void Corv::Hide::EventLogError(const std::string& message, const platform::GameObject* context) {
    NumberedLine(platform::LogLevel::Error, message, context);
}

// The pointer is borrowed and goes stale once OnDestroy or ResetRun drops the store.
save::SaveStore* Corv::Hide::Store() {
    return store.get();
}

// A save still waiting is forgotten here, not handed to the store.
void Corv::Hide::ResetRun() {
    store.reset();
    instance.Reset();
    Init.Reset();
    Settings.reset();
    SaveData.reset();
    TextSettingsData.reset();
    _isGame = false;
    saveDue = false;
    lastSaveAt = -1e300;
    debugIndex = 0;
    savePath.clear();
    platform::RunReset::All();
}

} // namespace Corvanth
