// The browser's folders: the data folder is the page's mount of the browser's storage, copied back there after
// each save; the cache lives in memory for as long as the page.
#include <emscripten/emscripten.h>

#include <string>

#include "host/system/folders.h"

// The page's storage script (storage.pre.js) copies the data folder to the browser's storage: at once, or once
// the copy under way has ended, so saves in quick succession cost one more copy, not one each.
EM_JS(void, TarvikSyncDataFolderSoon, (), {
    if (Module["tarvikSyncData"]) {
        Module["tarvikSyncData"]();
    }
});

namespace tarvik::Folders {
namespace {

bool InDataFolder(const std::filesystem::path& file) {
    const std::string folder = std::filesystem::path(WebData).lexically_normal().string() + "/";
    return file.lexically_normal().string().starts_with(folder);
}

}  // namespace

std::filesystem::path DefaultData() {
    return WebData;
}

std::filesystem::path DefaultCache() {
    return WebCache;
}

void FileCommitted(const std::filesystem::path& file) {
    if (InDataFolder(file)) {
        TarvikSyncDataFolderSoon();
    }
}

}  // namespace tarvik::Folders
