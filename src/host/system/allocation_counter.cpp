#include "host/system/allocation_counter.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>

// Every `new` of the program comes through here, so that the main thread's share can be counted.
// malloc and free do the work; the GL driver and SDL call malloc directly and are not counted in the bytes of new.
// Where the C library lets the program stand in for malloc (glibc, without a sanitizer, which stands in for it
// itself), the heap total counts every `new` of the main thread and, beside them, the calls of the malloc family that
// the program's own code makes there: those whose caller lies in the executable, not in a shared library such as the
// GL driver, SDL or FreeType. A request the C library refuses counts nothing.

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(hwaddress_sanitizer) || __has_feature(leak_sanitizer)
#define TARVIK_SANITIZER_MALLOC 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_HWADDRESS__)
#define TARVIK_SANITIZER_MALLOC 1
#endif
#if defined(__GLIBC__) && !defined(TARVIK_SANITIZER_MALLOC)
#define TARVIK_COUNT_HEAP_CALLS 1
#else
#define TARVIK_COUNT_HEAP_CALLS 0
#endif

#if TARVIK_COUNT_HEAP_CALLS
// The linker's bounds of the executable's code.
extern "C" const char __executable_start;
extern "C" const char etext;
#endif

namespace {

struct Counter {
    bool Counting = false;
    std::uint64_t Bytes = 0;
    std::uint64_t Allocations = 0;
    std::uint64_t HeapCalls = 0;
    std::uint64_t HeapBytes = 0;
};

thread_local Counter t_counter;

// Static initialisation runs on the main thread, before any other thread exists.
const bool MainThreadMarked = [] {
    t_counter.Counting = true;
    return true;
}();

#if TARVIK_COUNT_HEAP_CALLS
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}
#endif

// A `new` that was granted.
void Count(std::size_t size) {
    Counter& counter = t_counter;
    if (counter.Counting) {
        counter.Bytes += size;
        ++counter.Allocations;
        ++counter.HeapCalls;
        counter.HeapBytes += size;
    }
}

// The C library's own allocation, past the stand-ins, which would count a `new` a second time.
void* RawAllocate(std::size_t size) {
#if TARVIK_COUNT_HEAP_CALLS
    return __libc_malloc(size);
#else
    return std::malloc(size);                    // NOLINT(cppcoreguidelines-no-malloc)
#endif
}

void* RawAllocateAligned(std::size_t alignment, std::size_t size) {
#if TARVIK_COUNT_HEAP_CALLS
    return __libc_memalign(alignment, size);
#else
    return std::aligned_alloc(alignment, size);  // NOLINT(cppcoreguidelines-no-malloc)
#endif
}

void* Allocate(std::size_t size) {
    void* memory = RawAllocate(size != 0 ? size : 1);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    Count(size);
    return memory;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    auto align = static_cast<std::size_t>(alignment);
    std::size_t rounded = (std::max<std::size_t>(size, 1) + align - 1) / align * align;
    void* memory = RawAllocateAligned(align, rounded);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    Count(size);
    return memory;
}

#if TARVIK_COUNT_HEAP_CALLS
// The main executable's thread-local storage needs no allocation of its own, so malloc may read it. Counts a call
// the C library granted (`memory` not null) when it came from the executable's own code.
void* CountHeapCall(const void* caller, std::size_t size, void* memory) {
    Counter& counter = t_counter;
    const auto at = reinterpret_cast<std::uintptr_t>(caller);
    if (memory != nullptr && counter.Counting && at >= reinterpret_cast<std::uintptr_t>(&__executable_start) &&
        at < reinterpret_cast<std::uintptr_t>(&etext)) {
        ++counter.HeapCalls;
        counter.HeapBytes += size;
    }
    return memory;
}
#endif

}  // namespace

#if TARVIK_COUNT_HEAP_CALLS
extern "C" {
// NOLINTBEGIN(cppcoreguidelines-no-malloc): the stand-ins for the C library's allocation functions
void* malloc(std::size_t size) {
    return CountHeapCall(__builtin_return_address(0), size, __libc_malloc(size));
}
void* calloc(std::size_t count, std::size_t size) {
    // A product that overflows is refused by calloc itself.
    return CountHeapCall(__builtin_return_address(0), count * size, __libc_calloc(count, size));
}
void* realloc(void* memory, std::size_t size) {
    return CountHeapCall(__builtin_return_address(0), size, __libc_realloc(memory, size));
}
void* memalign(std::size_t alignment, std::size_t size) {
    return CountHeapCall(__builtin_return_address(0), size, __libc_memalign(alignment, size));
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return CountHeapCall(__builtin_return_address(0), size, __libc_memalign(alignment, size));
}
int posix_memalign(void** memory, std::size_t alignment, std::size_t size) {
    if (alignment == 0 || alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* block = CountHeapCall(__builtin_return_address(0), size, __libc_memalign(alignment, size));
    if (block == nullptr) {
        return ENOMEM;
    }
    *memory = block;
    return 0;
}
// NOLINTEND(cppcoreguidelines-no-malloc)
}
#endif

namespace tarvik::AllocationCounter {

std::uint64_t MainThreadBytes() {
    (void)MainThreadMarked;
    return t_counter.Counting ? t_counter.Bytes : 0;
}

std::uint64_t MainThreadAllocations() {
    return t_counter.Counting ? t_counter.Allocations : 0;
}

bool CountsHeapCalls() {
    return TARVIK_COUNT_HEAP_CALLS != 0;
}

std::uint64_t MainThreadHeapCalls() {
    return t_counter.Counting ? t_counter.HeapCalls : 0;
}

std::uint64_t MainThreadHeapBytes() {
    return t_counter.Counting ? t_counter.HeapBytes : 0;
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
