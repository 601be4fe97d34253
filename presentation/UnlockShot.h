#pragma once
#include "presentation/CameraManager.h"

namespace platform {
class GameObject;
}

// The shot of something unlocked in play (a stand, a bridge), seen from wherever the player is.
// When the view is down in the pit and nothing is queued, the workplace camera leads in; then
// `shot` stays on for `seconds`, and `onStart` runs as it goes on. The player stays frozen
// until the queue runs dry: whoever queued a shot behind this one frees him after it, and a view
// from the pit returns there before he walks again. Needs the camera director in the scene.
void QueueUnlockShot(platform::GameObject* workplaceCam, platform::GameObject* shot, float seconds,
                     CameraManager::Action onStart);

// The camera brain's default blend time (1.5 s without a brain).
float DefaultBlend();

// Freezes or frees the player's walking.
void StopPlayer(bool stop);
