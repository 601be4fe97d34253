// The balancing bot: a sensible new player, played through the stick and taps alone.
//
// Policy, checked a few times a second from the state dump (what the player sees):
//  - tap to play; tap "OK" on any pop-up that holds him; wait out camera shots and ads (the
//    ad network's stand-in plays every ad to its end);
//  - take a rewarded boost as soon as its button is offered;
//  - in the pit: dig row by row until the bag is full, then ride up in the lift once it is
//    there (a deep pit's ladder takes minutes), or else climb out by the ladder;
//  - on the surface with bones: deliver to the open stand of this island nearest completion,
//    or sell them to the customer when no stand needs them;
//  - with money: buy the next bridge when it is open for sale and affordable, else hire or
//    upgrade the cheapest affordable worker at the house; once the island has a worker and
//    its bridge is for sale, only with the money beyond the bridge's price;
//  - otherwise walk back round the pit to the lift or the ladder and go down to dig.
// Walking steers the stick toward waypoints at the player's own speed, round the pit and the
// museum walls and in by the door. The bot reads nothing but the dump, the character's
// position between decisions, and where the dump says a button is on screen.
#pragma once
#include "scenes/Session.h"
#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sim {

class Bot {
  public:
    explicit Bot(scenes::Session& session) : session(session) {}

    // Each change of task, with the time and where the player stands, for tuning the policy.
    std::function<void(const std::string& line)> trace;

    // One frame at the fixed step: steer, decide when due, then run the game's frame.
    void Step();
    // The last state dump the bot decided on.
    const nlohmann::ordered_json& state() const { return seen; }
    // How many times the bot found itself blocked and stepped aside.
    int unsticks() const { return sidesteps; }

    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr int kDecideEvery = 15; // frames between decisions: four a second

  private:
    enum class Task { None, Dig, ClimbOut, Deliver, Sell, Bridge, Cross, Hire, GoDig };
    struct Island {
        int index = 0;
        std::string id, bones, payKey; // "normal", "bone1", "Bones"
        glm::vec2 origin{0.0f};
    };

    void Decide();
    void Steer();
    void Tap(glm::vec2 at);
    bool Holding();
    void Plan(Task task, std::vector<glm::vec2> points, glm::vec2 push = {0, 0});
    void Choose();
    void ChooseInPit();
    void ChooseOnSurface();
    bool TryHire();
    int Reserve(const Island& island) const;
    void TapBoosts();

    Island Here() const;
    glm::vec2 Position() const;
    int Bag(const Island& island) const;
    int Capacity() const;
    const nlohmann::ordered_json* Stand(const Island& island) const;
    const nlohmann::ordered_json* WorkPlace() const;
    const nlohmann::ordered_json* Receiver(const std::string& name, const Island& island) const;
    std::vector<glm::vec2> Route(glm::vec2 to) const;

    scenes::Session& session;
    nlohmann::ordered_json seen;
    long frame = 0;
    Task task = Task::None;
    std::vector<glm::vec2> points;
    glm::vec2 push{0.0f};
    double taskStart = 0;                         // game seconds
    std::vector<std::pair<long, glm::vec2>> taps; // pointer up due at the frame
    // Blocked walking: where the player was a second ago, and a sidestep in progress.
    glm::vec2 lastPosition{0.0f};
    long lastMoveCheck = 0;
    int sidestepFrames = 0;
    glm::vec2 sidestep{0.0f};
    int sidesteps = 0;
    int progressMark = -1; // bag or money at the start of a hand-over, to notice it stalls
    double progressAt = 0;
    int crossedTo = 0; // the furthest island walked onto
    // Workers whose card offered nothing more although the money was there: fully upgraded.
    std::set<std::string> maxed;
};

} // namespace sim
