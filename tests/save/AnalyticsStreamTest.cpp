// The local analytics stream after a run that died mid-line: the next events start on a line of
// their own, and every complete line before them stays.
#include "platform/core/Console.h"
#include "platform/sdk/Sdk.h"
#include "tests/save/SaveFixtures.h"
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace platform {
namespace {

// Binary mode keeps the bytes as they are on disk. A last line without a newline still comes back
// as a line, so a leftover fragment would show up in the count.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(AnalyticsStream, AppendsAfterATornLastLineOnALineOfItsOwn) {
    const std::string whole = R"({"t":1.0,"event":"stage","params":{}})";
    const std::string longLine =
        std::string(R"({"t":1.5,"event":"x","params":{"pad":")") + std::string(9000, 'p') + "\"}}";
    struct Case {
        const char* what;
        std::string before;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"torn after a line", whole + "\n" + R"({"t":2.0,"event":"sta)", {whole}},
        {"only a fragment", R"({"t":2.0,"ev)", {}},
        {"torn after a line longer than one read", longLine + "\n" + "{\"t\":2.0", {longLine}},
        {"whole lines", whole + "\n", {whole}},
        {"no file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Corvanth::savetest::TempDir dir;
        const auto file = dir.Path() / "analytics-events.jsonl";
        // An empty before means no file at all, so the stream has to create it.
        if (!c.before.empty()) std::ofstream(file, std::ios::binary) << c.before;
        Console console;
        EventStream stream(console, file);
        stream.ReportEvent("level_start", {{"level_count", 1}}, 0.846);
        // The stream is still open when the file is read, so the event has to be flushed to disk
        // first.
        stream.Flush();
        const std::vector<std::string> lines = Lines(file);
        // Exactly one line beyond the kept ones: the torn fragment is removed, not just closed
        // with a newline. For the first case that is the whole line and then the new event, two
        // lines.
        ASSERT_EQ(lines.size(), c.kept.size() + 1);
        for (std::size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(lines[i], c.kept[i]);
        for (const std::string& line : lines)
            EXPECT_TRUE(nlohmann::json::accept(line)) << line;
        EXPECT_EQ(nlohmann::json::parse(lines.back())["event"], "level_start");
    }
}

} // namespace
} // namespace platform
