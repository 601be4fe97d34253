/*
 * Lets one bootstrap object claim Corv::Init and start the shell, whichever scene the run began
 * in.
 */
#include "shell/Initialize.h"
#include "platform/core/Engine.h"
#include "shell/Corv.h"

namespace Corvanth {

void Initialize::Init() {
    if (Corv::Init && Corv::Init.Get() != this) {
        // A scene that can also be started directly carries its own bootstrap object.
        SetEnabled(false);
        gameObject().SetActive(false);
        engine().Destroy(&gameObject());
        return;
    }
    // Leaves Corv::Init unclaimed, so that a bootstrap object in scene 0 can pass the check above
    // and do the start-up.
    if (engine().activeSceneIndex() != 0) {
        Corv::LoadScene(0);
        return;
    }
    Corv::Init = this;
    gameObject().SetParent(nullptr);
    engine().KeepAcrossLoads(&gameObject());
    Corv::Hide::Initialize();
}

void Initialize::OnDestroy() {
    // A duplicate that is destroyed must leave the first one's registration alone.
    if (Corv::Init == this) Corv::Init.Reset();
}

void DisableOnRelease::OnCreate() {
    if (Corv::Settings && Corv::Settings->releaseSettings.buildType ==
                              SettingsData::ReleaseSettings::BuildType::release)
        gameObject().SetActive(false);
}

} // namespace Corvanth
