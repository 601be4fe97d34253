#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <optional>
#include <string_view>

namespace platform {
class InputField;
}

namespace Corvanth {

// The developer panel's operations: set the level counter from the input field, and wipe the
// progress held in memory.
class DevPanel : public platform::Component {
  public:
    platform::Ref<platform::InputField> ipf;

    void Call() { ChangeLevel(); }
    // The field read as a decimal whole number becomes the level counter (written with the next
    // save, used by the spawner at the next scene load); anything else changes nothing.
    void ChangeLevel();
    // An empty record in place of the held one, then the scene reloads so that every component
    // reads it: what they hold from the old record (stages, paid amounts, hired workers) would
    // otherwise be written back over it by the next landing or stage change.
    static void DeleteData();
    // Back to the menu, or to the game when one is running.
    static void Close();

    // A whole decimal number that fits the counter, with an optional sign; nullopt otherwise.
    static std::optional<int> ParseLevel(std::string_view text);
};

// The developer key that opens and closes the panel; nothing in release builds.
class DevPanelKey : public platform::Component {
  public:
    static constexpr const char* kKey = "p";

  protected:
    void OnFrame() override;
};

} // namespace Corvanth
