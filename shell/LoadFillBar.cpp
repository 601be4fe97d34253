/*
 * Fills the loading bar and keeps one load operation open while it does. OnStart opens the
 * operation, Now decides after a short timer whether there is a bar to fill, OnAfterFrame fills
 * it, and Finish closes the operation.
 */
#include "shell/LoadFillBar.h"
#include "platform/core/Engine.h"
#include "shell/Corv.h"
#include "shell/LoadScript.h"
#include <algorithm>

namespace Corvanth {

using LoadSettings = SettingsData::LoadSettings;

void LoadFillBar::OnCreate() {
    loadFillBar = this;
    if (!fillImage) {
        engine().console.Error("Corv: Set fillImage in Load Scene.");
        SetEnabled(false);
        return;
    }
    fillImage->fillAmount = 0;
}

void LoadFillBar::OnDestroy() {
    if (loadFillBar == this) loadFillBar.Reset();
}

void LoadFillBar::OnStart() {
    LoadScript::AddLoadOperation(true, "Fill Bar");
    // The component may be gone by the time the timer fires.
    platform::Ref<LoadFillBar> self(this);
    StartSequence(Corv::Timer(0.1f, [self] {
        if (self) self->Now();
    }));
}

void LoadFillBar::Now() {
    const bool black = !Corv::Settings || Corv::Settings->loadSettings.loadingStyle ==
                                              LoadSettings::LoadingStyle::black;
    // Missing settings count as the black style, so Settings is present wherever it is read below.
    if (black) {
        Finish();
        return;
    }
    startFill = true;
    loadType = Corv::Settings->loadSettings.loadingType;
}

void LoadFillBar::OnAfterFrame() {
    if (!startFill || finished) return;
    const bool async = loadType == LoadSettings::LoadingType::async;
    if (async && LoadScript::loadProgress != 1.0f) return;
    time += engine().time.unscaledDeltaTime;
    // The cubic starts slowly: 0.5 after 1 s and full at about 1.26 s, where the cube reaches 2.
    // The clamp makes the last factor exactly 1, which the comparison below relies on.
    fillImage->fillAmount =
        LoadScript::loadProgress * std::clamp(0.5f * time * time * time, 0.0f, 1.0f);
    if (fillImage->fillAmount != 1.0f) return;
    if (async) engine().console.Info("LoadBarFinished()");
    Finish();
}

void LoadFillBar::Finish() {
    // Closing twice would take away an operation that someone else holds open.
    if (finished) return;
    finished = true;
    startFill = false;
    LoadScript::AddLoadOperation(false, "Fill Bar");
    SetEnabled(false);
}

void LoadBlackImage::Apply() {
    if (!Corv::Settings) return;
    auto* image = gameObject().GetComponent<platform::Image>();
    if (!image) return;
    image->SetEnabled(Corv::Settings->loadSettings.loadingStyle ==
                      LoadSettings::LoadingStyle::black);
    image->color = Corv::Settings->loadSettings.loadingColor;
}

} // namespace Corvanth
