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

BoneScript* BonePool::GetBone() {
    if (pool.empty()) return nullptr;
    BoneScript* bone = pool[size_t(index) % pool.size()].Get();
    ++index;
    return bone;
}
