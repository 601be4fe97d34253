#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "transfers/PayType.h"
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

class PayObject;

// One flying item: a coin or a bone that arcs from a character to a receiver's landing point in
// kFlightSeconds and adds its amount to the receiver when it lands. The arc is fixed at launch;
// the item follows neither end afterwards.
class PayMover : public platform::Component {
  public:
    struct ObjectTypes {
        std::string n;
        PayType type = PayType::Money;
        platform::Ref<platform::GameObject> o;
    };
    static constexpr float kFlightSeconds = 0.75f;

    int value = 0;
    PayType payType = PayType::Money;
    std::vector<ObjectTypes> objectTypes;
    platform::Ref<PayObject> targetPayObject;
    platform::Ref<platform::GameObject> startMove;
    glm::vec3 a{0.0f}, b{0.0f}, c{0.0f};
    float t = 0;

    void Init() {}
    void StartMove(platform::GameObject& start, PayObject& target, PayType type, int amount);
    bool Flying() const { return gameObject().activeSelf(); }
    // Counts the amount on the receiver, fires its per-unit event and puts the item away.
    void Land();

  protected:
    void OnFrame() override;

  private:
    void SetLook();
    void ComputeArc();
    int64_t launchFrame = -1; // the launch frame does not advance the flight
};
