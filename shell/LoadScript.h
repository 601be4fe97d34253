#pragma once
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/RunReset.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvanth {

// Holds the move to the game scene while load operations are open; when none is, runs the
// loaders appended to loadEnd.
class LoadScript : public platform::Component {
  public:
    static inline platform::Ref<LoadScript> loadScript;
    static inline float loadProgress = 0;
    static inline int _loadOperation = 0;
    static inline const platform::RunReset resetRun{[] {
        loadProgress = 0;
        _loadOperation = 0;
    }};

    std::vector<std::function<void()>> loadEnd; // never cleared: every check at zero reruns all

    static void AddLoadOperation(bool add, const std::string& debug);
    static void CheckLoadOperations();
    static float GetLoadProgress() { return loadProgress; }

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
};

// Fades to black, then loads the game scene at once.
class DirectlyLoad : public platform::Component {
  public:
    void Load();

  protected:
    void OnCreate() override;
    void OnStart() override;
};

// Prepares the game scene in the background behind the opening fade, and activates it after the
// closing fade.
class AsyncLoad : public platform::Component {
  public:
    void Load();
    std::shared_ptr<platform::AsyncOperation> asyncLoad;

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnAfterFrame() override;

  private:
    void BeginLoad();
};

} // namespace Corvanth
