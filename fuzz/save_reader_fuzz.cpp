// libFuzzer entry for the save reader: any input must be refused cleanly or give a record
// that writes and reads back the same.
#include "shell/save/Nrbf.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Corvanth::save;
    const ParseResult parsed = Parse(std::span(data, size));
    if (!parsed) {
        if (parsed.error.offset > size || parsed.error.message.empty()) std::abort();
        return 0;
    }
    const Corvanth::SaveData& record = *parsed.record;
    std::vector<uint8_t> bytes;
    if (const std::string why = SerializeChecked(record, bytes); !why.empty()) {
        std::fprintf(stderr, "the reader took what the writer refuses: %s\n", why.c_str());
        std::abort();
    }
    const ParseResult again = Parse(bytes);
    if (!again) {
        std::fprintf(stderr, "rewritten record refused: %s\n", again.error.Describe().c_str());
        std::abort();
    }
    if (!std::isnan(record.totalPlaytime) && !(*again.record == record)) std::abort();
    return 0;
}
