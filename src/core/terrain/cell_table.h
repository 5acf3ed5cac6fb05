#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

/// One (key, value) pair of a cell table.
template <typename Value>
struct CellEntry {
    CellKey Key;
    Value Cell;
};

/// The storage of the terrain, overlay and fire grids: a slot table in insertion order with an open-addressing
/// index over it. Keys may be anywhere, also far outside a map or at the ends of the 32-bit range.
///
/// Enumeration order is part of the rules: a new key takes the slot vacated most recently (last vacated, first
/// reused), else a new slot after all others; replacing a value keeps its slot. `Compacted` keeps that order with
/// the vacated slots closed up and no memory of them. A plain copy still remembers the vacated slots, so it is not a
/// compacted table: the two differ at the next insertion.
///
/// Compacted copies share their storage until one of them is written: a clone costs one reference, and the first
/// change copies the storage (copy on write). Distinct tables may be read and written from distinct threads.
template <typename Value>
class CellTable {
    static_assert(std::is_trivially_copyable_v<Value>, "cells are copied as flat memory");

public:
    using Entry = CellEntry<Value>;

    /// The live entries in table order. Any change to the table invalidates the range and its iterators.
    class Range {
    public:
        class Iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Entry;
            using difference_type = std::ptrdiff_t;
            using pointer = const Entry*;
            using reference = const Entry&;

            Iterator() = default;
            const Entry& operator*() const { return _table->_data->Slots[_slot]; }
            const Entry* operator->() const { return &_table->_data->Slots[_slot]; }
            Iterator& operator++() {
                ++_slot;
                SkipVacant();
                return *this;
            }
            Iterator operator++(int) {
                Iterator before = *this;
                ++*this;
                return before;
            }
            friend bool operator==(const Iterator& a, const Iterator& b) { return a._slot == b._slot; }

        private:
            friend class Range;
            Iterator(const CellTable* table, size_t slot) : _table(table), _slot(slot) { SkipVacant(); }
            void SkipVacant() {
                while (_slot < _table->SlotCount() && _table->_data->Live[_slot] == 0) {
                    ++_slot;
                }
            }

            const CellTable* _table = nullptr;
            size_t _slot = 0;
        };

        [[nodiscard]] Iterator begin() const { return Iterator(_table, 0); }
        [[nodiscard]] Iterator end() const { return Iterator(_table, _table->SlotCount()); }
        [[nodiscard]] bool empty() const { return _table->_count == 0; }
        [[nodiscard]] size_t size() const { return static_cast<size_t>(_table->_count); }

    private:
        friend class CellTable;
        explicit Range(const CellTable* table) : _table(table) {}
        const CellTable* _table;
    };

    [[nodiscard]] int32_t Count() const { return _count; }
    [[nodiscard]] bool Contains(const CellKey& key) const { return Find(key) != nullptr; }

    /// The value stored for the key, or null. The pointer is invalidated by any change to the table.
    [[nodiscard]] const Value* Find(const CellKey& key) const {
        const size_t slot = SlotOf(key);
        return slot == NoSlot ? nullptr : &_data->Slots[slot].Cell;
    }

    /// Stores or replaces the value; returns the value it replaced, if any.
    std::optional<Value> Set(const CellKey& key, const Value& value) {
        if (const size_t found = SlotOf(key); found != NoSlot) {
            Entry& entry = Mutable().Slots[found];
            Value before = entry.Cell;
            entry.Cell = value;
            return before;
        }
        Storage& data = Mutable();
        ReserveIndex(data, static_cast<size_t>(_count) + 1);
        uint32_t slot = 0;
        if (!_free.empty()) {
            slot = _free.back();
            _free.pop_back();
            data.Slots[slot] = Entry{key, value};
            data.Live[slot] = 1;
        } else {
            slot = static_cast<uint32_t>(data.Slots.size());
            data.Slots.push_back(Entry{key, value});
            data.Live.push_back(1);
        }
        PlaceInIndex(data, key, slot);
        ++_count;
        return std::nullopt;
    }

    /// Removes the key; returns the value removed, if there was one.
    std::optional<Value> Remove(const CellKey& key) {
        if (!Contains(key)) {
            return std::nullopt;
        }
        Storage& data = Mutable();
        const size_t mask = data.Index.size() - 1;
        size_t hole = Home(key);
        while (data.Slots[data.Index[hole] - 1].Key != key) {
            hole = (hole + 1) & mask;
        }
        const uint32_t slot = data.Index[hole] - 1;
        Value removed = data.Slots[slot].Cell;
        data.Live[slot] = 0;
        _free.push_back(slot);
        --_count;
        // Backward-shift deletion keeps every probe chain unbroken without tombstones.
        for (size_t next = (hole + 1) & mask; data.Index[next] != 0; next = (next + 1) & mask) {
            const size_t home = Home(data.Slots[data.Index[next] - 1].Key);
            const bool staysPut = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
            if (!staysPut) {
                data.Index[hole] = data.Index[next];
                hole = next;
            }
        }
        data.Index[hole] = 0;
        return removed;
    }

    /// The same entries in the same order, with vacated slots closed up and forgotten.
    ///
    /// A vacated slot that nothing will reuse is the same as no slot at all for the order of enumeration, so while
    /// such dead slots are few they stay in place and the copy shares this table's storage; once they make up a
    /// quarter of the table they are squeezed out.
    [[nodiscard]] CellTable Compacted() const {
        CellTable out;
        CompactedInto(out);
        return out;
    }

    /// Makes target what Compacted gives, the memory target owns alone kept for its next write: a table copied
    /// into again and again writes its copies into the same memory.
    void CompactedInto(CellTable& target) const {
        target.KeepAsSpare();
        target._free.clear();
        target._shift = 64;
        target._count = 0;
        if (_count == 0) {
            return;
        }
        const size_t slots = SlotCount();
        const size_t dead = slots - static_cast<size_t>(_count);
        if (dead * 4 <= slots) {
            target._data = _data;
            target._shift = _shift;
            target._count = _count;
            return;
        }
        Storage& fresh = target.Mutable();
        fresh.Slots.reserve(static_cast<size_t>(_count));
        for (size_t slot = 0; slot < slots; ++slot) {
            if (_data->Live[slot] != 0) {
                fresh.Slots.push_back(_data->Slots[slot]);
            }
        }
        fresh.Live.assign(fresh.Slots.size(), 1);
        target._count = _count;
        target.ReserveIndex(fresh, static_cast<size_t>(_count));
    }

    [[nodiscard]] Range Entries() const { return Range(this); }

    /// Every key, in CellKey order.
    [[nodiscard]] std::vector<CellKey> SortedKeys() const {
        std::vector<CellKey> keys;
        keys.reserve(static_cast<size_t>(_count));
        for (const Entry& entry : Entries()) {
            keys.push_back(entry.Key);
        }
        std::sort(keys.begin(), keys.end());
        return keys;
    }

private:
    static constexpr size_t MinIndexSize = 16;

    /// What copies share until one of them writes.
    struct Storage {
        std::vector<Entry> Slots;
        std::vector<uint8_t> Live;
        /// Slot number + 1 at each position; 0 is an empty position. Empty, or a power of two in size.
        std::vector<uint32_t> Index;
    };

    static constexpr size_t NoSlot = static_cast<size_t>(-1);

    [[nodiscard]] size_t SlotCount() const { return _data ? _data->Slots.size() : 0; }

    [[nodiscard]] size_t SlotOf(const CellKey& key) const {
        if (_count == 0) {
            return NoSlot;
        }
        const Storage& data = *_data;
        const size_t mask = data.Index.size() - 1;
        for (size_t pos = Home(key);; pos = (pos + 1) & mask) {
            const uint32_t entry = data.Index[pos];
            if (entry == 0) {
                return NoSlot;
            }
            if (data.Slots[entry - 1].Key == key) {
                return entry - 1;
            }
        }
    }

    /// The storage, made private to this table first when another table shares it.
    Storage& Mutable() {
        if (!_data) {
            _data = TakeSpare();
        } else if (_data.use_count() > 1) {
            std::shared_ptr<Storage> own = TakeSpare();
            own->Slots = _data->Slots;
            own->Live = _data->Live;
            own->Index = _data->Index;
            _data = std::move(own);
        }
        return *_data;
    }

    /// Empty storage: the spare's memory when there is a spare.
    std::shared_ptr<Storage> TakeSpare() {
        if (_spare.Memory == nullptr) {
            return std::make_shared<Storage>();
        }
        std::shared_ptr<Storage> storage = std::move(_spare.Memory);
        storage->Slots.clear();
        storage->Live.clear();
        storage->Index.clear();
        return storage;
    }

    /// Lets go of the storage, keeping it as the spare when no other table shares it.
    void KeepAsSpare() {
        if (_data != nullptr && _data.use_count() == 1 && _spare.Memory == nullptr) {
            _spare.Memory = std::move(_data);
        }
        _data.reset();
    }

    [[nodiscard]] static uint64_t Hash(const CellKey& key) {
        uint64_t h = uint64_t{static_cast<uint32_t>(key.Q)} * 0x9E3779B97F4A7C15ull;
        h ^= uint64_t{static_cast<uint32_t>(key.R)} * 0xC2B2AE3D27D4EB4Full;
        h ^= uint64_t{static_cast<uint32_t>(key.Layer)} * 0x165667B19E3779F9ull;
        h ^= h >> 32;
        return h * 0xD6E8FEB86659FD93ull;
    }
    [[nodiscard]] size_t Home(const CellKey& key) const { return static_cast<size_t>(Hash(key) >> _shift); }

    /// Keeps the index at most half full for count entries.
    void ReserveIndex(Storage& data, size_t count) {
        size_t size = std::max(data.Index.size(), MinIndexSize);
        while (size / 2 < count) {
            size *= 2;
        }
        if (size == data.Index.size()) {
            return;
        }
        int bits = 0;
        while ((size_t{1} << bits) < size) {
            ++bits;
        }
        data.Index.assign(size, 0);
        _shift = 64 - bits;
        for (size_t slot = 0; slot < data.Slots.size(); ++slot) {
            if (data.Live[slot] != 0) {
                PlaceInIndex(data, data.Slots[slot].Key, static_cast<uint32_t>(slot));
            }
        }
    }

    void PlaceInIndex(Storage& data, const CellKey& key, uint32_t slot) {
        const size_t mask = data.Index.size() - 1;
        size_t pos = Home(key);
        while (data.Index[pos] != 0) {
            pos = (pos + 1) & mask;
        }
        data.Index[pos] = slot + 1;
    }

    /// Storage no table shares, kept for the next write; a copy of the table starts without one.
    struct Spare {
        std::shared_ptr<Storage> Memory;

        Spare() = default;
        Spare(const Spare&) {}
        Spare& operator=(const Spare&) { return *this; }
        Spare(Spare&&) noexcept = default;
        Spare& operator=(Spare&&) noexcept = default;
        ~Spare() = default;
    };

    std::shared_ptr<Storage> _data;
    Spare _spare;
    /// Vacated slots, last vacated on top; this table's own, never shared.
    std::vector<uint32_t> _free;
    int _shift = 64;
    int32_t _count = 0;
};

}  // namespace tarvik
