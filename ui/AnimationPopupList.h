#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/RunReset.h"
#include <vector>

// Reveals groups of objects one after another, 0.125 s of real time apart, when its object is
// enabled. Outside simple mode it can pause at a marked group until the game resumes it.
class AnimationPopupList : public platform::Component {
  public:
    static constexpr float kStep = 0.125f;

    struct ChildList {
        std::vector<platform::Ref<platform::GameObject>> child; // revealed together
        bool isBreakPoint = false;
        bool activated = false; // revealed; kept across disabling
    };
    struct Parent {
        std::vector<ChildList> childList;
    };

    // Lists paused at a break point, oldest first.
    static inline std::vector<platform::Ref<AnimationPopupList>> breakPoints;

    bool onlyAnimationList = true;
    Parent parentList;
    int currentIndex = 0;

    void AddBreakPoint();
    void RemoveBreakPoint();
    static void RemoveLastBreakPoint();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    static inline const platform::RunReset resetRun{[] { breakPoints.clear(); }};
    void SimpleReveal();
    void FullReveal();
    void Reveal(const ChildList& group);
    platform::Sequence Next();
};
