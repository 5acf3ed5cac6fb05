/*
 * Collects the coded problems of a map check and renders one as text. Errors and warnings go to
 * separate lists, and duplicates are not merged: the same code reported twice at one cell gives
 * two entries.
 */
#include "core/maps/map_issue.h"

#include <algorithm>
#include <utility>

namespace tarvik {

namespace {

// The whole code must match, so "FLOOD" does not find "FLOOD_RANGE".
bool AnyWithCode(const std::vector<MapIssue>& issues, std::string_view code) {
    return std::any_of(issues.begin(), issues.end(), [code](const MapIssue& issue) { return issue.Code == code; });
}

}  // namespace

MapIssue::MapIssue(std::string code, std::optional<CellKey> cell, std::string message)
    : Code(std::move(code)), Cell(cell), Message(std::move(message)) {}

std::string MapIssue::ToString() const {
    std::string text = Code;
    if (Cell.has_value()) {
        text += ' ';
        text += Cell->ToString();
    }
    text += ": ";
    text += Message;
    return text;
}

// The code is copied into the issue, so the view need only live for the call.
void MapValidationReport::Error(std::string_view code, std::optional<CellKey> cell, std::string message) {
    Errors.emplace_back(std::string(code), cell, std::move(message));
}

void MapValidationReport::Warn(std::string_view code, std::optional<CellKey> cell, std::string message) {
    Warnings.emplace_back(std::string(code), cell, std::move(message));
}

bool MapValidationReport::HasError(std::string_view code) const {
    return AnyWithCode(Errors, code);
}

bool MapValidationReport::HasWarning(std::string_view code) const {
    return AnyWithCode(Warnings, code);
}

}  // namespace tarvik
