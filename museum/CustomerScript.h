#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Collider;
class Image;
class Text;
} // namespace platform
class PayObject;

// A buyer of bones beside the pit, or the black market (`blackMarket`), which buys only while
// open: a rewarded advertisement opens it for `openTime` seconds.
//
//  - A completed sale is paid by PayMe, which the scene binds to the receiver's completion with
//    the number of units in one sale; nothing in code calls it.
//  - Closed, the black market shows its advertisement icon and zone; open, its countdown and
//    its selling zone. The two zones never are on together, so a player left standing in the
//    selling zone when it closes sells nothing more (his sender lets go of a zone switched off).
//  - An ordinary customer leaves its zones, icon and countdown as the scene sets them.
class CustomerScript : public platform::Component {
  public:
    bool blackMarket = false;
    platform::Ref<platform::GameObject> objAdIcon, objTimer;
    platform::Ref<platform::Image> imgFill;
    platform::Ref<platform::Collider> triggerAd, triggerPay;
    int giveMoney = 1;
    platform::Ref<platform::Text> txtMoney;
    // Takes the sold bones in; its position is where workers go to sell.
    platform::Ref<PayObject> payObject;
    float openTime = 10;
    bool active = false;
    float t = 0;

    void PayMe(int amount);
    // The player's character entered the advertisement zone.
    void Enter();
    void ActiveBlackMarket(bool on);

  protected:
    void OnCreate() override;
    void OnFrame() override;
};
