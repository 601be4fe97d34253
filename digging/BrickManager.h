#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/render/Render.h"
#include <vector>

class BrickScript;
class WorkPlace;

// The brick layers of one workplace. Stage k digs layer k mod n; every other layer waits one
// layer height below the current one, intact and not diggable, its plane showing as the floor.
class BrickManager : public platform::Component {
  public:
    struct BrickStage {
        platform::Ref<platform::GameObject> brickHolder; // its local position is ours to set
        platform::Ref<platform::GameObject> plane;       // shown while the layer is not current
        std::vector<platform::Ref<BrickScript>> bricks;  // filled by SetBricks
    };

    platform::Ref<WorkPlace> workPlace; // assigned by the workplace before Init
    platform::MaterialRef activeMaterial, inactiveMaterial;
    std::vector<BrickStage> brickStages;
    // The current layer's last brick broke; the scene wires the workplace's stage advance,
    // which runs before CheckStage returns.
    platform::Event<> onLayerCleared;

    void Init();
    void SetActiveStage();
    void CheckStage();
    void SetBricks();
    void ChangeMaterial();
    void GiveBones();

    // The layer the current stage digs, and the depth in stages (capped at maxStage).
    int CurrentLayer() const;
    int CurrentDepth() const;
    bool LayerCleared() const;
};
