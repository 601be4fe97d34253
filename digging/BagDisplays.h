#pragma once
#include "digging/BoneID.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <string>

class WorkPlace;

// The floating bone counter over a character. So far it keeps what it shows; its drawing and
// the full state's timing arrive with the bag.
class BoneDisplayer : public platform::Component {
  public:
    platform::Ref<platform::GameObject> target;
    BoneID boneID = BoneID::bone1;
    int bones = 0, capacity = 0;
    bool lastGrown = false;
    int fullNotices = 0;
    void Refresh(bool plus, int count, int cap) {
        lastGrown = plus;
        bones = count;
        capacity = cap;
    }
    void ChangeBoneType(BoneID id) { boneID = id; }
    void Full() { ++fullNotices; }
};

// The bag model on a character's back. So far it keeps the count and kind it shows.
class BagManager : public platform::Component {
  public:
    int shownBones = 0;
    BoneID boneID = BoneID::bone1;
    void CheckBones(int count) { shownBones = count; }
    void ChangeColor(const WorkPlace& workPlace);
};
