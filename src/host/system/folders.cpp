#include "host/system/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "host/app/log.h"

namespace tarvik::Folders {
namespace {

struct FolderState {
    std::optional<std::filesystem::path> Data;
    std::optional<std::filesystem::path> Cache;
    std::set<std::string> Warned;
};

FolderState& State() {
    static FolderState state;
    return state;
}

std::filesystem::path Ensure(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    struct stat info {};
    if (!error && ::stat(folder.c_str(), &info) != 0) {
        error = std::error_code(errno, std::generic_category());
    }
    // Private to the user, whatever the umask made of it: others lose their access, but the user's
    // own bits stay, so a folder made read-only on purpose stays read-only (and is not touched at all
    // when it is private already, as on a read-only mount).
    if (!error && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(folder.c_str(), info.st_mode & S_IRWXU) != 0) {
        error = std::error_code(errno, std::generic_category());
    }
    if (error && State().Warned.insert(folder.string()).second) {
        Log::Warning("cannot prepare the folder " + folder.string() + ": " + error.message() +
                     "; files kept there will not be saved");
    }
    return folder;
}

}  // namespace

std::filesystem::path Data() {
    FolderState& state = State();
    return Ensure(state.Data ? *state.Data : DefaultData());
}

std::filesystem::path Cache() {
    FolderState& state = State();
    return Ensure(state.Cache ? *state.Cache : DefaultCache());
}

bool CanWrite(const std::filesystem::path& folder) {
    const std::string pattern = (folder / ".write-check-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int file = ::mkstemp(name.data());
    if (file < 0) {
        return false;
    }
    ::close(file);
    ::unlink(name.data());
    return true;
}

void Override(std::optional<std::filesystem::path> data, std::optional<std::filesystem::path> cache) {
    FolderState& state = State();
    state.Data = std::move(data);
    state.Cache = std::move(cache);
    state.Warned.clear();
}

}  // namespace tarvik::Folders
