/*
 * Replays a scripted session into Input. Parse checks the JSON strictly, turns each event into an
 * Entry and sorts the entries by time; ApplyUntil then walks them with a cursor that only moves
 * forward, so each entry is applied once. Stick, key and pointer entries go to Input, while
 * teleports and ad outcomes go to the installed handlers. Parse throws internally for every bad
 * value and turns the exception into its false result and error text.
 */
#include "platform/core/InputTimeline.h"
#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace platform {

namespace {
// A limit of 0 skips the range check, as pixel positions need. Otherwise each component is checked
// by itself, so a stick of [1, 1] passes although its length is about 1.41.
glm::vec2 Pair(const nlohmann::json& v, const char* what, float limit) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw std::runtime_error(std::string(what) + " must be an array of two numbers");
    const glm::vec2 p(v[0].get<float>(), v[1].get<float>());
    if (limit > 0 && (std::abs(p.x) > limit || std::abs(p.y) > limit))
        throw std::runtime_error(std::string(what) + " components must be within -1..1");
    return p;
}

glm::vec3 Triple(const nlohmann::json& v, const char* what) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number())
        throw std::runtime_error(std::string(what) + " must be an array of three numbers");
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}
} // namespace

bool InputTimeline::Parse(const std::string& text, InputTimeline& out, std::string& error) {
    try {
        const auto root = nlohmann::json::parse(text);
        if (!root.is_object() || !root.contains("events") || !root["events"].is_array())
            throw std::runtime_error("expected an object with an \"events\" array");
        for (const auto& [key, value] : root.items())
            if (key != "events") throw std::runtime_error("unknown member \"" + key + "\"");
        // Filled apart from the caller's object, so a failure at any event leaves that object as
        // it was.
        InputTimeline timeline;
        int index = 0;
        for (const auto& e : root["events"]) {
            // Numbered from 0 in file order, before the sort, so the third event in the text
            // reports as "event 2: ".
            const std::string at = "event " + std::to_string(index++) + ": ";
            try {
                if (!e.is_object()) throw std::runtime_error("not an object");
                for (const auto& [key, value] : e.items())
                    if (key != "t" && key != "stick" && key != "key" && key != "pointer" &&
                        key != "pos" && key != "teleport" && key != "ad")
                        throw std::runtime_error("unknown member \"" + key + "\"");
                if (!e.contains("t") || !e["t"].is_number() || e["t"].get<double>() < 0)
                    throw std::runtime_error("\"t\" must be a number of seconds >= 0");
                // Exactly one kind per event is what lets the last branch below take the event as
                // a pointer without testing for it.
                const int kinds = int(e.contains("stick")) + int(e.contains("key")) +
                                  int(e.contains("pointer")) + int(e.contains("teleport")) +
                                  int(e.contains("ad"));
                if (kinds != 1)
                    throw std::runtime_error("needs exactly one of \"stick\", \"key\", "
                                             "\"pointer\", \"teleport\", \"ad\"");
                // Both present or both absent. The pointer branch reads "pos" unchecked, and
                // indexing a const JSON object by a missing key is undefined.
                if (e.contains("pos") != e.contains("pointer"))
                    throw std::runtime_error("\"pos\" goes with \"pointer\" and only with it");
                Entry entry;
                entry.t = e["t"].get<double>();
                if (e.contains("stick")) {
                    entry.kind = Entry::Kind::Stick;
                    entry.value = Pair(e["stick"], "\"stick\"", 1.0f);
                } else if (e.contains("key")) {
                    if (!e["key"].is_string() || e["key"].get<std::string>().empty())
                        throw std::runtime_error("\"key\" must be a non-empty string");
                    entry.kind = Entry::Kind::Key;
                    entry.key = e["key"].get<std::string>();
                } else if (e.contains("ad")) {
                    // A value that is not a string becomes empty and fails the next test, giving
                    // this message instead of the library's type error.
                    const std::string outcome =
                        e["ad"].is_string() ? e["ad"].get<std::string>() : "";
                    if (outcome != "watch" && outcome != "skip")
                        throw std::runtime_error("\"ad\" must be \"watch\" or \"skip\"");
                    entry.kind = Entry::Kind::Ad;
                    entry.key = outcome;
                } else if (e.contains("teleport")) {
                    entry.kind = Entry::Kind::Teleport;
                    entry.position = Triple(e["teleport"], "\"teleport\"");
                } else {
                    const std::string p =
                        e["pointer"].is_string() ? e["pointer"].get<std::string>() : "";
                    if (p == "down")
                        entry.kind = Entry::Kind::PointerDown;
                    else if (p == "move")
                        entry.kind = Entry::Kind::PointerMove;
                    else if (p == "up")
                        entry.kind = Entry::Kind::PointerUp;
                    else
                        throw std::runtime_error(
                            "\"pointer\" must be \"down\", \"move\" or \"up\"");
                    entry.value = Pair(e["pos"], "\"pos\"", 0);
                }
                timeline.entries.push_back(entry);
            } catch (const std::exception& ex) {
                throw std::runtime_error(at + ex.what());
            }
        }
        // ApplyUntil stops at the first entry not yet due, so the entries must ascend in time.
        // Stability keeps a pointer "down" ahead of its "up" when both are at 3.0.
        std::stable_sort(timeline.entries.begin(), timeline.entries.end(),
                         [](const Entry& a, const Entry& b) { return a.t < b.t; });
        // Replaces the whole object: the cursor returns to the start and handlers set earlier are
        // lost, so install them after parsing.
        out = std::move(timeline);
        return true;
    } catch (const std::exception& ex) {
        error = ex.what();
        return false;
    }
}

void InputTimeline::ApplyUntil(double time, Input& input) {
    // The tolerance absorbs rounding in a summed clock: ten steps of 0.1 add up to just under 1.0,
    // yet an event at 1.0 still fires on that frame. Entries due in one call share a frame, so of
    // two stick values the later one wins.
    while (next < entries.size() && entries[next].t <= time + 1e-9) {
        const Entry& e = entries[next++];
        switch (e.kind) {
        case Entry::Kind::Stick:
            input.SetStick(e.value);
            break;
        case Entry::Kind::Key:
            input.TapKey(e.key);
            break;
        case Entry::Kind::PointerDown:
            input.PointerDown(e.value);
            break;
        case Entry::Kind::PointerMove:
            input.PointerMove(e.value);
            break;
        case Entry::Kind::PointerUp:
            input.PointerUp(e.value);
            break;
        case Entry::Kind::Teleport:
            // The cursor has already passed this entry, so one dropped for want of a handler is
            // not retried.
            if (teleport) teleport(e.position);
            break;
        case Entry::Kind::Ad:
            if (ad) ad(e.key);
            break;
        }
    }
}

} // namespace platform
