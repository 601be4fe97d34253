/*
 * Stands in for the social and analytics services on the local machine. Social start-up succeeds
 * at once, and progression events stay in a capped list in memory. Stream events become JSON text
 * when reported, wait in a buffer, and reach the file only through Flush, which first repairs the
 * file's tail and empties the buffer only after a good write.
 */
#include "platform/sdk/Sdk.h"
#include "platform/core/Console.h"
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace platform {

void SocialSdk::Init(const std::function<void(bool ok)>& done) {
    initialized = true;
    console.Info("Social: initialised (local stand-in)");
    if (done) done(true);
}

void SocialSdk::ActivateApp() {
    ++activations;
    console.Info("Social: app activated");
}

std::string AnalyticsText(const AnalyticsValue& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
    return std::get<std::string>(value);
}

void ProgressionAnalytics::NewProgressionEvent(Status status, const std::string& name,
                                               const AnalyticsParams& fields) {
    Keep({"progression", status, name, fields});
}

void ProgressionAnalytics::NewDesignEvent(const std::string& eventId,
                                          const AnalyticsParams& fields) {
    Keep({"design", Status::Start, eventId, fields});
}

void ProgressionAnalytics::Keep(Sent sent) {
    sentEvents.push_back(std::move(sent));
    // The list is trimmed in blocks: the 201st event drops the oldest 20 and leaves 181, so the
    // costly shift happens once per 20 events. The constructor reserves 201 places, so the push
    // never reallocates.
    if (sentEvents.size() > kKeep)
        sentEvents.erase(sentEvents.begin(), sentEvents.begin() + kKeep / 10);
}

EventStream::EventStream(Console& console, std::filesystem::path file)
    : console(console), path(std::move(file)) {}

void EventStream::ReportEvent(const std::string& name, const AnalyticsParams& params, double time) {
    nlohmann::ordered_json params_json = nlohmann::ordered_json::object();
    // Values keep their JSON types, so a boolean stays a boolean and not the text AnalyticsText
    // gives. A repeated key keeps its first place and takes the last value.
    for (const auto& [key, value] : params)
        std::visit([&, &k = key](const auto& v) { params_json[k] = v; }, value);
    nlohmann::ordered_json line = {{"t", time}, {"event", name}, {"params", params_json}};
    // JSON escapes newlines inside strings and dump() adds none here, so one event is exactly one
    // line, which CutTornLine relies on.
    buffer.push_back(line.dump());
}

namespace {

// A kill or a full disk can leave the last line half written; appending after it would glue the
// next event onto the fragment. Cuts the file back to its last complete line.
void CutTornLine(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0) return;
    std::ifstream in(path, std::ios::binary);
    std::uintmax_t end = size;
    char chunk[4096];
    while (end > 0) {
        const std::uintmax_t n = std::min<std::uintmax_t>(end, sizeof chunk);
        in.seekg(static_cast<std::streamoff>(end - n));
        if (!in.read(chunk, static_cast<std::streamsize>(n))) return;
        for (std::uintmax_t i = n; i-- > 0;)
            if (chunk[i] == '\n') {
                // In a 5000-byte file whose last newline is at offset 4990, the first block read
                // starts at 904, i is 4086 and keep is 4991.
                const std::uintmax_t keep = end - n + i + 1;
                if (keep != size) std::filesystem::resize_file(path, keep, ec);
                return;
            }
        end -= n;
    }
    std::filesystem::resize_file(path, 0, ec); // one fragment and nothing before it
}

} // namespace

void EventStream::Flush() {
    if (buffer.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    CutTornLine(path);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    for (const std::string& line : buffer)
        out << line << '\n';
    out.flush();
    // One test covers a failed open, write or flush, since the stream's error state sticks.
    if (!out) {
        // Analytics must never stop the game: keep the events for the next flush, say so once.
        if (!failureReported)
            console.Warning("Analytics: cannot write " + path.string() + "; events kept in memory");
        failureReported = true;
        return;
    }
    flushed += buffer.size();
    buffer.clear();
    failureReported = false;
}

} // namespace platform
