#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <string>
#include <vector>

namespace platform {
class Animator;
class Text;
} // namespace platform
class DinoStand;
class WorkPlace;

// A workplace's museum, grown level by level. A level is complete when the receivers of all its
// stands are; the museum then moves on: during play with camera shots, the building's animation
// and its new stands and decoration; while the saved game is restored, at once and silently.
// The level is not saved: completed stands rebuild it at every start.
class MuseumScript : public platform::Component {
  public:
    struct Upgrade {
        std::string animName;
        std::vector<platform::Ref<DinoStand>> dinoStands;
        std::vector<platform::Ref<platform::GameObject>> deco;
        platform::Ref<platform::Text> txtDinoFinish; // progress towards this level
        platform::Ref<platform::GameObject> cam;
    };
    static constexpr float kLevelShot = 2.5f, kOpeningShot = 1.5f;
    static constexpr float kUpgradeDelay = 1.25f, kRevealDelay = 0.5f;

    platform::Ref<WorkPlace> workPlace;
    std::vector<Upgrade> upgrades;
    platform::Ref<platform::Animator> anim;
    platform::Ref<platform::GameObject> enterPoint;
    int level = 0;

    void CheckLevelComplete(bool start);
    void RefreshText(bool finish);
    void UpgradeDelay();
    // The progress text now shown (the next level's), or null past the last level.
    const platform::Text* CurrentText() const;

  protected:
    void OnStart() override { RefreshText(false); }

  private:
    int Count() const { return int(upgrades.size()); }
    bool LevelComplete(int l) const;
    void Reveal(int from, bool start);
    void QueueShots(bool openShops);
    void OpenShops(bool withGuides);
    void ShowLevel(int l, bool stands, bool deco);
    platform::Sequence DinoDelay(int l);
    platform::Sequence DecoDelay(int l);
    int revealFrom = 0; // the first level the next UpgradeDelay reveals
};
