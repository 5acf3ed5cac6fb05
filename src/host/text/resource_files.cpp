/*
 * Turns a relative resource name into the path of a regular file on disk. A name must pass the
 * safety check first; then each folder is tried with the extensions in the order given, so folder
 * order outranks extension order. The folder list is built anew on every lookup, so a change of
 * the extra folder takes effect at once.
 */
#include "host/text/resource_files.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace tarvik::ResourceFiles {
namespace {

namespace fs = std::filesystem;

std::string& ExtraFolder() {
    static std::string folder;
    return folder;
}

// The build copies resources beside the game; an installed game keeps them under share/tarvik.
std::vector<fs::path> Folders() {
    std::vector<fs::path> folders;
    if (!ExtraFolder().empty()) {
        folders.emplace_back(ExtraFolder());
    }
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        fs::path dir = exe.parent_path();
        // For /opt/g/bin/game this tries /opt/g/bin, /opt/g, /opt and /, nearest first.
        for (int up = 0; up < 4 && !dir.empty(); ++up) {
            folders.push_back(dir / "resources");
            folders.push_back(dir / "share" / "tarvik");
            dir = dir.parent_path();
        }
    }
    folders.emplace_back("resources");
    return folders;
}

bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return false;
    }
    for (const fs::path& part : fs::path(name)) {
        if (part == ".." || part == ".") {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> Find(std::string_view name, std::initializer_list<std::string_view> extensions) {
    if (!SafeName(name)) {
        return std::nullopt;
    }
    for (const fs::path& folder : Folders()) {
        for (std::string_view extension : extensions) {
            fs::path candidate = folder / (std::string(name) + std::string(extension));
            // With an error code, a folder that is missing or can't be read counts as no match
            // instead of throwing.
            std::error_code error;
            if (fs::is_regular_file(candidate, error)) {
                return candidate.string();
            }
        }
    }
    return std::nullopt;
}

void SetFolder(std::string folder) {
    ExtraFolder() = std::move(folder);
}

}  // namespace tarvik::ResourceFiles
