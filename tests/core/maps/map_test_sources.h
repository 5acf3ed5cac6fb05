#pragma once

#include <string>
#include <vector>

#include "core/maps/map_compile_result.h"
#include "core/maps/map_source.h"

namespace tarvik::MapTestSources {

/// A disc of one material from layer bottom to top.
inline MapPatch Disc(int q, int r, int radius, int bottom, int top, std::string material = "soil") {
    MapPatch patch;
    patch.CenterQ = q;
    patch.CenterR = r;
    patch.Radius = radius;
    patch.Bottom = bottom;
    patch.Top = top;
    patch.Material = std::move(material);
    return patch;
}

/// Bounds radius 6, layers 0..12, a flat soil island over the whole map with its top at layer 2.
inline MapSource Flat(int schema = 1) {
    MapSource src;
    src.SchemaVersion = schema;
    src.Slug = "flat";
    src.Patches.push_back(Disc(0, 0, 6, 0, 2));
    return src;
}

/// Every issue as "CODE message", errors first, then warnings prefixed with "warn ".
inline std::vector<std::string> Issues(const MapValidationReport& report) {
    std::vector<std::string> texts;
    for (const MapIssue& issue : report.Errors) {
        texts.push_back(issue.Code + " " + issue.Message);
    }
    for (const MapIssue& issue : report.Warnings) {
        texts.push_back("warn " + issue.Code + " " + issue.Message);
    }
    return texts;
}

}  // namespace tarvik::MapTestSources
