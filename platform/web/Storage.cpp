/*
 * Links C++ to the browser's asynchronous storage and file dialogs. Requests go out through the
 * EM_JS functions, and answers to mounting and file choice come back later through the exported C
 * functions, which call the std::function parked here. There is one slot for each kind, so a
 * second request replaces a callback still waiting. Copies to IndexedDB report no completion;
 * their last error is asked for instead.
 */
#include "platform/web/Storage.h"
#include <cstdlib>
#include <emscripten.h>
#include <utility>

namespace platform::web {

namespace {
std::function<void(bool, std::string)> onMounted;
std::function<void(std::vector<uint8_t>)> onChosen;
} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void bonepit_storage_mounted(const char* error) {
    // An empty string means success. The slot is emptied before the call, so the callback runs
    // once and may itself start another mount.
    if (auto ready = std::exchange(onMounted, {})) ready(!*error, error);
}

// Takes the malloc'd bytes of a chosen file.
EMSCRIPTEN_KEEPALIVE void bonepit_file_chosen(uint8_t* bytes, int size) {
    // Copied first, because the malloc'd block is released before the callback sees the data.
    std::vector<uint8_t> data(bytes, bytes + size);
    std::free(bytes);
    if (onChosen) onChosen(std::move(data));
}

} // extern "C"

EM_JS(void, MountJs, (const char* dir), {
    var path = UTF8ToString(dir);
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(
        true, function(err) {
            var text = err ? "IndexedDB: " + (err.message || err) : "";
            var ptr = allocateUTF8(text);
            _bonepit_storage_mounted(ptr);
            _free(ptr);
        });
});

EM_JS(void, PersistJs, (), {
    var p = Module.bonepitPersist =
        Module.bonepitPersist || {running : false, again : false, error : "", done : 0};
    if (p.running) {
        // Three calls during one copy set the same flag and cause one further copy, not three.
        p.again = true;
        return;
    }
    p.running = true;
    var run = function() {
        FS.syncfs(
            false, function(err) {
                p.error = err ? "IndexedDB: " + (err.message || err) : "";
                // running stays true through the repeat, so calls arriving then are also merged.
                // The repeat's result replaces this one's error.
                if (p.again) {
                    p.again = false;
                    run();
                    return;
                }
                p.running = false;
                p.done++;
            });
    };
    run();
});

EM_JS(char*, PersistErrorJs, (), {
    var p = Module.bonepitPersist;
    return allocateUTF8(p ? p.error : "");
});

// slice copies the bytes out of the module's memory, so the caller's span need only last for this
// call. The object URL lives ten seconds more to let the download begin.
EM_JS(void, DownloadJs, (const char* name, const uint8_t* bytes, int size), {
    var blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {
        type:
            "application/octet-stream"
    });
    var a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = UTF8ToString(name);
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(
        function() { URL.revokeObjectURL(a.href); }, 10000);
});

EM_JS(void, ChooseJs, (const char* accept), {
    var input = document.createElement("input");
    input.type = "file";
    input.accept = UTF8ToString(accept);
    input.onchange = function() {
        if (!input.files.length) return;
        input.files[0].arrayBuffer().then(function(buffer) {
            var bytes = new Uint8Array(buffer);
            // An empty file still asks for one byte, since malloc of zero may return null. HEAPU8
            // is read after the allocation because growing the memory replaces that view.
            var ptr = _malloc(Math.max(1, bytes.length));
            HEAPU8.set(bytes, ptr);
            _bonepit_file_chosen(ptr, bytes.length);
        });
    };
    input.click();
});

void MountPersistent(const std::filesystem::path& dir,
                     std::function<void(bool ok, std::string error)> ready) {
    onMounted = std::move(ready);
    MountJs(dir.c_str());
}

void Persist() {
    PersistJs();
}

std::string LastPersistError() {
    char* text = PersistErrorJs();
    // The JavaScript side allocated this string; it is copied and then freed here.
    std::string error = text;
    std::free(text);
    return error;
}

void OfferDownload(const std::string& fileName, std::span<const uint8_t> bytes) {
    DownloadJs(fileName.c_str(), bytes.data(), int(bytes.size()));
}

void ChooseFile(const std::string& accept, std::function<void(std::vector<uint8_t>)> chosen) {
    onChosen = std::move(chosen);
    ChooseJs(accept.c_str());
}

} // namespace platform::web
