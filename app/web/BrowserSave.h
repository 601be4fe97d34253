#pragma once
#include "shell/save/SaveStore.h"
#include <cstdint>
#include <string>
#include <vector>

namespace web {

// The save store's options in a browser: no writer thread (the page has one thread), so a save
// is written at once to the in-memory files, and a sync starts their copy to IndexedDB. Every
// file operation is the POSIX one on those files; the directory lock is a no-op, as a page has
// no other process to keep out.
Corvanth::save::SaveStoreOptions BrowserSaveOptions();

// save.data as the player's file, to move a game to another device: the same bytes the native
// game writes.
void ExportSave();
// Lets the player choose a save file; a valid one replaces the game's record and the page
// reloads into it. An invalid one changes nothing and is reported on the console.
void ImportSave();
// Replaces the game's record with a file's bytes; the reason when they are not a save.
std::string ReplaceSave(const std::vector<uint8_t>& bytes);

} // namespace web
