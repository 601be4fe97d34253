#pragma once
#include "platform/core/Component.h"
#include "platform/render/Render.h"
#include <string>

class AnimationPopup;
class PayObject;
class WorkPlace;
namespace platform {
class Animator;
class Text;
} // namespace platform

// The way from one island to the next: locked until its workplace reaches `needStage`, then
// its pay receiver is shown; once that is full the bridge takes its finished look and the next
// island is reported open. `once` is not saved: every load re-applies the unlock silently.
class BridgeScript : public platform::Component {
  public:
    platform::Ref<WorkPlace> workPlace;
    std::string nextIsland; // the island it leads to, as reported when bought
    int needStage = 6;
    bool show = true;                           // announce an unlock during play with camera shots
    platform::Ref<platform::GameObject> unlock; // the lock, shown until the unlock
    platform::Ref<PayObject> payObject;         // hidden until the unlock
    platform::Ref<platform::Text> txt;          // the lock's label
    platform::Ref<platform::GameObject> cam;    // the bridge shot
    platform::Ref<platform::MeshRenderer> meshRenderer;
    platform::MaterialRef unlocked; // the deck's look once bought
    platform::Ref<AnimationPopup> popup;
    platform::Ref<platform::Animator> animEffect;

    void CheckBridge(bool start);
    void ActivateBrigde(bool start);
    void EnablePayObject();
    bool Once() const { return once; }

  protected:
    void OnStart() override;

  private:
    bool once = false;
    void QueueUnlockShots();
    void RemoveLock();
};
