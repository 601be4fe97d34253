#pragma once
#include "digging/BoneID.h"
#include "platform/core/Component.h"

// A loose bone. So far it can be collected and hidden; the launch, the 0.4 s wait and the
// magnet arrive with the bones.
class BoneScript : public platform::Component {
  public:
    BoneID boneID = BoneID::bone1;
    bool collectAble = true;
    void SetActive(bool on) { gameObject().SetActive(on); }
};
