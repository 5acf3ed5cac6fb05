/*
 * Turns a slug or a JSON text into a validated map, or into one localised error. TryLoad reads the
 * text from the resources and passes it to TryLoadJson, which runs the validator and decides by
 * IsPlayable. The two outputs are separate: a missing file leaves load empty, while a map that was
 * read but cannot be played leaves its result in load, so a caller can still read the full report.
 */
#include "client/match/maps/map_library.h"

#include <string>

#include "client/ui/loc/app_text.h"
#include "core/maps/validation/map_validator.h"
#include "host/system/resources.h"

namespace tarvik {
namespace {

constexpr std::string_view FileExtension = ".json";

/// A slug comes from menus, play-tests and servers: it may name a file in the folder and nothing else.
bool IsPlainFileName(std::string_view slug) {
    return !slug.empty() && slug != "." && slug != ".." && slug.find_first_of("/\\") == std::string_view::npos &&
           slug.find('\0') == std::string_view::npos;
}

}  // namespace

// A refused slug skips the read and shares the missing-file error; its path is only shown, not
// opened.
bool MapLibrary::TryLoad(std::string_view slug, std::optional<MapLoadResult>& load, std::optional<std::string>& error) {
    load.reset();
    std::optional<std::string> text;
    if (IsPlainFileName(slug)) {
        text = Resources::ReadText(std::string(Folder) + "/" + std::string(slug), FileExtension);
    }
    if (!text.has_value()) {
        std::string path = "Resources/" + std::string(Folder) + "/" + std::string(slug) + std::string(FileExtension);
        error = AppText::F("app.map.file_missing", {std::string_view(path)});
        return false;
    }
    return TryLoadJson(*text, load, error);
}

bool MapLibrary::TryLoadJson(std::string_view json, std::optional<MapLoadResult>& load,
                             std::optional<std::string>& error) {
    load = MapValidator::ValidateJson(json);
    if (load->IsPlayable()) {
        error.reset();
        return true;
    }
    const auto& errors = load->Report.Errors;
    if (!errors.empty()) {
        std::string first = errors.front().ToString();
        error = AppText::F("app.map.error", {std::string_view(first)});
    } else {
        error = AppText::T("app.map.compile_failed");
    }
    return false;
}

}  // namespace tarvik
