/*
 * Plays the camera shot for something just unlocked and keeps the player frozen meanwhile.
 * Freezing happens at once, but freeing is left to the callback that ends the last shot in the
 * queue, so shots can be chained without the player walking off between them.
 */
#include "presentation/UnlockShot.h"
#include "economy/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "player/JoystickMovement.h"
#include "player/PlayerScript.h"

float DefaultBlend() {
    GameManager* gm = GameManager::instance.Get();
    return gm && gm->cameraBrain ? gm->cameraBrain->defaultBlend : 1.5f;
}

void StopPlayer(bool stop) {
    if (PlayerScript::scr && PlayerScript::scr->joystickMovement)
        PlayerScript::scr->joystickMovement->stopMovement = stop;
}

void QueueUnlockShot(platform::GameObject* workplaceCam, platform::GameObject* shot, float seconds,
                     CameraManager::Action onStart) {
    CameraManager* director = CameraManager::scr.Get();
    const float blend = DefaultBlend();
    // The director sits a little above the player, so below 1 he is inside the pit.
    const bool under = director->transform().position().y < 1;
    StopPlayer(true);
    if (under && !director->Queue()) director->AddToQueue(workplaceCam, blend);
    const platform::Ref<platform::GameObject> back(workplaceCam);
    // The callback outlives this call, so it copies `under` and `blend`, holds the camera through
    // a Ref and looks the director up anew.
    director->AddToQueue(
        shot, seconds,
        [under, back, blend] {
            CameraManager* d = CameraManager::scr.Get();
            if (d && d->Queue()) return;
            if (under && d)
                d->AddToQueue(back.Get(), blend, [] { StopPlayer(false); });
            else
                StopPlayer(false);
        },
        std::move(onStart));
}
