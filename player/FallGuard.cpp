/*
 * Checks the character's height after the frame and, below the limit, moves it to a stored point
 * and logs a warning.
 */
#include "player/FallGuard.h"
#include "museum/WorkPlace.h"
#include "platform/core/Engine.h"
#include "player/PlayerScript.h"

float FallGuard::KillHeight(const WorkPlace* wp) const {
    if (!wp) return -margin;
    // With the pit's top at y 0, height 3, Depth() 2 and margin 6 the limit is -(3 * 3) - 6 = -15.
    return wp->transform().position().y - wp->height * float(wp->Depth() + 1) - margin;
}

void FallGuard::OnAfterFrame() {
    if (places.empty()) return;
    const auto* character = gameObject().GetComponent<PlayerScript>();
    const WorkPlace* current = character ? character->currentWorkPlace.Get() : nullptr;
    if (transform().position().y >= KillHeight(current)) return;
    // The first place stays chosen when none matches; among duplicates the last match wins.
    const SafePlace* place = &places.front();
    for (const SafePlace& p : places)
        if (p.workPlace.Get() == current) place = &p;
    transform().SetPosition(place->point);
    ++rescues;
    engine().console.Warning(gameObject().name +
                             " fell out of the world and was put back beside the pit");
}
