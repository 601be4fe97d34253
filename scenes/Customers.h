#pragma once
#include "platform/core/Engine.h"
#include <glm/glm.hpp>
#include <string>

class GameManager;
class WorkPlace;

namespace scenes {

class TuningReader;

// One buyer: where it stands and what a sale is.
struct ShopTuning {
    std::string id;     // the receiver's save key: 16 letters and digits, fixed once authored
    glm::vec3 place;    // from the island's origin
    int giveMoney = 4;  // money per bone
    int need = 5;       // bones in one sale, at least 1
    float delay = 0.5f; // the pause after a sale before the next bone is taken
    void Read(TuningReader& r);
};

// One entry of the tuning list "customers": the customer and the black market of an island.
struct CustomersTuning {
    std::string island = "normal";
    ShopTuning customer{"fxwQT8p0DxfraJnq", {9.5f, 0, 0}, 4};
    ShopTuning blackMarket{"7PDdXghxirJwabOR", {-9.5f, 0, 0}, 8};
    float openTime = 10;            // seconds the black market stays open after an advert
    glm::vec3 zone{0, 0, -1.8f};    // the zones, from the buyer: in front, towards the start
    glm::vec2 zoneSize{2.2f, 1.8f}; // x by z
    glm::vec4 counterColor{0.55f, 0.36f, 0.2f, 1}, awningColor{0.88f, 0.32f, 0.23f, 1},
        clothesColor{0.3f, 0.55f, 0.85f, 1}, skinColor{1.0f, 0.85f, 0.69f, 1},
        stallColor{0.22f, 0.2f, 0.28f, 1}, hoodColor{0.45f, 0.2f, 0.6f, 1},
        adColor{0.95f, 0.3f, 0.25f, 1}, ringColor{0.55f, 1.0f, 0.45f, 1},
        ringBackColor{0, 0, 0, 0.45f}, zoneColor{0.92f, 0.9f, 0.82f, 1},
        zoneFocusColor{0.48f, 0.85f, 0.3f, 1};
    void Read(TuningReader& r);
};

// The buyers beside an island's pit, hidden until the museum's first upgrade opens them:
//   Customer <island> (CustomerScript; east of the pit)
//     Counter (solid), Awning, Figure → Body, Head, Cap; Price ("X" + giveMoney)
//     PayZone (PayObject, trigger; looping: `need` bones make a sale) → Ground, Need; Landing
//   BlackMarket <island> (CustomerScript, blackMarket; its own trigger, tagged "Blackmarket",
//   is the advertisement zone; west of the pit)
//     Stall (solid), Roof, Figure → Body, Hood; Price
//     AdIcon (shown while closed) → Screen, Label; Timer (shown while open) → Back, Fill (ring)
//     PayZone (the selling zone, on the advertisement zone's ground) → Ground, Need; Landing
//   CamCustomer <island>, CamBlackmarket <island> (the opening shots)
//   and on the first island, under the game manager's customer tutorial: SellHere (a label)
// Each completed sale pays PayMe(need); the first one on the first island also takes the guides
// to the customer away. Wires the workplace's customer, black market and their shots, and adds
// "customers" and the two receivers to the state dump.
void BuildCustomers(platform::Engine& engine, WorkPlace& workPlace, glm::vec3 islandOrigin,
                    const CustomersTuning& tuning, GameManager& gm);

} // namespace scenes
