#include "monetisation/AdScript.h"

void AdScript::StartReward(const std::string& /*s*/, Action yourReward, Action cancelEvent) {
    if (isFree) {
        if (yourReward) yourReward();
        return;
    }
    // No advertisement network is wired yet, so nothing can be shown: the request is declined.
    if (cancelEvent) cancelEvent();
}
