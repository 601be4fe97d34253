#include "digging/BagDisplays.h"
#include "museum/WorkPlace.h"

void BagManager::ChangeColor(const WorkPlace& workPlace) {
    boneID = workPlace.boneID;
}
