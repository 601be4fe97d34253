#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Render.h"
#include <glm/glm.hpp>

class BrickManager;
class WorkPlace;

// One brick of a layer. Its trigger (tag "Brick") sits on `mesh`, so a broken brick cannot be
// touched again: nothing guards against a second Break.
class BrickScript : public platform::Component {
  public:
    platform::Ref<WorkPlace> workplace; // found among the ancestors at creation
    bool active = false;                // diggable: its layer is the current one
    platform::Ref<BrickManager> myBrickManager;
    platform::Ref<platform::GameObject> mesh;
    platform::Ref<platform::MeshRenderer> mr;
    bool breaked = false;
    bool haveBone = false;
    platform::Ref<platform::GameObject> objBone;

    void Break();
    void HaveBone();
    void DropBone();
    void Active() { active = true; }
    void ResetBrick();

  protected:
    void OnCreate() override;

  private:
    WorkPlace* Place() const;
    void DropBoneAt(const glm::vec3& brickPosition);
};
