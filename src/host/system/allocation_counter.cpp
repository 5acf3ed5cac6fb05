#include "host/system/allocation_counter.h"

#include <algorithm>
#include <cstdlib>
#include <new>

// Every `new` of the program comes through here, so that the main thread's share can be counted.
// malloc and free do the work; the GL driver and SDL call malloc directly and are not counted.

namespace {

struct Counter {
    bool Counting = false;
    std::uint64_t Bytes = 0;
    std::uint64_t Allocations = 0;
};

thread_local Counter t_counter;

// Static initialisation runs on the main thread, before any other thread exists.
const bool MainThreadMarked = [] {
    t_counter.Counting = true;
    return true;
}();

void Count(std::size_t size) {
    Counter& counter = t_counter;
    if (counter.Counting) {
        counter.Bytes += size;
        ++counter.Allocations;
    }
}

void* Allocate(std::size_t size) {
    Count(size);
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    Count(size);
    auto align = static_cast<std::size_t>(alignment);
    std::size_t rounded = (std::max<std::size_t>(size, 1) + align - 1) / align * align;
    void* memory = std::aligned_alloc(align, rounded);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

}  // namespace

namespace tarvik::AllocationCounter {

std::uint64_t MainThreadBytes() {
    (void)MainThreadMarked;
    return t_counter.Counting ? t_counter.Bytes : 0;
}

std::uint64_t MainThreadAllocations() {
    return t_counter.Counting ? t_counter.Allocations : 0;
}

}  // namespace tarvik::AllocationCounter

// NOLINTBEGIN(cppcoreguidelines-no-malloc): the replacement of the global allocation functions
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
// NOLINTEND(cppcoreguidelines-no-malloc)
