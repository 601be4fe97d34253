#include "app/web/BrowserSave.h"
#include "platform/core/Engine.h"
#include "platform/sdk/SaveTransfer.h"
#include "platform/web/Storage.h"
#include "shell/Corv.h"
#include "shell/save/Nrbf.h"
#include <cerrno>
#include <emscripten.h>

namespace web {

namespace {

using namespace Corvanth::save;
namespace fs = std::filesystem;

class NoLock final : public DirectoryLock {};

class BrowserFileSystem final : public FileSystem {
  public:
    FsStatus Read(const fs::path& file, std::vector<uint8_t>& out, std::size_t limit) override {
        return files->Read(file, out, limit);
    }
    FsStatus WriteNew(const fs::path& file, std::span<const uint8_t> bytes) override {
        return files->WriteNew(file, bytes);
    }
    FsStatus Rename(const fs::path& from, const fs::path& to) override {
        return files->Rename(from, to);
    }
    FsStatus RenameNoReplace(const fs::path& from, const fs::path& to) override {
        return files->RenameNoReplace(from, to);
    }
    void Remove(const fs::path& file) override { files->Remove(file); }
    std::vector<std::string> List(const fs::path& dir) override { return files->List(dir); }
    FsStatus CreateDirectories(const fs::path& dir) override {
        return files->CreateDirectories(dir);
    }
    // The files are in memory; the store's sync of the directory that follows persists them.
    FsStatus SyncFile(const fs::path&) override { return {}; }
    // Starts the copy to IndexedDB. A failed earlier copy is reported here, so the store keeps
    // the save due and the next sync copies it again.
    FsStatus SyncDirectory(const fs::path&) override {
        const std::string failed = platform::web::LastPersistError();
        platform::web::Persist();
        if (!failed.empty()) return {EIO, failed};
        return {};
    }
    FsStatus LockDirectory(const fs::path&, std::unique_ptr<DirectoryLock>& lock) override {
        lock = std::make_unique<NoLock>();
        return {};
    }

  private:
    std::shared_ptr<FileSystem> files = RealFileSystem();
};

platform::Console& GameConsole() {
    return platform::Engine::Current().console;
}

// Starts the game again from the held record once IndexedDB keeps it: the scene shows the old
// game, and a page loaded afresh reads the new one the way every start does.
EM_JS(void, ReloadWhenKept, (), {
    var wait = function() {
        var p = Module.bonepitPersist;
        if (p && p.running)
            setTimeout(wait, 50);
        else
            location.reload();
    };
    wait();
});

class BrowserSaveTransfer final : public platform::SaveTransfer {
  public:
    void Export() override {
        const SaveStore* store = Corvanth::Corv::Hide::Store();
        if (!store) return;
        Corvanth::Corv::SaveOnPause(); // the file holds the game as it is now
        std::vector<uint8_t> bytes;
        if (const FsStatus read = RealFileSystem()->Read(store->File(), bytes, kMaxFileBytes);
            !read.Ok()) {
            GameConsole().Error("Cannot export the save: " + read.what);
            return;
        }
        platform::web::OfferDownload("save.data", bytes);
    }

    void Import(std::function<void(const std::string&)> refused) override {
        platform::web::ChooseFile(".data", [refused](std::vector<uint8_t> bytes) {
            if (const std::string why = ReplaceSave(bytes); !why.empty()) {
                if (refused) refused(why);
                return;
            }
            ReloadWhenKept();
        });
    }
};

} // namespace

SaveStoreOptions BrowserSaveOptions() {
    SaveStoreOptions options;
    options.backgroundSync = false;
    options.fileSystem = std::make_shared<BrowserFileSystem>();
    return options;
}

std::unique_ptr<platform::SaveTransfer> MakeSaveTransfer() {
    return std::make_unique<BrowserSaveTransfer>();
}

std::string ReplaceSave(const std::vector<uint8_t>& bytes) {
    ParseResult parsed = Parse(bytes);
    if (!parsed) return parsed.error.Describe();
    SaveStore* store = Corvanth::Corv::Hide::Store();
    if (!Corvanth::Corv::SaveData || !store) return "the game has not loaded its save yet";
    if (store->Disabled()) return "this game cannot save: " + *store->Disabled();
    // No frame of the old scene runs on the new record.
    emscripten_pause_main_loop();
    *Corvanth::Corv::SaveData = std::move(*parsed.record);
    Corvanth::Corv::SaveOnPause();
    return {};
}

} // namespace web
