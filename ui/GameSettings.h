#pragma once
#include "platform/core/RunReset.h"
#include <optional>

// The player's choices on the settings panel. The save record has no place for them, so they
// hold for the current run only: sound starts on, haptics start from the configuration asset.
struct GameSettings {
    static inline bool sound = true;
    static bool Haptics();
    static void SetSound(bool on) { sound = on; }
    static void SetHaptics(bool on) { hapticsChoice = on; }

  private:
    static inline std::optional<bool> hapticsChoice;
    static inline const platform::RunReset resetRun{[] {
        sound = true;
        hapticsChoice.reset();
    }};
};
