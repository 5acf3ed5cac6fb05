/*
 * Keeps one process-wide table that gives each distinct name a dense index and turns an index back
 * into its name. Adding takes the mutex exclusively, searching by name shares it, and reading a
 * name by index takes no lock. MaterialId is a thin handle that forwards to this table.
 */
#include "core/terrain/material_id.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvik {
namespace {

/// Every name ever interned. Names are read by index without a lock: they live in blocks that are never moved or
/// freed, and a block's pointer is published before any index inside it is handed out.
class MaterialNames {
public:
    static MaterialNames& Instance() {
        static MaterialNames names;
        return names;
    }

    uint32_t Intern(std::string_view name) {
        {
            std::shared_lock lock(_mutex);
            if (auto found = _indexByName.find(name); found != _indexByName.end()) {
                return found->second;
            }
        }
        // A shared lock cannot be upgraded, so it was released above. Another thread may have
        // added the name in between, hence the second search.
        std::unique_lock lock(_mutex);
        if (auto found = _indexByName.find(name); found != _indexByName.end()) {
            return found->second;
        }
        return Add(name);
    }

    std::optional<uint32_t> Find(std::string_view name) const {
        std::shared_lock lock(_mutex);
        if (auto found = _indexByName.find(name); found != _indexByName.end()) {
            return found->second;
        }
        return std::nullopt;
    }

    const std::string& Name(uint32_t index) const {
        // Index 300 lies in block 1 at place 44. The index must come from Intern or Find, or be
        // the default 0.
        const Block* block = _blocks[index / BlockSize].load(std::memory_order_acquire);
        return *(*block)[index % BlockSize];
    }

private:
    static constexpr uint32_t BlockSize = 256;
    static constexpr uint32_t BlockCount = 16384;
    using Block = std::array<const std::string*, BlockSize>;

    struct NameHash {
        using is_transparent = void;
        // Hashing a string_view, together with is_transparent, lets find work without building a
        // std::string.
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    // The empty name must be added first, because a default MaterialId holds index 0.
    MaterialNames() { Add(""); }

    // Outside the constructor, the caller must hold the exclusive lock.
    uint32_t Add(std::string_view name) {
        // Tested before anything is inserted, so at the limit of 256 * 16384 = 4194304 names the
        // table stays unchanged.
        if (_count == BlockSize * BlockCount) {
            throw std::length_error("Too many distinct material ids");
        }
        // The map's keys keep their addresses when it rehashes, so the blocks can point straight
        // at them.
        auto [entry, inserted] = _indexByName.emplace(std::string(name), _count);
        (void)inserted;
        const uint32_t index = _count;
        if (index % BlockSize == 0) {
            _ownedBlocks.push_back(std::make_unique<Block>());
            _blocks[index / BlockSize].store(_ownedBlocks.back().get(), std::memory_order_release);
        }
        (*_ownedBlocks.back())[index % BlockSize] = &entry->first;
        ++_count;
        return index;
    }

    mutable std::shared_mutex _mutex;
    std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> _indexByName;
    std::vector<std::unique_ptr<Block>> _ownedBlocks;
    std::array<std::atomic<const Block*>, BlockCount> _blocks{};
    uint32_t _count = 0;
};

}  // namespace

MaterialId::MaterialId(std::string_view name) : _index(MaterialNames::Instance().Intern(name)) {}

std::optional<MaterialId> MaterialId::Find(std::string_view name) {
    std::optional<uint32_t> index = MaterialNames::Instance().Find(name);
    if (!index) {
        return std::nullopt;
    }
    return MaterialId(*index, 0);
}

const std::string& MaterialId::Name() const {
    return MaterialNames::Instance().Name(_index);
}

}  // namespace tarvik
