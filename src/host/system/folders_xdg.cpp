// The desktop's folders, after the XDG variables; a saved file is already where it is kept.
#include <cstdlib>

#include "host/system/folders.h"

namespace tarvik::Folders {
namespace {

// An XDG variable counts only when it holds an absolute path.
std::filesystem::path Base(const char* variable, const char* fallbackUnderHome) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') {
        return value;
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr && home[0] == '/' ? home : "/tmp") / fallbackUnderHome;
}

}  // namespace

std::filesystem::path DefaultData() {
    return Base("XDG_DATA_HOME", ".local/share") / "tarvik";
}

std::filesystem::path DefaultCache() {
    return Base("XDG_CACHE_HOME", ".cache") / "tarvik";
}

void FileCommitted(const std::filesystem::path& /*file*/) {}

}  // namespace tarvik::Folders
