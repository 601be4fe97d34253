#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/RunReset.h"
#include "player/PlayerScript.h"

// A fixed marker of one place on the player's route, found by the guide line through the slot
// of the status it stands for. The most recently enabled point of a status holds its slot, and
// disabling any point of that status empties it.
class DirectionPoint : public platform::Component {
  public:
    PlayerScript::Status status = PlayerScript::Status::Ground;

    static inline platform::Ref<DirectionPoint> workplace, ladderTop, museum, end;
    static inline const platform::RunReset resetRun{
        [] { workplace = ladderTop = museum = end = {}; }};

    // The slot of a status: Workplace, Ladder, Ground and Museum name workplace, ladderTop,
    // museum and end.
    static platform::Ref<DirectionPoint>& Slot(PlayerScript::Status status);

  protected:
    void OnEnable() override { Slot(status) = this; }
    void OnDisable() override { Slot(status) = {}; }
};
