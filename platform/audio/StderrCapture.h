#pragma once
#include <string>

namespace platform {

// Holds what is written to the process's standard error (file descriptor 2, so C libraries'
// messages too) from construction until Release(), instead of letting it reach the terminal.
// The sound libraries report a missing sound card in a dozen lines of their own; the game
// keeps them for its console and says it in one.
class StderrCapture {
  public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Puts standard error back and returns what was written meanwhile (empty if nothing, or if
    // the capture could not be set up).
    std::string Release();

  private:
    int saved = -1, file = -1;
};

} // namespace platform
