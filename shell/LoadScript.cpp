#include "shell/LoadScript.h"
#include "shell/Corv.h"
#include "shell/FadeScript.h"

namespace Corvanth {

void LoadScript::AddLoadOperation(bool add, const std::string& /*debug*/) {
    _loadOperation += add ? 1 : -1;
    CheckLoadOperations();
}

void LoadScript::CheckLoadOperations() {
    if (_loadOperation > 0 || !loadScript) return;
    const auto loaders = loadScript->loadEnd; // a loader may append to the list
    for (const auto& loader : loaders)
        loader();
}

void LoadScript::OnCreate() {
    loadScript = this;
    AddLoadOperation(true, "Init");
}

void LoadScript::OnStart() {
    const bool async = Corv::Settings && Corv::Settings->loadSettings.loadingType ==
                                             SettingsData::LoadSettings::LoadingType::async;
    platform::GameObject* loader = engine().CreateObject(async ? "AsyncLoad" : "DirectlyLoad");
    if (async)
        loader->AddComponent<AsyncLoad>();
    else
        loader->AddComponent<DirectlyLoad>();

    platform::SocialSdk& social = *engine().sdk.social;
    if (social.IsInitialized()) {
        social.ActivateApp();
    } else {
        social.Init([&social, &console = engine().console](bool ok) {
            if (ok)
                social.ActivateApp();
            else
                console.Info("Social SDK failed to initialise");
        });
    }
    engine().sdk.progression->Initialize();
}

void LoadScript::OnDestroy() {
    if (loadScript == this) loadScript.Reset();
}

// The loaders outlive their objects in loadEnd (the bootstrap scene goes, the list stays), so
// each entry checks that its loader still exists.

void DirectlyLoad::OnCreate() {
    platform::Ref<DirectlyLoad> self(this);
    if (LoadScript::loadScript)
        LoadScript::loadScript->loadEnd.push_back([self] {
            if (self) self->Load();
        });
    LoadScript::loadProgress = 1;
}

void DirectlyLoad::OnStart() {
    FadeScript::StartFade(false);
}

void DirectlyLoad::Load() {
    FadeScript::StartFade(true, [] { Corv::LoadScene(1); });
}

void AsyncLoad::OnCreate() {
    engine().console.Info("Corv: Loading async");
    platform::Ref<AsyncLoad> self(this);
    if (LoadScript::loadScript)
        LoadScript::loadScript->loadEnd.push_back([self] {
            if (self) self->Load();
        });
}

void AsyncLoad::OnStart() {
    platform::Ref<AsyncLoad> self(this);
    FadeScript::StartFade(false, [self] {
        if (self) self->BeginLoad();
    });
}

void AsyncLoad::BeginLoad() {
    if (asyncLoad) return;
    asyncLoad = engine().LoadSceneAsync(1);
    if (asyncLoad) asyncLoad->allowSceneActivation = false;
}

void AsyncLoad::OnAfterFrame() {
    // 0.9 is where a held-back load stops; dividing by the same float gives exactly 1.
    if (asyncLoad && !asyncLoad->isDone) LoadScript::loadProgress = asyncLoad->progress / 0.9f;
}

void AsyncLoad::Load() {
    platform::Ref<AsyncLoad> self(this);
    FadeScript::StartFade(true, [self] {
        if (!self) return;
        // The closing fade can replace the opening fade's pending start of the load (when
        // nothing else holds the loading open): then the load starts here.
        self->BeginLoad();
        Corv::SaveDue();
        if (self->asyncLoad) self->asyncLoad->allowSceneActivation = true;
    });
}

} // namespace Corvanth
