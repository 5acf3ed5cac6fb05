/*
 * Replaces the program's global new and delete, so that allocations made through these forms meet
 * in one function that tallies them while counting is on. The totals only grow: a delete subtracts
 * nothing and nothing resets them, so a measurement is the difference between two tallies.
 */
#include "allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<int64_t> count{0};
std::atomic<int64_t> bytes{0};

void* Allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) {
        count.fetch_add(1, std::memory_order_relaxed);
        bytes.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed);
    }
    // malloc(0) may return null, which here would read as out of memory, so an empty request takes
    // one byte; the tally still adds 0.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

}  // namespace

// The replacements below pair malloc with free themselves; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace tarvik::AllocationCount {

void SetCounting(bool on) {
    counting.store(on, std::memory_order_relaxed);
}

Tally Now() {
    // Two separate loads: if another thread allocates between them, the count and the bytes belong
    // to slightly different moments.
    return {count.load(std::memory_order_relaxed), bytes.load(std::memory_order_relaxed)};
}

}  // namespace tarvik::AllocationCount
