#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "transfers/PayType.h"

class PayObject;
class PlayerScript;

// A character's payments: while it stands in the zone of a receiver that still needs something
// it has, it pays in ticks. Each tick takes a small amount from the character, launches a
// flying item with it and reserves it on the receiver.
//
//  - Ticks follow the shared paySpeed curve over the time spent paying; once the curve has run
//    out, the amount per tick grows too (to 2 after 0.5 s, then ever faster, at most one more
//    every 0.1 s). Nothing to give or nothing needed resets time and amount.
//  - One receiver is held at a time. Entering a second zone replaces (and unfocuses) the first;
//    leaving a zone lets go only if it is the one held. A held zone that is switched off under
//    the character counts as left, as the engine reports no exit for it.
class PaySender : public platform::Component {
  public:
    platform::Ref<PlayerScript> player;
    platform::Ref<platform::GameObject> startMove; // where items leave; the character when none
    platform::Ref<PayObject> payObject; // held from entering a zone (which wakes the ticks)
    float stayTime = 0;
    float payTime = 0;
    float increaseValue = 0;
    int plusValue = 0;

    bool HaveValue(PayType type) const;
    int GiveValue(PayType type, int v);

  protected:
    void OnStart() override;
    void OnFrame() override { CheckTime(); }
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

  private:
    bool IsPlayer() const;
    int SourceAmount(PayType type) const;
    void Enter(PayObject& receiver);
    void Leave();
    void CheckTime();
    bool HaveAnyValue() const;
    bool StillNeedAnyValue() const;
    void CheckIncreaseValue();
    void Spend();
    void ResetValues();
};
