#pragma once
#include "digging/BoneID.h"
#include "museum/WorkPlace.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/RunReset.h"
#include "platform/sdk/Sdk.h"
#include <string>

namespace platform {
class CameraBrain;
}
class ButtonTimer;
class ElevatorPanelManager;

// What a change of money is for, as the call making it says; the balancing bot's ledger keeps
// one account per kind. A payment is money given into a pay zone (a bridge).
enum class MoneyKind { Ticket, Sale, BlackMarketSale, Hire, Upgrade, Payment, DeveloperKey };
inline constexpr MoneyKind kMoneyKinds[] = {
    MoneyKind::Ticket,  MoneyKind::Sale,    MoneyKind::BlackMarketSale, MoneyKind::Hire,
    MoneyKind::Upgrade, MoneyKind::Payment, MoneyKind::DeveloperKey};
std::string_view MoneyKindName(MoneyKind kind);
class CurrencyScript;
class PlayerLevelManager;

// The economy hub of the game scene: money and carried bones change only through AddMoney and
// AddBones, so the displays follow every change. Also the boost flags, the haptic gate, the
// progression events and the scene objects other subsystems switch.
class GameManager : public platform::Component {
  public:
    static inline platform::Ref<GameManager> instance;
    static inline bool canPlayHaptic = false; // the gate lives for the run, not the scene
    static inline const platform::RunReset resetRun{[] { canPlayHaptic = false; }};

    platform::Ref<ButtonTimer> infinityButton, speedButton, bikeButton;
    platform::Ref<platform::GameObject> camWork;
    platform::Ref<CurrencyScript> money;
    platform::Ref<platform::CameraBrain> cameraBrain;
    platform::Ref<PlayerLevelManager> levelManager;
    platform::Ref<platform::GameObject> camElevator;
    platform::Ref<ElevatorPanelManager> elevatorPanel;
    platform::Ref<WorkPlace> workplaceNormal, workplaceDune, workplaceIce;
    platform::Ref<platform::GameObject> objNormalCam, objMusCam;
    platform::Ref<platform::GameObject> spline, objFirstDinoTut, objCustomorTut;
    float hapticTime = 0;
    bool infinity = false;
    bool speedEffect = false;
    bool bikeEffect = false;
    platform::Ref<platform::GameObject> objShop;
    // After every change of carried bones, with the amount added; the scene wires the player's
    // bag and counter to it.
    platform::Event<int> onBonesAdded;
    // After every change of money, with the amount and its kind; the balancing bot's ledger
    // listens.
    platform::Event<int, MoneyKind> onMoneyAdded;

    void AddMoney(int v, MoneyKind kind);
    void AddBones(int v, BoneID boneID);
    int GetBoneCount(BoneID boneID) const;
    // The scene's workplace of a kind of bone.
    platform::Ref<WorkPlace>& WorkPlaceOf(BoneID boneID);

    void EventLevelStart();
    void EventLevelUp();
    void EventFinishDino(const std::string& island, int stage, DinoStand::ModelType dino);
    void EventStage(const std::string& island, int stage);
    void UnlockIsland(const std::string& island, int stage);
    void UnlockEmployer(const std::string& island, int stage, int employerNumber);

    void SetInfinity(bool on) { infinity = on; }
    void SetSpeedEffect(bool on) { speedEffect = on; }
    void SetBikeEffect(bool on) { bikeEffect = on; }
    void Shop(bool on);

    // "e:key_value:key_value", or just "e" without entries.
    static std::string GetString(const std::string& e, const platform::AnalyticsParams& infos);

  protected:
    void OnCreate() override { instance = this; }
    void OnFrame() override;
    void OnDestroy() override {
        if (instance == this) instance.Reset();
    }

  private:
    void CheckHaptic();
    void DeveloperKeys();
    void Send(const std::string& name, const platform::AnalyticsParams& infos);
};

std::string_view ModelTypeName(DinoStand::ModelType type);
