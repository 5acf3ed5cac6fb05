/*
 * Checks a list of needed resources and words the message shown when some fail. Each resource is
 * looked up, read and then given to its own check, stopping at the first step that fails, so it
 * adds at most one line. The report takes those lines and adds the folders searched.
 */
#include "host/system/required_resources.h"

#include <filesystem>
#include <system_error>

#include "host/system/resources.h"

namespace tarvik::RequiredResources {

std::vector<std::string> Problems(std::span<const RequiredResource> required) {
    std::vector<std::string> problems;
    for (const RequiredResource& resource : required) {
        const std::string file = resource.Name + resource.Extension;
        // Looked up separately because ReadText returns nothing for a missing file and an
        // unreadable one alike.
        if (!Resources::Find(resource.Name, resource.Extension)) {
            problems.push_back(file + ": missing");
            continue;
        }
        std::optional<std::string> text = Resources::ReadText(resource.Name, resource.Extension);
        if (!text) {
            problems.push_back(file + ": cannot be read");
            continue;
        }
        // An empty function would throw if called, so it is tested first.
        if (resource.Damage) {
            if (std::optional<std::string> damage = resource.Damage(*text)) {
                problems.push_back(file + ": damaged (" + *damage + ")");
            }
        }
    }
    return problems;
}

std::string Report(std::span<const std::string> problems) {
    std::string text = "Files that the game needs are missing or damaged:\n\n";
    for (const std::string& problem : problems) {
        text += "    " + problem + "\n";
    }
    text += "\nIt looked for them in:\n\n";
    for (const std::filesystem::path& root : Resources::Roots()) {
        std::error_code error;
        // With an error code, a folder that cannot be examined counts as absent instead of
        // throwing.
        const bool exists = std::filesystem::is_directory(root, error);
        text += "    " + root.string() + (exists ? "" : " (no such folder)") + "\n";
    }
    text +=
        "\nInstall the game again (cmake --install, as its README says), so that these files are in the "
        "share/tarvik folder beside its program.";
    return text;
}

}  // namespace tarvik::RequiredResources
