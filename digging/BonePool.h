#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <functional>
#include <vector>

class BoneScript;
class PlayerScript;

// A workplace's loose bones, created once and handed out in rotation, passing over those still
// out; once all `count` bones are out, the next in rotation is taken over wherever it is.
class BonePool : public platform::Component {
  public:
    // Builds one bone (an object carrying a BoneScript with its boneID and mat).
    std::function<platform::GameObject*(platform::Engine&)> pref;
    int count = 1;
    int index = 0;      // bones handed out since the start
    long takenOver = 0; // handed out while still out: the bone lying or flying there is gone
    size_t next = 0;    // where the rotation goes on
    std::vector<platform::Ref<BoneScript>> pool;
    platform::Ref<PlayerScript> magnetTarget; // handed to every bone: the character that pulls

    // The next bone in cyclic order; null before the pool has started or when it is empty.
    BoneScript* GetBone();

  protected:
    void OnStart() override;
};
