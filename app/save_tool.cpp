// bonepit-save: shows a save file as JSON and writes one from JSON, for support and tests.
//   bonepit-save dump FILE    prints the record
//   bonepit-save write FILE   reads the record's JSON from standard input, replaces FILE; refuses
//                             while a game runs on FILE's directory, unless given --force
#include "shell/save/Nrbf.h"
#include "shell/save/SaveJson.h"
#include "shell/save/SaveStore.h"
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

namespace {

using namespace Corvanth::save;

int Refuse(const std::string& message) {
    std::fprintf(stderr, "bonepit-save: %s\n", message.c_str());
    return 1;
}

int Dump(const std::string& file) {
    std::vector<uint8_t> bytes;
    const FsStatus read = RealFileSystem()->Read(file, bytes, kMaxFileBytes);
    if (!read.Ok()) return Refuse(read.what);
    ParseResult parsed = Parse(bytes);
    if (!parsed) return Refuse(file + ": " + parsed.error.Describe());
    JsonResult json = ToJson(*parsed.record);
    if (!json) return Refuse(file + ": " + json.error);
    std::fputs(DumpJson(*json.json).c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : Refuse("cannot write to standard output");
}

int Write(const std::string& file, bool force) {
    const std::string text((std::istreambuf_iterator<char>(std::cin)), {});
    RecordResult record = FromJsonText(text);
    if (!record) return Refuse("standard input: " + record.error);
    // Through the game's own store, so the file is replaced atomically and made durable.
    std::string error;
    SaveStoreOptions options;
    options.backgroundSync = false;
    options.lockDirectory = !force;
    SaveStore store(
        file, true,
        [&](platform::LogLevel level, std::string line) {
            if (level == platform::LogLevel::Error && error.empty()) error = line;
        },
        options);
    if (!store.Save(&*record.record) || !store.Flush()) {
        if (store.HeldByAnotherGame())
            return Refuse("a running game holds " + file + "; --force replaces it all the same");
        return Refuse(error);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Shows and writes bonepit save files (save.data)"};
    app.require_subcommand(1);
    std::string file;
    CLI::App* dump = app.add_subcommand("dump", "Print the save file as JSON");
    dump->add_option("FILE", file, "The save file")->required();
    CLI::App* write =
        app.add_subcommand("write", "Write the save file from JSON on standard input");
    write->add_option("FILE", file, "The save file")->required();
    bool force = false;
    write->add_flag("--force", force, "Replace the file even while a game runs on its directory");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return dump->parsed() ? Dump(file) : Write(file, force);
}
