#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

namespace tarvik {

/// A fixed queue from one producer thread to one consumer thread, without locks or allocation.
/// `Capacity` must be a power of two.
template <class T, std::size_t Capacity>
class CommandRing {
    static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0, "Capacity must be a power of two");

public:
    /// Producer side; false when the ring is full.
    bool TryPush(const T& item) {
        std::size_t head = _head.load(std::memory_order_relaxed);
        if (head - _tail.load(std::memory_order_acquire) == Capacity) {
            return false;
        }
        _items[head & (Capacity - 1)] = item;
        _head.store(head + 1, std::memory_order_release);
        return true;
    }

    /// Consumer side; none when empty.
    std::optional<T> TryPop() {
        std::size_t tail = _tail.load(std::memory_order_relaxed);
        if (tail == _head.load(std::memory_order_acquire)) {
            return std::nullopt;
        }
        T item = _items[tail & (Capacity - 1)];
        _tail.store(tail + 1, std::memory_order_release);
        return item;
    }

private:
    std::array<T, Capacity> _items{};
    // Apart, so that the two threads do not share a cache line.
    alignas(64) std::atomic<std::size_t> _head{0};
    alignas(64) std::atomic<std::size_t> _tail{0};
};

}  // namespace tarvik
