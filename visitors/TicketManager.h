#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <vector>

class AiController;

// The ticket desk at a museum's door. A visitor walking in pays `costs` once and counts as
// inside for 15 to 30 seconds; then it is sent to a random exit. One visitor is listed at most
// once, and one on its way out pays nothing.
//
// Every frame each listed visitor's remaining time drops by the frame time exactly once; those
// whose time is up leave in that same frame, in list order.
class TicketManager : public platform::Component {
  public:
    std::vector<platform::Ref<AiController>> aiInside;
    std::vector<float> aiInsideTime; // one per entry of aiInside, same order
    std::vector<platform::Ref<platform::GameObject>> exitPoint;
    int costs = 10;
    int paid = 0; // tickets sold since the scene began

    static constexpr float kInsideMin = 15, kInsideMax = 30;

    // A visitor crossed the entrance: listed and charged, unless already listed or leaving.
    void Enter(AiController& visitor);
    // Charges the ticket of the visitor that entered last.
    void GetMoney();
    bool IsInside(const AiController& visitor) const;

  protected:
    void OnFrame() override;

  private:
    void SendOut(AiController& visitor);
};

// The entrance trigger; reports visitors crossing it to its desk.
class TicketEnter : public platform::Component {
  public:
    platform::Ref<TicketManager> ticketManager;

  protected:
    void OnTriggerEnter(platform::Collider& other) override;
};
