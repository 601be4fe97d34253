/*
 * Plays queued camera shots one at a time from four parallel lists, where one index is one shot,
 * so entries are added and removed in all four together. OnFrame starts the head shot, sums its
 * time in t and moves on when that is used up.
 */
#include "presentation/CameraManager.h"
#include "platform/core/Engine.h"

void CameraManager::AddToQueue(platform::GameObject* camera, float deactiveAfter,
                               Action onDeactiveEvent, Action onActiveEvent) {
    cameraQueue.emplace_back(camera);
    deactiveQueue.push_back(deactiveAfter);
    onDeactive.push_back(std::move(onDeactiveEvent));
    onActive.push_back(std::move(onActiveEvent));
}

void CameraManager::OnFrame() {
    if (!Queue()) return;
    // A shot whose camera is missing still runs its actions, once.
    const bool off = cameraQueue[0] ? !cameraQueue[0]->activeSelf() : !headWithoutCamera;
    if (off) NextCamera();
    t += engine().time.deltaTime;
    if (!platform::Time::Reached(t, deactiveQueue[0])) return;
    t = 0;
    RemoveQueue(0);
    NextCamera();
}

void CameraManager::NextCamera() {
    if (!Queue()) return;
    if (cameraQueue[0]) cameraQueue[0]->SetActive(true);
    headWithoutCamera = !cameraQueue[0];
    // Copied out first, because the action may call AddToQueue, and a growing onActive would move
    // the function being run.
    if (const Action start = onActive[0]) start();
}

void CameraManager::RemoveQueue(int i) {
    const auto at = size_t(i);
    if (at >= cameraQueue.size()) return;
    if (i == 0) headWithoutCamera = false;
    deactiveQueue.erase(deactiveQueue.begin() + i);
    if (cameraQueue[at]) cameraQueue[at]->SetActive(false);
    cameraQueue.erase(cameraQueue.begin() + i);
    onActive.erase(onActive.begin() + i);
    // Taken out and run last, when the four lists match again and the action may append shots.
    const Action end = std::move(onDeactive[at]);
    onDeactive.erase(onDeactive.begin() + i);
    if (end) end();
}
