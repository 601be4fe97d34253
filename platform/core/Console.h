#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);

struct ConsoleEntry {
    double time = 0; // unscaled seconds since start-up when the line was written
    LogLevel level = LogLevel::Info;
    std::string text;
    std::string context; // hierarchy path of the object the line is about, if any
};

// The engine's console: the latest lines are kept (tests and the state dump read them) and,
// when echo is on, also written to standard error. A long session would otherwise grow it for
// ever (every analytics event is echoed here, about 400 lines in an hour of play), so past
// kKeep lines the oldest tenth goes. The cap is reached within the first hour and the list is
// sized for it up front, so a long session's memory stays flat.
class Console {
  public:
    Console() { entries.reserve(kKeep + 1); }
    void Log(LogLevel level, std::string text, std::string context = {});
    void Info(std::string text) { Log(LogLevel::Info, std::move(text)); }
    void Warning(std::string text) { Log(LogLevel::Warning, std::move(text)); }
    void Error(std::string text) { Log(LogLevel::Error, std::move(text)); }

    static constexpr size_t kKeep = 300;

    const std::vector<ConsoleEntry>& Entries() const { return entries; }
    void Clear() { entries.clear(); }
    // Lines let go to stay within kKeep.
    size_t Dropped() const { return dropped; }
    // Number of lines at that level whose text contains needle.
    int Count(LogLevel level, std::string_view needle = {}) const;

    void SetEcho(bool on) { echo = on; }
    void SetClock(std::function<double()> clock) { this->clock = std::move(clock); }

  private:
    std::vector<ConsoleEntry> entries;
    size_t dropped = 0;
    std::function<double()> clock;
    bool echo = false;
};

} // namespace platform
