/*
 * Reduces an island, or a disc, to a few points that stand for its outline, so that framing need
 * not handle every cell. IslandPoints gathers the cells into columns in one pass, picks the
 * outermost column for each heading, and emits a top and a bottom point there, followed by the
 * island's highest and lowest points. Columns are known by a packed key, which Key builds and
 * ColumnXZ unpacks. The working lists are static and shared between calls, so IslandPoints clears
 * them first and must not run twice at once.
 */
#include "client/world/camera/camera_framing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "client/world/scene/world_space.h"
#include "core/hex/hex_layout.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik {
namespace {

constexpr float HeadingStepDegrees = 22.5f;
constexpr float DegreesToRadians = 3.14159265358979323846f / 180.0f;
// Centres of neighbouring hexagons lie the centre-to-corner radius times the square root of 3
// apart.
constexpr float Sqrt3 = 1.7320508f;
constexpr double SceneScale = static_cast<double>(WorldSpace::Scale);

/// One column of the island: its lowest and highest layers.
struct Column {
    std::int64_t Key;
    int Lowest;
    int Highest;
};

/// The columns in the order they were first met, with an index by key.
struct Scratch {
    std::vector<Column> Columns;
    std::unordered_map<std::int64_t, std::size_t> Index;
    std::array<std::int64_t, CameraFraming::Headings> BestKey{};
    std::array<float, CameraFraming::Headings> BestDot{};
};

Scratch& S() {
    static Scratch scratch;
    return scratch;
}

}  // namespace

float CameraFraming::HexSpacing(const HexLayout& layout) {
    return WorldSpace::HexRadius(layout) * Sqrt3;
}

void CameraFraming::IslandPoints(const TerrainGrid* grid, const HexLayout* layout, std::vector<glm::vec3>& into) {
    into.clear();
    if (grid == nullptr || layout == nullptr || grid->Count() == 0) {
        return;
    }
    Scratch& s = S();
    s.Columns.clear();
    s.Index.clear();
    bool any = false;
    int lowestLayer = 0;
    int highestLayer = 0;
    std::int64_t lowestKey = 0;
    std::int64_t highestKey = 0;
    for (const auto& entry : grid->Cells()) {
        const CellKey& cell = entry.Key;
        std::int64_t key = Key(cell.Q, cell.R);
        // The index stored is the place the new column is about to take, so the push must follow
        // at once. Cells at layers 2, 5 and 3 of one column leave lowest 2 and highest 5.
        auto [found, added] = s.Index.try_emplace(key, s.Columns.size());
        if (added) {
            s.Columns.push_back({key, cell.Layer, cell.Layer});
        } else {
            Column& column = s.Columns[found->second];
            column.Lowest = std::min(column.Lowest, cell.Layer);
            column.Highest = std::max(column.Highest, cell.Layer);
        }
        // The first cell sets both extremes whatever its layer, so the starting zeros never count
        // as a layer. On a tie the column met first stays.
        if (!any || cell.Layer < lowestLayer) {
            lowestLayer = cell.Layer;
            lowestKey = key;
        }
        if (!any || cell.Layer > highestLayer) {
            highestLayer = cell.Layer;
            highestKey = key;
        }
        any = true;
    }

    std::array<std::size_t, Headings> best{};
    for (int h = 0; h < Headings; ++h) {
        glm::vec3 heading = Heading(h);
        // Starts below any real product, since an island far from the origin can have only
        // negative ones for a heading.
        s.BestDot[static_cast<std::size_t>(h)] = std::numeric_limits<float>::lowest();
        for (std::size_t c = 0; c < s.Columns.size(); ++c) {
            glm::vec3 p = ColumnXZ(*layout, s.Columns[c].Key);
            float dot = p.x * heading.x + p.z * heading.z;
            if (dot > s.BestDot[static_cast<std::size_t>(h)]) {
                s.BestDot[static_cast<std::size_t>(h)] = dot;
                s.BestKey[static_cast<std::size_t>(h)] = s.Columns[c].Key;
                best[static_cast<std::size_t>(h)] = c;
            }
        }
    }

    float radius = WorldSpace::HexRadius(*layout);
    for (int h = 0; h < Headings; ++h) {
        glm::vec3 heading = Heading(h);
        const Column& column = s.Columns[best[static_cast<std::size_t>(h)]];
        glm::vec3 p = ColumnXZ(*layout, column.Key);
        // The centre is pushed out by one hexagon radius so that the column's corners lie inside
        // the outline too.
        float x = p.x + radius * heading.x;
        float z = p.z + radius * heading.z;
        into.emplace_back(x, Top(*layout, column.Highest), z);
        into.emplace_back(x, Bottom(*layout, column.Lowest), z);
    }
    // The highest and lowest cells may lie inland, where no heading picks their column; without
    // these two points a central peak could stick out of the frame.
    glm::vec3 high = ColumnXZ(*layout, highestKey);
    glm::vec3 low = ColumnXZ(*layout, lowestKey);
    into.emplace_back(high.x, Top(*layout, highestLayer), high.z);
    into.emplace_back(low.x, Bottom(*layout, lowestLayer), low.z);
}

void CameraFraming::Disc(glm::vec3 center, float radius, std::vector<glm::vec3>& into) {
    into.clear();
    for (int h = 0; h < Headings; ++h) {
        glm::vec3 heading = Heading(h);
        // The rim points come in pairs one unit above and below the centre, which gives the flat
        // disc some height.
        glm::vec3 rim(center.x + radius * heading.x, center.y + 1.0f, center.z + radius * heading.z);
        into.push_back(rim);
        into.emplace_back(rim.x, center.y - 1.0f, rim.z);
    }
}

glm::vec3 CameraFraming::ColumnXZ(const HexLayout& layout, std::int64_t key) {
    auto bits = static_cast<std::uint64_t>(key);
    // Going through 32 unsigned bits brings negative coordinates back: upper bits 0xffffffff
    // become q = -1.
    auto q = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32));
    auto r = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xffffffffu));
    return WorldSpace::ToScene(layout.CenterX(q, r), 0.0, layout.CenterZ(r));
}

float CameraFraming::Top(const HexLayout& layout, int layer) {
    // The headroom is added after scaling, so it is in scene units, not layout units.
    return static_cast<float>(layout.CellTopY(layer) * SceneScale) + TankHeadroom;
}

float CameraFraming::Bottom(const HexLayout& layout, int layer) {
    return static_cast<float>(layout.CellBottomY(layer) * SceneScale);
}

glm::vec3 CameraFraming::Heading(int h) {
    // Step 4 is 90 degrees, which points along z; step 0 points along x.
    float angle = static_cast<float>(h) * HeadingStepDegrees * DegreesToRadians;
    return {std::cos(angle), 0.0f, std::sin(angle)};
}

std::int64_t CameraFraming::Key(int q, int r) {
    std::uint64_t high = static_cast<std::uint64_t>(static_cast<std::uint32_t>(q)) << 32;
    // The cast of r to 32 unsigned bits is needed: a negative r widened with its sign would fill
    // the upper half with ones and destroy q.
    return static_cast<std::int64_t>(high | static_cast<std::uint32_t>(r));
}

}  // namespace tarvik
