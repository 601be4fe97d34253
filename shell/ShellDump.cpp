#include "shell/ShellDump.h"
#include "shell/Corv.h"

namespace Corvanth {

void DumpShell(nlohmann::ordered_json& state) {
    state["isGame"] = Corv::IsGame();
    state["settings"] = Corv::Settings ? nlohmann::ordered_json::parse(Corv::Settings->ToJson())
                                       : nlohmann::ordered_json(nullptr);
}

} // namespace Corvanth
