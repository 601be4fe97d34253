#pragma once
#include "platform/core/Input.h"
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace platform {

// A scripted input session: events at times (seconds of the frame loop's unscaled clock since
// start-up), fed to Input before the first frame that reaches each time.
//   {"events": [{"t": 0.0, "stick": [0, 1]}, {"t": 2.5, "key": "m"},
//               {"t": 3.0, "pointer": "down", "pos": [360, 1000]},
//               {"t": 4.0, "teleport": [0, 0.5, 0]}, {"t": 5.0, "ad": "skip"}]}
// "key" taps a key for one frame; "pointer" is "down", "move" or "up" at a position in the
// 720×1280 reference canvas (origin top left); "teleport" puts the player's character at a
// world position, through the handler the game's run driver installs (the engine knows no
// player); "ad" is "watch" or "skip", the outcome of the advertisement on screen (or of the next
// one), handed to the ad network's stand-in by the same driver. Unknown members are errors.
class InputTimeline {
  public:
    struct Entry {
        double t = 0;
        enum class Kind { Stick, Key, PointerDown, PointerMove, PointerUp, Teleport, Ad };
        Kind kind = Kind::Stick;
        glm::vec2 value{0.0f};    // stick direction or pointer position
        glm::vec3 position{0.0f}; // teleport target
        std::string key;          // the key, or the ad outcome
    };
    using TeleportHandler = std::function<void(const glm::vec3& position)>;
    using AdHandler = std::function<void(const std::string& outcome)>;

    // Returns false with a one-line reason on malformed text.
    static bool Parse(const std::string& text, InputTimeline& out, std::string& error);

    // Where teleports go; without a handler they are dropped.
    void SetTeleportHandler(TeleportHandler handler) { teleport = std::move(handler); }
    void SetAdHandler(AdHandler handler) { ad = std::move(handler); }
    // Applies every event due at or before `time`, in time order (file order among equal times).
    void ApplyUntil(double time, Input& input);
    bool finished() const { return next >= entries.size(); }
    const std::vector<Entry>& events() const { return entries; }

  private:
    std::vector<Entry> entries;
    size_t next = 0;
    TeleportHandler teleport;
    AdHandler ad;
};

} // namespace platform
