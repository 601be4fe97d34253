/*
 * Stores log lines with level, time and context, and echoes them to standard error on request.
 */
#include "platform/core/Console.h"
#include <cstdio>

namespace platform {

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void Console::Log(LogLevel level, std::string text, std::string context) {
    if (echo) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level).data(), text.c_str());
    // Without a clock, lines are stamped 0.
    entries.push_back({clock ? clock() : 0.0, level, std::move(text), std::move(context)});
    if (entries.size() > kKeep) {
        // Removing a block keeps the shifting of the rest rare: the 10001st line leaves 9001, so
        // the next removal is 1000 lines away.
        entries.erase(entries.begin(), entries.begin() + kKeep / 10);
        dropped += kKeep / 10;
    }
}

int Console::Count(LogLevel level, std::string_view needle) const {
    int n = 0;
    for (const auto& e : entries)
        if (e.level == level && e.text.find(needle) != std::string::npos) ++n;
    return n;
}

} // namespace platform
