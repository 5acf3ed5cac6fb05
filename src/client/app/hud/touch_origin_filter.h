#pragma once

#include <cstdint>
#include <vector>

namespace tarvik {

/// The fingers whose touch began over the HUD, so that two-finger gestures leave them alone. Reuses its storage.
class TouchOriginFilter {
public:
    /// Enters the finger when it began over the HUD, else forgets it.
    void Begin(int64_t fingerId, bool overUi);
    /// Neither finger began over the HUD.
    [[nodiscard]] bool Allows(int64_t first, int64_t second) const;
    void End(int64_t fingerId);
    void Clear();
    [[nodiscard]] bool Blocked(int64_t fingerId) const;

private:
    std::vector<int64_t> _blocked;
};

}  // namespace tarvik
