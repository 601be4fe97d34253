#pragma once
#include "platform/sdk/SaveTransfer.h"
#include "shell/save/SaveStore.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace web {

// The save store's options in a browser: no writer thread (the page has one thread), so a save
// is written at once to the in-memory files, and a sync starts their copy to IndexedDB. Every
// file operation is the POSIX one on those files; the directory lock is a no-op, as a page has
// no other process to keep out.
Corvanth::save::SaveStoreOptions BrowserSaveOptions();

// save.data as the player's file, to move a game to another device: the export is the same
// bytes the native game writes; an import the save reader accepts replaces the game's record,
// is kept, and the page starts again from it.
std::unique_ptr<platform::SaveTransfer> MakeSaveTransfer();
// Replaces the game's record with a file's bytes and saves it, with the frame loop paused for
// the restart; the reason when they are not a save (nothing then changes).
std::string ReplaceSave(const std::vector<uint8_t>& bytes);

} // namespace web
