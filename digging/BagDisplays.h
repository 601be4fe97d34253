#pragma once
#include "digging/BoneID.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Render.h"
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

class AnimationPopup;
class WorkPlace;
namespace platform {
class Animator;
class Image;
class Text;
} // namespace platform

// The bone counter floating over a character: the kind's icon, the count and, unless the
// unlimited bag runs, the capacity. Touching bones with a full bag shows a "full" state for
// two seconds after the last touch.
class BoneDisplayer : public platform::Component {
  public:
    static constexpr float kFullSeconds = 2.0f;
    static constexpr float kAboveTarget = 3.0f;

    platform::Transform* tr = nullptr;
    platform::Ref<platform::GameObject> target; // assigned by the character when it starts
    // There is no camera yet: with this set, the label goes to the screen point of what it
    // follows; without it, the label keeps the world point itself.
    std::function<glm::vec2(glm::vec3)> worldToScreen;
    platform::Ref<platform::Image> boneIcon;
    std::string bone1 = "bone1", bone2 = "bone2", bone3 = "bone3"; // icon sprites per kind
    platform::Ref<platform::Text> txt;
    platform::Ref<AnimationPopup> popup;
    platform::Ref<platform::Animator> anim; // bool "full"
    glm::vec4 colorNormal{1.0f};
    glm::vec4 colorFull{1.0f, 0.25f, 0.2f, 1.0f};
    bool isFullAnimation = false;
    float t = 0;

    void Refresh(bool plus, int bones, int capacity);
    void ChangeBoneType(BoneID bone);
    void Full();
    void BackToNormal();

  protected:
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnFrame() override { BackToNormal(); }
};

// The bag on a character's back: one piece shows for every `e` bones, in filling order.
class BagManager : public platform::Component {
  public:
    std::vector<platform::Ref<platform::GameObject>> bones; // the pieces, in filling order
    std::vector<platform::Ref<platform::MeshRenderer>> bonesMeshes;
    int e = 2;

    void CheckBones(int b);
    void ChangeColor(const WorkPlace& workPlace);
    int ShownPieces() const;

  protected:
    void OnStart() override;
};
