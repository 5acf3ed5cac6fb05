#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvik {

/// A map from code to a 32-bit value that enumerates in insertion order, as the notebook file lists its members.
/// Keys compare by their bytes. Small: a lookup walks the list.
class StampMap {
public:
    using Entry = std::pair<std::string, int32_t>;

    /// 0 when absent.
    [[nodiscard]] int32_t Get(std::string_view key) const;
    /// Replaces the value of a present key in place, else appends.
    void Set(std::string_view key, int32_t value);
    void Clear() { _entries.clear(); }

    [[nodiscard]] int Count() const { return static_cast<int>(_entries.size()); }
    [[nodiscard]] std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
    [[nodiscard]] std::vector<Entry>::const_iterator end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
};

}  // namespace tarvik
