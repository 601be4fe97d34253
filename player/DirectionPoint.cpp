/*
 * Maps a player status to its shared slot, returned by reference so that enabling or disabling a
 * point can write it.
 */
#include "player/DirectionPoint.h"

platform::Ref<DirectionPoint>& DirectionPoint::Slot(PlayerScript::Status status) {
    using Status = PlayerScript::Status;
    switch (status) {
    case Status::Workplace:
        return workplace;
    case Status::Ladder:
        return ladderTop;
    case Status::Ground:
        return museum;
    case Status::Museum:
        break;
    }
    return end;
}
