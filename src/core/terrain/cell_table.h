#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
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
            const Entry& operator*() const { return _table->_slots[_slot]; }
            const Entry* operator->() const { return &_table->_slots[_slot]; }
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
                while (_slot < _table->_slots.size() && _table->_live[_slot] == 0) {
                    ++_slot;
                }
            }

            const CellTable* _table = nullptr;
            size_t _slot = 0;
        };

        [[nodiscard]] Iterator begin() const { return Iterator(_table, 0); }
        [[nodiscard]] Iterator end() const { return Iterator(_table, _table->_slots.size()); }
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
        if (_count == 0) {
            return nullptr;
        }
        const size_t mask = _index.size() - 1;
        for (size_t pos = Home(key);; pos = (pos + 1) & mask) {
            const uint32_t entry = _index[pos];
            if (entry == 0) {
                return nullptr;
            }
            const Entry& slot = _slots[entry - 1];
            if (slot.Key == key) {
                return &slot.Cell;
            }
        }
    }

    /// Stores or replaces the value; returns the value it replaced, if any.
    std::optional<Value> Set(const CellKey& key, const Value& value) {
        if (const Value* found = Find(key)) {
            Value* stored = const_cast<Value*>(found);
            Value before = *stored;
            *stored = value;
            return before;
        }
        ReserveIndex(static_cast<size_t>(_count) + 1);
        uint32_t slot = 0;
        if (!_free.empty()) {
            slot = _free.back();
            _free.pop_back();
            _slots[slot] = Entry{key, value};
            _live[slot] = 1;
        } else {
            slot = static_cast<uint32_t>(_slots.size());
            _slots.push_back(Entry{key, value});
            _live.push_back(1);
        }
        PlaceInIndex(key, slot);
        ++_count;
        return std::nullopt;
    }

    /// Removes the key; returns the value removed, if there was one.
    std::optional<Value> Remove(const CellKey& key) {
        if (_count == 0) {
            return std::nullopt;
        }
        const size_t mask = _index.size() - 1;
        size_t hole = Home(key);
        while (true) {
            const uint32_t entry = _index[hole];
            if (entry == 0) {
                return std::nullopt;
            }
            if (_slots[entry - 1].Key == key) {
                break;
            }
            hole = (hole + 1) & mask;
        }
        const uint32_t slot = _index[hole] - 1;
        Value removed = _slots[slot].Cell;
        _live[slot] = 0;
        _free.push_back(slot);
        --_count;
        // Backward-shift deletion keeps every probe chain unbroken without tombstones.
        for (size_t next = (hole + 1) & mask; _index[next] != 0; next = (next + 1) & mask) {
            const size_t home = Home(_slots[_index[next] - 1].Key);
            const bool staysPut = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
            if (!staysPut) {
                _index[hole] = _index[next];
                hole = next;
            }
        }
        _index[hole] = 0;
        return removed;
    }

    /// The same entries in the same order, with vacated slots closed up and forgotten.
    ///
    /// A vacated slot that nothing will reuse is the same as no slot at all for the order of enumeration, so while
    /// such dead slots are few they stay in place and the copy is plain memory; once they make up a quarter of the
    /// table they are squeezed out.
    [[nodiscard]] CellTable Compacted() const {
        CellTable out;
        const size_t dead = _slots.size() - static_cast<size_t>(_count);
        if (dead * 4 <= _slots.size()) {
            out._slots = _slots;
            out._live = _live;
            out._index = _index;
            out._shift = _shift;
            out._count = _count;
            return out;
        }
        out._slots.reserve(static_cast<size_t>(_count));
        for (size_t slot = 0; slot < _slots.size(); ++slot) {
            if (_live[slot] != 0) {
                out._slots.push_back(_slots[slot]);
            }
        }
        out._live.assign(out._slots.size(), 1);
        out._count = _count;
        out.ReserveIndex(static_cast<size_t>(_count));
        return out;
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

    /// Makes room for count entries without further allocation.
    void Reserve(int32_t count) {
        if (count <= 0) {
            return;
        }
        _slots.reserve(static_cast<size_t>(count));
        _live.reserve(static_cast<size_t>(count));
        ReserveIndex(static_cast<size_t>(count));
    }

private:
    static constexpr size_t MinIndexSize = 16;

    [[nodiscard]] static uint64_t Hash(const CellKey& key) {
        uint64_t h = uint64_t{static_cast<uint32_t>(key.Q)} * 0x9E3779B97F4A7C15ull;
        h ^= uint64_t{static_cast<uint32_t>(key.R)} * 0xC2B2AE3D27D4EB4Full;
        h ^= uint64_t{static_cast<uint32_t>(key.Layer)} * 0x165667B19E3779F9ull;
        h ^= h >> 32;
        return h * 0xD6E8FEB86659FD93ull;
    }
    [[nodiscard]] size_t Home(const CellKey& key) const { return static_cast<size_t>(Hash(key) >> _shift); }

    /// Keeps the index at most half full for count entries.
    void ReserveIndex(size_t count) {
        size_t size = std::max(_index.size(), MinIndexSize);
        while (size / 2 < count) {
            size *= 2;
        }
        if (size == _index.size()) {
            return;
        }
        int bits = 0;
        while ((size_t{1} << bits) < size) {
            ++bits;
        }
        _index.assign(size, 0);
        _shift = 64 - bits;
        for (size_t slot = 0; slot < _slots.size(); ++slot) {
            if (_live[slot] != 0) {
                PlaceInIndex(_slots[slot].Key, static_cast<uint32_t>(slot));
            }
        }
    }

    void PlaceInIndex(const CellKey& key, uint32_t slot) {
        const size_t mask = _index.size() - 1;
        size_t pos = Home(key);
        while (_index[pos] != 0) {
            pos = (pos + 1) & mask;
        }
        _index[pos] = slot + 1;
    }

    std::vector<Entry> _slots;
    std::vector<uint8_t> _live;
    std::vector<uint32_t> _free;
    /// Slot number + 1 at each position; 0 is an empty position. Empty, or a power of two in size.
    std::vector<uint32_t> _index;
    int _shift = 64;
    int32_t _count = 0;
};

}  // namespace tarvik
