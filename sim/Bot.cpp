#include "sim/Bot.h"
#include "player/PlayerScript.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace sim {

using json = nlohmann::ordered_json;

namespace {

constexpr float kReach = 0.3f; // a waypoint counts as reached this close

// Island-local geometry the player sees: the pit with its rim, the museum and its door, the
// house and the two stalls. Walking routes keep clear of these boxes.
struct Box {
    glm::vec2 min, max;
};
constexpr Box kObstacles[] = {
    {{-4.4f, -3.9f}, {4.4f, 4.7f}},   // the pit, its rim and the ladder and lift tops
    {{-7.6f, 6.6f}, {7.6f, 17.6f}},   // the museum
    {{12.5f, -3.3f}, {17.5f, 1.3f}},  // the house
    {{8.3f, -0.8f}, {10.7f, 1.0f}},   // the customer's stall
    {{-10.7f, -0.8f}, {-8.3f, 1.0f}}, // the black market
};
// Where a route may turn: outside the corners of the pit and of the museum.
constexpr glm::vec2 kCorners[] = {{-5.2f, -4.9f}, {5.2f, -4.9f}, {-5.2f, 5.2f},  {5.2f, 5.2f},
                                  {-8.3f, 6.0f},  {8.3f, 6.0f},  {-8.3f, 18.3f}, {8.3f, 18.3f},
                                  {11.8f, -4.0f}, {11.8f, 2.0f}};
constexpr glm::vec2 kDoorOut{0, 5.4f}, kDoorIn{0, 8.3f};
constexpr float kMuseumLane = 12.8f; // between the two rows of plinths

bool InMuseum(glm::vec2 p) {
    return p.x > -7.2f && p.x < 7.2f && p.y > 6.8f && p.y < 17.4f;
}

bool Crosses(glm::vec2 a, glm::vec2 b, const Box& box) {
    // Slab test of the segment against the box.
    float t0 = 0, t1 = 1;
    for (int axis = 0; axis < 2; ++axis) {
        const float d = b[axis] - a[axis];
        if (std::abs(d) < 1e-6f) {
            if (a[axis] <= box.min[axis] || a[axis] >= box.max[axis]) return false;
            continue;
        }
        float lo = (box.min[axis] - a[axis]) / d, hi = (box.max[axis] - a[axis]) / d;
        if (lo > hi) std::swap(lo, hi);
        t0 = std::max(t0, lo);
        t1 = std::min(t1, hi);
        if (t0 >= t1) return false;
    }
    return true;
}

bool Inside(glm::vec2 p, const Box& box) {
    return p.x > box.min.x && p.x < box.max.x && p.y > box.min.y && p.y < box.max.y;
}

bool Clear(glm::vec2 a, glm::vec2 b) {
    for (const Box& box : kObstacles)
        if (Crosses(a, b, box)) return false;
    return true;
}

// The shortest way between two outdoor points over the corners (island-local).
std::vector<glm::vec2> Outdoors(glm::vec2 from, glm::vec2 to) {
    std::vector<glm::vec2> nodes{from, to};
    nodes.insert(nodes.end(), std::begin(kCorners), std::end(kCorners));
    const size_t n = nodes.size();
    std::vector<float> dist(n, std::numeric_limits<float>::max());
    std::vector<int> prev(n, -1);
    std::vector<bool> done(n, false);
    dist[0] = 0;
    for (size_t round = 0; round < n; ++round) {
        int u = -1;
        for (size_t i = 0; i < n; ++i)
            if (!done[i] && (u < 0 || dist[i] < dist[size_t(u)])) u = int(i);
        if (u < 0 || dist[size_t(u)] == std::numeric_limits<float>::max()) break;
        done[size_t(u)] = true;
        for (size_t v = 0; v < n; ++v) {
            if (done[v] || !Clear(nodes[size_t(u)], nodes[v])) continue;
            const float d = dist[size_t(u)] + glm::distance(nodes[size_t(u)], nodes[v]);
            if (d < dist[v]) {
                dist[v] = d;
                prev[v] = u;
            }
        }
    }
    std::vector<glm::vec2> path;
    if (prev[1] < 0) return {to}; // no clear way: head straight and let the sidestep help
    for (int v = 1; v > 0; v = prev[size_t(v)])
        path.push_back(nodes[size_t(v)]);
    std::reverse(path.begin(), path.end());
    return path;
}

// Inside the museum: along the lane in front of the zones, and between the rows of plinths
// through the middle.
std::vector<glm::vec2> ToDoorInside(glm::vec2 from) {
    if (from.y > kMuseumLane - 1.0f) return {{from.x, kMuseumLane}, {0, kMuseumLane}, kDoorIn};
    return {{from.x, kDoorIn.y}, kDoorIn};
}
std::vector<glm::vec2> FromDoorInside(glm::vec2 to) {
    if (to.y > kMuseumLane - 1.0f) return {{0, kMuseumLane}, {to.x, kMuseumLane}, to};
    return {{to.x, kDoorIn.y}, to};
}

const json* Find(const json& list, const char* key, const std::string& value) {
    if (!list.is_array()) return nullptr;
    for (const json& e : list)
        if (e.value(key, std::string()) == value) return &e;
    return nullptr;
}

// A workplace's lift, once it is shown.
const json* Lift(const json* workplace) {
    if (!workplace || !workplace->contains("elevator")) return nullptr;
    const json& lift = (*workplace)["elevator"];
    return lift.is_object() && lift["top"].is_array() && lift["bottom"].is_array() ? &lift
                                                                                   : nullptr;
}

glm::vec2 XZ(const json& p) {
    return {p[0].get<float>(), p[2].get<float>()};
}

glm::vec2 ScreenPoint(const json& p) {
    return {p[0].get<float>(), p[1].get<float>()};
}

} // namespace

glm::vec2 Bot::Position() const {
    if (!PlayerScript::scr) return {0, 0};
    const glm::vec3 p = PlayerScript::scr->transform().position();
    return {p.x, p.z};
}

// The island under the player's feet: the one whose pit lies nearest east to west.
Bot::Island Bot::Here() const {
    Island island;
    float best = std::numeric_limits<float>::max();
    const json& places = seen["workplaces"];
    for (size_t i = 0; i < places.size() && i < 3; ++i) {
        const glm::vec2 o = XZ(places[i]["position"]);
        const float d = std::abs(o.x - Position().x);
        if (d < best) {
            best = d;
            island.index = int(i);
            island.origin = o;
            island.id = places[i].value("island", std::string());
        }
    }
    island.bones = "bone" + std::to_string(island.index + 1);
    island.payKey = island.index == 0 ? "Bones" : "Bones" + std::to_string(island.index + 1);
    return island;
}

int Bot::Bag(const Island& island) const {
    return seen["bones"].value(island.bones, 0);
}

int Bot::Capacity() const {
    int capacity = seen["player"].value("capacity", 10);
    if (const json* b = Find(seen["boosts"], "kind", "infinity"); b && b->value("running", false))
        capacity *= 3; // an unlimited bag still has to be emptied some time
    return capacity;
}

// The open stand of the island nearest completion: a player finishes the stand that is
// almost done before starting on a new one, and sees its reward sooner.
const json* Bot::Stand(const Island& island) const {
    const json* best = nullptr;
    int lack = std::numeric_limits<int>::max();
    for (const json& s : seen["stands"]) {
        if (s["island"] != island.id || !s.value("unlocked", false) || s.value("finished", false))
            continue;
        const json* r = Find(seen["receivers"], "name", s["name"].get<std::string>());
        if (!r) continue;
        const int l = (*r)["need"].value(island.payKey, 0) - (*r)["have"].value(island.payKey, 0) -
                      (*r)["sending"].value(island.payKey, 0);
        if (l > 0 && l < lack) {
            lack = l;
            best = r;
        }
    }
    return best;
}

// The island's receiver of that name (customers and bridges share names across islands).
const json* Bot::Receiver(const std::string& name, const Island& island) const {
    const json* best = nullptr;
    float near = 25;
    for (const json& r : seen["receivers"]) {
        if (r["name"] != name) continue;
        const float d = std::abs(XZ(r["position"]).x - island.origin.x);
        if (d < near) {
            near = d;
            best = &r;
        }
    }
    return best;
}

std::vector<glm::vec2> Bot::Route(glm::vec2 to) const {
    const Island island = Here();
    const glm::vec2 o = island.origin;
    glm::vec2 from = Position() - o;
    to -= o;
    std::vector<glm::vec2> path;
    const bool fromInside = InMuseum(from), toInside = InMuseum(to);
    if (fromInside && toInside) {
        path = ToDoorInside(from);
        const auto in = FromDoorInside(to);
        path.insert(path.end(), in.begin(), in.end());
    } else {
        if (fromInside) {
            path = ToDoorInside(from);
            path.push_back(kDoorOut);
            from = kDoorOut;
        }
        // Off the rim by the ladder and lift tops first, north, clear of the lift's entry.
        if (Inside(from, kObstacles[0])) {
            from = {from.x, kCorners[2].y};
            path.push_back(from);
        }
        const glm::vec2 outdoorEnd = toInside ? kDoorOut : to;
        const auto out = Outdoors(from, outdoorEnd);
        path.insert(path.end(), out.begin(), out.end());
        if (toInside) {
            path.push_back(kDoorIn);
            const auto in = FromDoorInside(to);
            path.insert(path.end(), in.begin(), in.end());
        }
    }
    for (glm::vec2& p : path)
        p += o;
    return path;
}

void Bot::Plan(Task t, std::vector<glm::vec2> route, glm::vec2 hold) {
    static const char* const names[] = {"none",   "dig",   "climb out", "deliver", "sell",
                                        "bridge", "cross", "hire",      "go dig"};
    if (t != task) {
        taskStart = seen.value("time", 0.0);
        if (trace) {
            const glm::vec2 at = Position();
            trace(std::to_string(taskStart) + " " + names[int(t)] + " from " +
                  std::to_string(at.x) + "," + std::to_string(at.y) + " money " +
                  std::to_string(seen.value("money", 0)));
        }
    }
    task = t;
    points = std::move(route);
    push = hold;
    progressMark = -1;
}

void Bot::Tap(glm::vec2 at) {
    session.engine().input.PointerDown(at);
    taps.push_back({frame + 1, at});
}

void Bot::Step() {
    platform::Engine& engine = session.engine();
    for (auto it = taps.begin(); it != taps.end();) {
        if (it->first <= frame) {
            engine.input.PointerUp(it->second);
            it = taps.erase(it);
        } else {
            ++it;
        }
    }
    if (frame % kDecideEvery == 0) Decide();
    Steer();
    session.Step(kFrame);
    ++frame;
}

void Bot::Steer() {
    platform::Input& input = session.engine().input;
    const glm::vec2 at = Position();
    if (sidestepFrames > 0) {
        --sidestepFrames;
        input.SetStick(sidestep);
        return;
    }
    while (!points.empty() && glm::distance(points.front(), at) < kReach)
        points.erase(points.begin());
    if (points.empty()) {
        input.SetStick(push);
        return;
    }
    const glm::vec2 to = points.front() - at;
    const float d = glm::length(to);
    input.SetStick(d > 1 ? to / d : to);
    // A second without headway: step aside for a moment, then go on.
    if (frame - lastMoveCheck >= 60) {
        if (glm::distance(at, lastPosition) < 0.3f &&
            !seen["player"].value("stopMovement", false)) {
            const glm::vec2 side{-to.y / d, to.x / d};
            sidestep = (sidesteps % 2 ? side : -side) - to / d * 0.5f;
            sidestepFrames = 24;
            ++sidesteps;
        }
        lastPosition = at;
        lastMoveCheck = frame;
    }
}

// Pop-ups, shots and ads: true while the game is not the player's to walk.
bool Bot::Holding() {
    if (!seen.value("isGame", false)) {
        if (seen.value("scene", 0) == 1) Tap({360, 700}); // the menu: tap to play
        return true;
    }
    if (!seen["ads"]["showing"].is_null()) return true;
    if (!seen["player"].value("stopMovement", false)) return false;
    // Held by a pop-up (its button answers) or by a camera shot (it ends by itself).
    if (const json& ok = seen["ui"]["close"]; !ok.is_null()) Tap(ScreenPoint(ok));
    return true;
}

// Every boost button on screen is a reward on offer to a player, running or not.
void Bot::TapBoosts() {
    for (const json& b : seen["boosts"])
        if (!b["button"].is_null()) {
            Tap(ScreenPoint(b["button"]));
            return; // one ad at a time
        }
}

void Bot::Decide() {
    // The dump without its console log: the log only grows, and copying it four times a second
    // would make a long run slower by the hour.
    seen = session.engine().stateDump.Write();
    if (Holding()) {
        points.clear();
        push = {0, 0};
        task = Task::None;
        return;
    }
    TapBoosts();
    const std::string status = seen["player"].value("status", "Ground");
    if (trace && frame % (kDecideEvery * 40) == 0) {
        const glm::vec2 at = Position();
        trace("  " + status + " at " + std::to_string(at.x) + "," + std::to_string(at.y) + " bag " +
              seen["bones"].dump() + " capacity " + std::to_string(Capacity()) + " stage " +
              seen["workplaces"][0]["stage"].dump());
    }
    if (status == "Ladder") {
        // Keep climbing the way the task goes.
        push = task == Task::ClimbOut ? glm::vec2(0, 1) : glm::vec2(0, -1);
        points.clear();
        return;
    }
    if (status == "Workplace")
        ChooseInPit();
    else
        ChooseOnSurface();
}

void Bot::ChooseInPit() {
    const Island island = Here();
    const int stage = seen["workplaces"][size_t(island.index)].value("stage", 0);
    const glm::vec2 o = island.origin;
    if (Bag(island) >= Capacity()) {
        if (task == Task::ClimbOut && !points.empty()) return;
        if (stage == 0) { // the field is at ground level: walk off it to the south
            Plan(Task::ClimbOut, {o + glm::vec2(0, -5.2f)});
            return;
        }
        // Up by the lift once it is there (a deep pit's ladder takes minutes), else the ladder.
        const json* wp = WorkPlace();
        const json* lift = Lift(wp);
        const json& bottom = lift ? (*lift)["bottom"] : wp ? (*wp)["ladder"]["bottom"] : json();
        const glm::vec2 foot = bottom.is_array() ? XZ(bottom) : o + glm::vec2(-1.2f, 2.4f);
        Plan(Task::ClimbOut, {{foot.x, foot.y - 0.9f}}, {0, 1});
        return;
    }
    if (task == Task::Dig && !points.empty()) return;
    // Row by row across the field, from the row nearest the player.
    const glm::vec2 at = Position() - o;
    int first = std::clamp(int(std::lround((at.y + 2.4f) / 1.2f)), 0, 4);
    std::vector<glm::vec2> rows;
    bool east = at.x < 0;
    for (int i = 0; i < 5; ++i) {
        const int r = (first + i) % 5;
        const float z = -2.4f + 1.2f * float(r);
        rows.push_back(o + glm::vec2(east ? -3.0f : 3.0f, z));
        rows.push_back(o + glm::vec2(east ? 3.0f : -3.0f, z));
        east = !east;
    }
    Plan(Task::Dig, rows);
}

void Bot::ChooseOnSurface() {
    const Island island = Here();
    const double now = seen.value("time", 0.0);
    const int money = seen.value("money", 0);
    const int bag = Bag(island);
    const int stage = seen["workplaces"][size_t(island.index)].value("stage", 0);
    // Counted where he stands, not when the crossing is planned: an ad or a camera shot on the
    // deck drops the task, and he has to set out again.
    crossedTo = std::max(crossedTo, island.index);

    // A hand-over in progress goes on while the bag or the money keeps moving.
    if ((task == Task::Deliver || task == Task::Sell || task == Task::Bridge) && points.empty()) {
        const int mark = task == Task::Bridge ? money : bag;
        if (mark != progressMark) {
            progressMark = mark;
            progressAt = now;
        }
        const bool finished = task == Task::Bridge ? false : bag == 0;
        if (!finished && now - progressAt < 3.0) return;
    }
    if (task == Task::Hire && points.empty()) {
        if (TryHire() && now - taskStart < 20) return;
    }
    // Still on the way: keep going while the reason holds.
    if (!points.empty() && task != Task::None && task != Task::GoDig && now - taskStart < 60)
        return;

    if (bag > 0) {
        if (const json* stand = Stand(island)) {
            Plan(Task::Deliver, Route(XZ((*stand)["position"])));
            return;
        }
        const json* customer = Receiver("customer", island);
        const json* open = nullptr;
        for (const json& c : seen["customers"])
            if (c["name"] == "customer" && customer &&
                std::abs(XZ(c["position"]).x - XZ((*customer)["position"]).x) < 1)
                open = &c;
        if (customer && open && open->value("open", false)) {
            Plan(Task::Sell, Route(XZ((*customer)["position"])));
            return;
        }
    }
    // The next bridge: buy it when affordable, cross it once bought.
    for (const json& b : seen["bridges"]) {
        if (b["from"] != island.id) continue;
        const json* r = Find(seen["receivers"], "id", b.value("receiver", std::string()));
        if (!r) break;
        const glm::vec2 zone = XZ((*r)["position"]);
        const int price = (*r)["need"].value("Money", 0) - (*r)["have"].value("Money", 0);
        if (b.value("unlocked", false) && !b.value("bought", false) && money >= price) {
            Plan(Task::Bridge, Route(zone));
            return;
        }
        if (b.value("bought", false) && crossedTo <= island.index) {
            const glm::vec2 next = island.origin + glm::vec2(60, -7);
            Plan(Task::Cross, {zone, {zone.x + 3, zone.y}, {next.x - 16, zone.y}, next});
            return;
        }
    }
    if (task != Task::Hire) {
        int cheapest = std::numeric_limits<int>::max();
        for (const json& e : seen["employers"])
            if (e["island"] == island.id && !maxed.count(e.value("name", std::string())))
                cheapest = std::min(cheapest, e.value("price", cheapest));
        const json* wp = WorkPlace();
        const json& house = wp ? (*wp)["house"] : json();
        if (house.is_array() && money - Reserve(island) >= cheapest) {
            Plan(Task::Hire, Route(XZ(house)));
            return;
        }
    }
    // Back to work: to the ladder's top and down, or north into the field before the pit opens.
    if (task == Task::GoDig && !points.empty()) return;
    if (stage == 0) {
        Plan(Task::GoDig, Route(island.origin + glm::vec2(0, -4.6f)), {0, 1});
        return;
    }
    const json* wp = WorkPlace();
    const json* lift = Lift(wp);
    const json& top = lift ? (*lift)["top"] : wp ? (*wp)["ladder"]["top"] : json();
    const float ladderX = top.is_array() ? XZ(top).x : island.origin.x - 1.2f;
    auto route = Route({ladderX, island.origin.y + 5.2f});
    Plan(Task::GoDig, route, {0, -1});
}

// Money kept for the island's next bridge once it is for sale, as soon as the island has a
// worker: the next island is worth more than another upgrade here.
int Bot::Reserve(const Island& island) const {
    bool working = false;
    for (const json& e : seen["employers"])
        working = working || (e["island"] == island.id && e.value("hired", false));
    if (!working) return 0;
    for (const json& b : seen["bridges"]) {
        if (b["from"] != island.id || !b.value("unlocked", false) || b.value("bought", false))
            continue;
        const json* r = Find(seen["receivers"], "id", b.value("receiver", std::string()));
        if (r) return (*r)["need"].value("Money", 0) - (*r)["have"].value("Money", 0);
    }
    return 0;
}

// In the shop: tap the card of each affordable hire or upgrade, one a decision.
bool Bot::TryHire() {
    // A new hire before any upgrade, then the least upgraded worker: the card shows which.
    const json* best = nullptr;
    int bestRank = 0;
    const int money = seen.value("money", 0);
    const int spare = money - Reserve(Here());
    for (const json& card : seen["employers"]) {
        if (card["button"].is_null()) continue; // not on screen: the shop is closed
        const bool can = card.value("offered", false);
        if (!can && money >= card.value("price", 0)) maxed.insert(card.value("name", ""));
        if (!can || spare < card.value("price", 0)) continue;
        const int rank = card.value("hired", false) ? card.value("level", 0) : -1;
        if (!best || rank < bestRank) {
            best = &card;
            bestRank = rank;
        }
    }
    if (!best) return false;
    Tap(ScreenPoint((*best)["button"]));
    return true;
}

// The dump's entry for the workplace the player is at.
const json* Bot::WorkPlace() const {
    return Find(seen["workplaces"], "ID", seen["player"].value("island", std::string()));
}

} // namespace sim
