/*
 * Hands the battle rules' near misses to the client as its own Hit type, so that callers need not
 * know the finder's.
 */
#include "client/services/feel/near_miss_rule.h"

#include "core/battle/stats/near_miss_finder.h"

namespace tarvik {
namespace NearMissRule {

namespace {

std::vector<NearMissFinder::Hit>& Scratch() {
    // Built on the first call and kept, so its capacity serves later scans. A nested or concurrent
    // Find would overwrite the list.
    static std::vector<NearMissFinder::Hit> scratch = [] {
        std::vector<NearMissFinder::Hit> list;
        list.reserve(8);
        return list;
    }();
    return scratch;
}

}  // namespace

int Find(const ActionResolved* ev, const BattleState* before, std::vector<Hit>& output) {
    std::vector<NearMissFinder::Hit>& scratch = Scratch();
    NearMissFinder::Find(ev, before, scratch);
    // Results of an earlier call in the caller's list are dropped, so the returned count covers
    // this action alone.
    output.clear();
    for (const NearMissFinder::Hit& hit : scratch) {
        output.push_back(Hit{.Seat = hit.Seat, .Impact = hit.Impact, .Tick = hit.Tick});
    }
    return static_cast<int>(output.size());
}

bool IsClose(const CellKey& support, const CellKey& impact, int radius) {
    return NearMissFinder::IsClose(support, impact, radius);
}

}  // namespace NearMissRule
}  // namespace tarvik
