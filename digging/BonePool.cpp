#include "digging/BonePool.h"
#include "digging/BoneScript.h"
#include "platform/core/Engine.h"

void BonePool::OnStart() {
    pool.clear();
    if (!pref) return;
    for (int i = 0; i < count; ++i) {
        platform::GameObject* object = engine().Instantiate(pref);
        auto* bone = object ? object->GetComponent<BoneScript>() : nullptr;
        if (!bone) continue;
        bone->magnetTarget = magnetTarget;
        bone->Init();
        object->SetParent(&gameObject());
        bone->SetActive(false);
        pool.push_back(bone);
    }
}

// In rotation, passing over bones still out (lying or flying), so a bone lying in the pit is
// not snatched away from under a worker while a free one waits; only with every bone out is
// the oldest taken over.
BoneScript* BonePool::GetBone() {
    if (pool.empty()) return nullptr;
    const size_t n = pool.size();
    size_t pick = next % n;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = (next + k) % n;
        if (pool[i] && !pool[i]->gameObject().activeSelf()) {
            pick = i;
            break;
        }
    }
    if (pool[pick] && pool[pick]->gameObject().activeSelf()) ++takenOver;
    next = pick + 1;
    ++index;
    return pool[pick].Get();
}
