/*
 * Finds read-only files by name across an ordered list of root folders. Names are checked before
 * they touch the disk, then each root is scanned in turn and the first with a match supplies the
 * file. The readers go through that same search, while listing merges the names from every root.
 * The root list is shared state, filled with defaults on first use and replaceable afterwards.
 */
#include "host/system/resources.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tarvik::Resources {
namespace {

std::vector<std::filesystem::path> DefaultRoots() {
    std::vector<std::filesystem::path> roots;
    // An installed game (bin/tarvik beside share/tarvik) reads its own copy alone, even while the tree it was built
    // from is still there: what it lacks is missing, not quietly taken from a tree that may have changed since.
    std::error_code error;
    // The link gives the program's real path wherever it was started from. For
    // /opt/game/bin/tarvik, the two parent steps give /opt/game, and the folder tried is
    // /opt/game/share/tarvik.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        std::filesystem::path installed = executable.parent_path().parent_path() / "share" / "tarvik";
        if (std::filesystem::is_directory(installed, error)) {
            roots.push_back(std::move(installed));
            return roots;
        }
    }
#ifdef TARVIK_BUILD_RESOURCES_DIR
    roots.emplace_back(TARVIK_BUILD_RESOURCES_DIR);
#endif
#ifdef TARVIK_SOURCE_RESOURCES_DIR
    roots.emplace_back(TARVIK_SOURCE_RESOURCES_DIR);
#endif
    return roots;
}

// Callers of Roots hold a reference to this vector, so they see its new contents after SetRoots.
std::vector<std::filesystem::path>& StoredRoots() {
    static std::vector<std::filesystem::path> roots = DefaultRoots();
    return roots;
}

// A name stays inside the resources: relative, and no part of it climbs out or is empty.
bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // The comparison includes the end so that a trailing slash is caught: for "Maps/" the second
    // pass starts at 5, the length, finds an empty part and rejects the name.
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string_view part = name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

}  // namespace

std::optional<std::filesystem::path> Find(std::string_view name, std::string_view extension) {
    if (!SafeName(name)) {
        return std::nullopt;
    }
    std::filesystem::path relative(name);
    std::string stem = relative.filename().string();
    for (const std::filesystem::path& root : StoredRoots()) {
        std::filesystem::path folder = root / relative.parent_path();
        std::error_code error;
        std::optional<std::filesystem::path> best;
        // A folder that a root lacks sets the error, which ends the loop and moves on to the next
        // root.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::filesystem::path& path = it->path();
            // The stem drops only the last extension, so "a.b.json" is found under the name "a.b".
            if (path.stem() != stem || !it->is_regular_file(error)) {
                continue;
            }
            if (!extension.empty() && path.extension() != extension) {
                continue;
            }
            // Several files of one name: the first by file name, so that the choice never varies.
            if (!best || path.filename() < best->filename()) {
                best = path;
            }
        }
        if (best) {
            return best;
        }
    }
    return std::nullopt;
}

// An empty file gives an empty vector, which differs from the nothing returned when the file is
// absent or cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view name, std::string_view extension) {
    std::optional<std::filesystem::path> path = Find(name, extension);
    if (!path) {
        return std::nullopt;
    }
    std::ifstream file(*path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::optional<std::string> ReadText(std::string_view name, std::string_view extension) {
    std::optional<std::filesystem::path> path = Find(name, extension);
    if (!path) {
        return std::nullopt;
    }
    std::ifstream file(*path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> List(std::string_view folder) {
    std::vector<std::string> names;
    // An empty folder means the root itself, though SafeName rejects empty names, so it is let
    // through first.
    if (!folder.empty() && !SafeName(folder)) {
        return names;
    }
    std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";
    for (const std::filesystem::path& root : StoredRoots()) {
        std::error_code error;
        for (std::filesystem::directory_iterator it(root / folder, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_regular_file(error)) {
                names.push_back(prefix + it->path().stem().string());
            }
        }
    }
    // unique removes only neighbouring repeats, so the sort must come first. Files a.json and
    // a.png in one folder give a single name.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

const std::vector<std::filesystem::path>& Roots() {
    return StoredRoots();
}

void SetRoots(std::vector<std::filesystem::path> roots) {
    // An empty list works the defaults out again, including the check for an installed copy.
    StoredRoots() = roots.empty() ? DefaultRoots() : std::move(roots);
}

}  // namespace tarvik::Resources
