#pragma once
#include "platform/core/Curve.h"
#include "platform/core/Engine.h"
#include "scenes/Interface.h"
#include <glm/glm.hpp>
#include <string>
#include <vector>

class GameManager;
class PlayerScript;
class WorkPlace;

namespace scenes {

class TuningReader;

// One employer card: its name is the save key, fixed once authored and unique across islands.
struct EmployerTuning {
    std::string name;
    int price = 150; // per hire and per upgrade
    platform::Curve capacity = platform::Curve::Linear({{0, 5}, {5, 15}, {10, 25}});
    platform::Curve speed = platform::Curve::Linear({{0, 0}, {10, 100}}); // percent by level
    bool build = true; // the toggle's initial state: deliver to the stands (off: sell)
    void Read(TuningReader& r);
};

// The tuning section "workers": the house on each island, its cards and the workers' look.
struct WorkersTuning {
    struct Place {
        std::string island = "normal";
        std::vector<EmployerTuning> employers;
    };
    glm::vec3 houseOffset{15, 0,
                          -1}; // from the island's origin: east of the pit, past the customer
    glm::vec3 houseSize{4, 3, 3.5f};
    glm::vec4 wallColor{0.95f, 0.85f, 0.65f, 1}, roofColor{0.75f, 0.3f, 0.25f, 1},
        zoneColor{0.48f, 0.85f, 0.3f, 0.6f};
    int activeAt = 3; // the workplace stage at which the house appears, with its camera shot
    bool showShot = true;
    glm::vec4 body{0.1f, 0.6f, 0.6f, 1}, cap{0.05f, 0.38f, 0.4f, 1}; // workers in teal
    std::vector<Place> places = DefaultPlaces();

    static std::vector<Place> DefaultPlaces();
    const Place* PlaceOf(const std::string& island) const;
    void Read(TuningReader& r);
};

// For each workplace with employers, east of its pit:
//   House <island> (EmployerManager; hidden until the workplace reaches activeAt)
//     Walls, Roof, Door, HouseZone (trigger "House": opens the shop), CamEmployer
//   Workers <island> (HouseReveal) → Worker <name> ×n (PlayerScript, PaySender; hidden until
//     hired) → Model (trigger, off until the worker walks) → Body, Head, Cap, Shovel, Bag
//   Canvas → Shop <island> (the workplace's objShop) → Back, Card → Card 0..n-1
//     (EmployerDisplay) → Name, Stats, Toggle (Toggle, ToggleScript), Buy → Can, CanNot; Close
// Wires each workplace's employer manager, cards, shop panel and employer shot, and adds
// "employers" and "workers" to the state dump.
void BuildWorkers(platform::Engine& engine, const WorkersTuning& tuning, const Interface& ui,
                  const HudTuning& hud, GameManager& gm, const std::vector<WorkPlace*>& workplaces);

// A worker character in the workers' look, hidden, standing at `at`.
PlayerScript* BuildWorker(platform::Engine& engine, const WorkersTuning& tuning, WorkPlace& wp,
                          const std::string& name, platform::GameObject* parent, glm::vec3 at);

} // namespace scenes
