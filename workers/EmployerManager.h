#pragma once
#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include <string>
#include <vector>

namespace platform {
class Text;
class Toggle;
} // namespace platform
class PlayerScript;
class WorkPlace;

// One employer card of a workplace's shop. A paid click hires the employer (level 0) or raises
// its level by one, for the same price each time; hire and level are saved at once, keyed by
// the employer's name. The build choice is the card's toggle and is not saved.
class EmployerDisplay : public platform::Component {
  public:
    platform::Ref<WorkPlace> workPlace; // set by the workplace at its start
    std::string employerName;
    int costsValue = 150;
    platform::Curve capacityValue; // level → bag capacity
    platform::Curve speedValue;    // level → speed bonus in percent
    platform::Ref<platform::Toggle> buildToggle;
    platform::Ref<platform::Text> txtName, txtCosts, txtCostsNot, txtLevel, txtLevelNot,
        txtCapacity, txtSpeed;
    platform::Ref<platform::GameObject> objCan, objCanNot;
    platform::Event<> onActive, onInactive;

    void Click();
    void Upgrade();
    void HireNew();
    void Refresh();
    bool Exist() const;
    // The saved level (0 when not hired).
    int Level() const;
    // What a worker of level `level` carries and how fast it walks (units per second).
    int CapacityAt(int level) const;
    float SpeedAt(int level) const;

    static constexpr float kBaseSpeed = 3.5f;

  protected:
    void OnStart() override;
    void OnFrame() override;
};

// A workplace's activator of hired workers: entry i is the worker of card i.
//  - At start the hired workers come back one after another, card i after i seconds of game
//    time. The waits run on the workplace, which is always active: this manager's own object
//    (the house) may be hidden at start, and a hidden object's timed sequences are dropped.
//  - Every card or toggle refresh re-applies level, speed and build choice to every hired
//    worker of the workplace at once, and sets each walking again.
class EmployerManager : public platform::Component {
  public:
    struct Employer {
        std::string name;
        platform::Ref<PlayerScript> player;
    };

    platform::Ref<WorkPlace> workplace;
    std::vector<Employer> employers;

    void Check(bool start);
    // Worker activation for employer i.
    void Activate(int i);

  protected:
    void OnStart() override { Check(true); }

  private:
    static platform::Sequence ActivateAfter(platform::Ref<EmployerManager> manager, int i);
};

// The build/sell toggle's link: its animator follows the state, and the workplace's workers
// take the new choice at once.
class ToggleScript : public platform::Component {
  public:
    platform::Ref<platform::Toggle> toggle;
    void Refresh();

  protected:
    void OnStart() override;
    void OnEnable() override { Refresh(); }
};
