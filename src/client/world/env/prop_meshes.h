#pragma once

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "host/render/shading/color.h"

namespace tarvik {

class Mesh;
class MeshFactory;

/// The procedural meshes of the island's props, in unit space around their own origins, with baked vertex colours.
/// Each is built on first use and shared for the rest of the run; users scale them to the map's hex and layer.
namespace PropMeshes {

/// "Canopy": a closed faceted tree crown, 56 flat facets between apexes at -0.4 and 1.08.
[[nodiscard]] const std::shared_ptr<Mesh>& Canopy();
/// "Bush": a lumpy green sphere swelling by up to 28 %.
[[nodiscard]] const std::shared_ptr<Mesh>& Bush();
/// "Boulder": a lumpy grey sphere swelling by up to 18 %.
[[nodiscard]] const std::shared_ptr<Mesh>& Boulder();
/// "FallingTreeCrown": seven slim crowns in one mesh, for toppling trees.
[[nodiscard]] const std::shared_ptr<Mesh>& FallingCrown();
/// "Trunk": one segment, radius 1 tapering to 0.92 over height 1.
[[nodiscard]] const std::shared_ptr<Mesh>& Trunk();
/// "TreeBranches": a short stem and three limbs.
[[nodiscard]] const std::shared_ptr<Mesh>& Branches();
/// "Rod": a unit cylinder.
[[nodiscard]] const std::shared_ptr<Mesh>& Rod();
/// "RodTip": a thin mast and a glowing ball.
[[nodiscard]] const std::shared_ptr<Mesh>& RodTip();

/// A new crown mesh "Canopy".
[[nodiscard]] std::shared_ptr<Mesh> Crown();
/// A new lumpy unit sphere: each vertex pushed out or in by up to bump, coloured from low (below) to high (above).
[[nodiscard]] std::shared_ptr<Mesh> Blob(const std::string& name, float bump, Color32 low, Color32 high, int seed);
/// A five-sided limb from the origin to end, radius 0.18 at the root and 0.06 at the end, no caps.
void Branch(MeshFactory& f, glm::vec3 end);
/// One flat crown triangle, shaded by its height and a per-facet hash, facing away from (0, 0.18, 0).
void CrownFacet(MeshFactory& f, glm::vec3 a, glm::vec3 b, glm::vec3 c, int side, int band);
/// A stable value in 0..1 (wrapping unsigned 32-bit arithmetic).
[[nodiscard]] float Hash(int x, int y, int z, int seed);

}  // namespace PropMeshes
}  // namespace tarvik
