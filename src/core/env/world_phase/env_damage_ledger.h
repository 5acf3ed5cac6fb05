#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvik {

class EffectContext;

/// The environment damage of one world phase, booked per seat and dealt once at the end under a per-phase cap.
class EnvDamageLedger {
public:
    /// Detail and amount, in booking order.
    using Entry = std::pair<std::optional<std::string>, int32_t>;

    /// Appends an entry; amounts of 0 or less are ignored.
    void Add(int32_t seat, int32_t amount, std::optional<std::string_view> detail);
    /// The seat's booked damage; 0 for a seat without entries.
    [[nodiscard]] int32_t Total(int32_t seat) const;
    /// Deals the entries of every alive seat in seat order, at most cap per seat, each through the context's tank
    /// damage and the status rule of environment damage.
    void Apply(EffectContext& ctx, int32_t tick, int32_t cap) const;

private:
    std::map<int32_t, std::vector<Entry>> _entries;
};

}  // namespace tarvik
