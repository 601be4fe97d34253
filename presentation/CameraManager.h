#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <functional>
#include <string>
#include <vector>

// The camera director: shots of unlocks and reveals, shown one after another. A shot is a camera
// object (a virtual camera the brain blends to while the object is on), how long it stays on,
// and actions run when it starts and when it ends.
//
//  - Appending never switches a camera on; the next frame's update does, and runs the start
//    action if the camera was off.
//  - A shot's end action runs after its camera is off and before the next one goes on, in the
//    same frame; the ended shot is already out of the queue, so Queue() there tells whether
//    more shots wait, and a shot appended there runs next.
//  - The next shot starts in the frame the previous one ends; durations sum scaled frame time.
class CameraManager : public platform::Component {
  public:
    using Action = std::function<void()>; // empty: none

    static inline platform::Ref<CameraManager> scr;

    std::vector<platform::Ref<platform::GameObject>> cameraQueue;
    std::vector<float> deactiveQueue;
    std::vector<Action> onActive;
    std::vector<Action> onDeactive;
    float t = 0;

    // Note the order: the end action before the start action.
    void AddToQueue(platform::GameObject* camera, float deactiveAfter, Action onDeactiveEvent = {},
                    Action onActiveEvent = {});
    bool Queue() const { return !cameraQueue.empty(); }
    void RemoveQueue(int i);

  protected:
    void OnCreate() override { scr = this; }
    void OnFrame() override;
    void OnDestroy() override {
        if (scr == this) scr.Reset();
    }

  private:
    void NextCamera();
    bool headWithoutCamera = false; // the head's camera is gone and its start has run
};
