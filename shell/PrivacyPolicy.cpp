/*
 * Holds the load open until the player accepts the privacy policy. The dialog is built once and
 * shown again after a dismissal without acceptance, so the operation opened here is released only
 * by the OK button.
 */
#include "platform/core/Engine.h"
#include "shell/AlertDialog.h"
#include "shell/Corv.h"
#include "shell/LoadScript.h"

namespace Corvanth {

void Corv::Hide::CheckPrivacyPolicy() {
    // With no save record the policy counts as not accepted.
    if (SaveData && SaveData->privacyPolicyAccepted) return;
    LoadScript::AddLoadOperation(true, "Privacy Policy");
    ShowPrivacyPolicy();
}

void Corv::Hide::ShowPrivacyPolicy() {
    if (!privacyDialog) {
        platform::Engine& engine = platform::Engine::Current();
        const SettingsData::ReleaseSettings release =
            Settings ? Settings->releaseSettings : SettingsData::ReleaseSettings{};
        AlertDialog* dialog = AlertDialog::Create(engine, release.privacyPolicyTitle,
                                                  release.privacyPolicyDescription);
        dialog->SetPositiveButton("OK", [] {
            if (SaveData) SaveData->privacyPolicyAccepted = true;
            Save();
            // Comes last, because closing the final open operation runs the loaders within this
            // call; the acceptance is recorded by then.
            LoadScript::AddLoadOperation(false, "Privacy Policy");
        });
        // Handed over as it is, empty or not: the browser decides what an address means.
        dialog->SetNeutralButton("Privacy Policy", [url = release.privacyPolicyURL] {
            platform::Engine::Current().sdk.browser->OpenURL(url);
        });
        dialog->SetOnDismiss([] {
            if (!SaveData || !SaveData->privacyPolicyAccepted) ShowPrivacyPolicy();
        });
        privacyDialog = dialog;
    }
    privacyDialog->Show();
}

} // namespace Corvanth
