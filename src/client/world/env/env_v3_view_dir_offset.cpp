// The arrow geometry of the weather root lives apart from the root's scene code, so that the views which point
// arrows (streams, local weather, ground marks) do not pull in the battle world.
#include "client/world/env/env_v3_view.h"
#include "client/world/scene/world_space.h"
#include "core/hex/hex_coord.h"
#include "core/hex/hex_layout.h"

namespace tarvik {

glm::vec3 EnvV3View::DirOffset(const HexLayout& layout, const CellKey& at, int dir) {
    if (dir < 0 || dir > 5) {
        return glm::vec3(0.0f);
    }
    HexCoord next = HexCoord(at.Q, at.R).Neighbor(dir);
    glm::vec3 from = WorldSpace::ToScene(layout.CenterX(at.Q, at.R), 0.0, layout.CenterZ(at.R));
    glm::vec3 to = WorldSpace::ToScene(layout.CenterX(next.Q, next.R), 0.0, layout.CenterZ(next.R));
    return {to.x - from.x, 0.0f, to.z - from.z};
}

}  // namespace tarvik
