#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "transfers/PayType.h"
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace platform {
class Collider;
class MeshRenderer;
class Text;
} // namespace platform

// A pay receiver: the owner of a pay zone (its trigger collider). Per type it needs an amount,
// counts what has arrived and what is on its way, keeps what arrived in the save record and
// announces completion through events the scene wires.
//
// The rules senders and flying items rely on:
//  - have + sending <= need while senders behave; the amount still to send is
//    need - have - sending.
//  - A launched amount is reserved at once (SendValue) and counted only when it lands
//    (AddValue), which saves the record: one save per landing.
//  - Completion during play invokes onFinish; amounts restored at start that already complete
//    the receiver invoke onFinishLoad instead. A looping receiver empties itself after onFinish
//    and is payable again `delay` seconds later. An infinity receiver counts and saves nothing.
class PayObject : public platform::Component {
  public:
    struct PayTypeClass {
        std::string n;
        PayType payType = PayType::Money;
        int need = 0;
        int have = 0;
        int sending = 0;
        platform::Event<> onReachedEnd; // once per unit that lands
        platform::Ref<platform::Text> txtNeed;

        int NeedToSend() const { return need - have - sending; }
        void AddValue(int v);
        void RefreshText();
        void Reset();
    };

    struct GenerateRandom {
        static constexpr std::string_view kAlphabet =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        static constexpr int kLength = 16;
        static std::string GenerateRandomKey();
    };

    std::string id;
    std::vector<PayTypeClass> payTypes;
    bool infinity = false;
    bool loop = false;
    float delay = 0;
    bool canSpend = true; // cleared by a looping receiver's finish, which wakes the delay
    int startSend = 1;
    platform::Ref<platform::GameObject> moveTarget;
    platform::Event<> onFinish, onFinishLoad, onFocus, onFocusExit;
    bool isFocus = false;
    float delayTime = 0;
    float colorTime = 0;
    // The zone's ground marking; its material is the zone's own.
    platform::Ref<platform::MeshRenderer> groundImage;
    glm::vec4 colorNoFocus{1, 1, 1, 0.5f}, colorFocus{0.5f, 1, 0.4f, 1};
    bool lerpColor = false; // set by OnFocus, which wakes the blend

    void AddValue(PayType type, int v);
    void SendValue(PayType type, int v);
    bool CheckFinish() const;
    void ResetValues();
    void OnFocus(bool focus);
    PayTypeClass* GetPayType(PayType type);
    const PayTypeClass* GetPayType(PayType type) const;
    void CheckID();
    // The pay zone: the first trigger collider on the receiver's object. A sender holding this
    // receiver lets go once it is off (the engine sends no exit for it).
    platform::Collider* Zone() const;
    bool ZoneOpen() const;
    glm::vec3 LandingPoint() const;

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    void LoadData();
    void Finish();
    void SavePay(PayType type);
    void SavePay();
    void CheckDelay();
    void ColorFocusLerp();
};
