#pragma once
#include <functional>
#include <string>

namespace platform {

// Moving the game's save file between devices, where the platform lets the player keep files
// of their own (the browser build). Platforms without it leave Sdk::saveTransfer null.
class SaveTransfer {
  public:
    virtual ~SaveTransfer() = default;
    // Hands the save file, as the game is now, to the player as a download.
    virtual void Export() = 0;
    // Lets the player choose a save file. One the save reader accepts replaces the save and the
    // game starts again from it; otherwise nothing changes and refused gets the reason. Nothing
    // is called when the player cancels.
    virtual void Import(std::function<void(const std::string& reason)> refused) = 0;
};

} // namespace platform
