#include "ui/AnimationPopupList.h"
#include "platform/core/Engine.h"

void AnimationPopupList::OnEnable() {
    if (onlyAnimationList)
        SimpleReveal();
    else
        FullReveal();
}

void AnimationPopupList::OnDisable() {
    // A pending step stops with the object on its own.
    for (ChildList& group : parentList.childList) {
        if (!onlyAnimationList && group.activated) continue;
        for (const auto& o : group.child)
            if (o) o->SetActive(false);
    }
    if (onlyAnimationList) currentIndex = 0;
}

void AnimationPopupList::Reveal(const ChildList& group) {
    for (const auto& o : group.child) {
        if (!o) {
            engine().console.Warning("Corv: AnimationPopupList - Null SceneItem");
            continue;
        }
        o->SetActive(true);
    }
}

void AnimationPopupList::SimpleReveal() {
    if (currentIndex < 0 || currentIndex >= int(parentList.childList.size())) return;
    Reveal(parentList.childList[size_t(currentIndex)]);
    ++currentIndex;
    StartSequence(Next());
}

void AnimationPopupList::FullReveal() {
    if (currentIndex < 0 || currentIndex >= int(parentList.childList.size())) return;
    ChildList& group = parentList.childList[size_t(currentIndex)];
    group.activated = true;
    Reveal(group);
    if (group.isBreakPoint) {
        AddBreakPoint();
        return;
    }
    ++currentIndex;
    StartSequence(Next());
}

platform::Sequence AnimationPopupList::Next() {
    co_await platform::WaitRealSeconds(kStep);
    FullReveal();
}

void AnimationPopupList::AddBreakPoint() {
    breakPoints.emplace_back(this);
}

void AnimationPopupList::RemoveBreakPoint() {
    if (gameObject().activeInHierarchy()) FullReveal();
}

void AnimationPopupList::RemoveLastBreakPoint() {
    if (breakPoints.empty()) return;
    // A list destroyed while paused has nothing left to resume.
    if (AnimationPopupList* list = breakPoints.back().Get()) {
        ++list->currentIndex;
        list->RemoveBreakPoint();
    }
    // A list that paused again at once registered anew; dropping the last entry leaves it
    // registered exactly once.
    breakPoints.pop_back();
}
