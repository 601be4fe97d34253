/*
 * Adds the shell's current state to a JSON dump, with null where no settings exist.
 */
#include "shell/ShellDump.h"
#include "shell/AlertDialog.h"
#include "shell/Corv.h"

namespace Corvanth {

void DumpShell(nlohmann::ordered_json& state) {
    state["isGame"] = Corv::IsGame();
    // Parsing the text again nests the settings as an object, not as a string.
    state["settings"] = Corv::Settings ? nlohmann::ordered_json::parse(Corv::Settings->ToJson())
                                       : nlohmann::ordered_json(nullptr);
    const auto& dialog = Corv::Hide::privacyDialog;
    state["privacy"] = {{"shown", dialog && dialog->shown()},
                        {"accepted", Corv::SaveData && Corv::SaveData->privacyPolicyAccepted}};
}

} // namespace Corvanth
