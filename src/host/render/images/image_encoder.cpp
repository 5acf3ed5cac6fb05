#include "host/render/images/image_encoder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace tarvik::ImageEncoder {
namespace {

/// The encoder's working memory. Everything it allocates while it writes one image it frees again before it
/// returns, so each thread hands it out of blocks kept from its last image instead of going to the heap for each of
/// the thousands of small buffers of the compressor. Blocks beyond KeptBytes are let go after the image.
class Scratch {
public:
    /// Null, as from malloc, for a request that cannot be met: the encoder then reports the image as failed.
    void* Allocate(std::size_t size) {
        if (size > MaxRequest) {
            return nullptr;
        }
        size = Rounded(size);
        std::size_t at = _current;
        while (at < _blocks.size() && size > _blocks[at].Size - _blocks[at].Used) {
            ++at;
        }
        if (at == _blocks.size()) {
            const std::size_t blockSize = std::max(size, BlockBytes);
            std::unique_ptr<std::byte[]> memory(new (std::nothrow) std::byte[blockSize]);
            if (memory == nullptr) {
                // Nothing moved: the newest allocation can still grow where it stands.
                return nullptr;
            }
            _blocks.push_back({std::move(memory), blockSize, 0});
        }
        _current = at;
        Block& block = _blocks[_current];
        void* memory = block.Memory.get() + block.Used;
        block.Used += size;
        _last = memory;
        _lastSize = size;
        return memory;
    }

    void* Reallocate(void* memory, std::size_t oldSize, std::size_t size) {
        if (memory == nullptr) {
            return Allocate(size);
        }
        // The newest allocation grows where it stands while its block has room.
        if (memory == _last && size <= MaxRequest) {
            Block& block = _blocks[_current];
            const std::size_t grown = Rounded(size);
            if (grown <= block.Size - (block.Used - _lastSize)) {
                block.Used += grown - _lastSize;
                _lastSize = grown;
                return memory;
            }
        }
        // As realloc: where the memory cannot move, it stays as it was.
        void* moved = Allocate(size);
        if (moved != nullptr) {
            std::memcpy(moved, memory, std::min(oldSize, size));
        }
        return moved;
    }

    /// The image is written: every block is free again.
    void Reset() {
        std::size_t kept = 0;
        std::size_t i = 0;
        for (; i < _blocks.size() && kept + _blocks[i].Size <= KeptBytes; ++i) {
            kept += _blocks[i].Size;
            _blocks[i].Used = 0;
        }
        _blocks.resize(i);
        _current = 0;
        _last = nullptr;
        _lastSize = 0;
    }

private:
    static constexpr std::size_t BlockBytes = std::size_t{1} << 20;
    static constexpr std::size_t KeptBytes = std::size_t{16} << 20;
    /// Far beyond any picture; a size computed from one that overflowed comes out above it.
    static constexpr std::size_t MaxRequest = std::numeric_limits<std::size_t>::max() / 4;

    struct Block {
        std::unique_ptr<std::byte[]> Memory;
        std::size_t Size = 0;
        std::size_t Used = 0;
    };

    static std::size_t Rounded(std::size_t size) {
        constexpr std::size_t align = alignof(std::max_align_t);
        return (std::max<std::size_t>(size, 1) + align - 1) / align * align;
    }

    std::vector<Block> _blocks;
    std::size_t _current = 0;
    void* _last = nullptr;
    std::size_t _lastSize = 0;
};

Scratch& ThisThread() {
    thread_local Scratch scratch;
    return scratch;
}

/// Lets the thread's scratch go once the image is written, however the encoder ended.
struct ScratchUse {
    ScratchUse() = default;
    ScratchUse(const ScratchUse&) = delete;
    ScratchUse& operator=(const ScratchUse&) = delete;
    ~ScratchUse() { ThisThread().Reset(); }
};

}  // namespace
}  // namespace tarvik::ImageEncoder

#define STBIW_MALLOC(size) tarvik::ImageEncoder::ThisThread().Allocate(size)
#define STBIW_REALLOC_SIZED(memory, oldSize, size) tarvik::ImageEncoder::ThisThread().Reallocate(memory, oldSize, size)
#define STBIW_FREE(memory) ((void)(memory))
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace tarvik::ImageEncoder {

namespace {

void Append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    auto* begin = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

// The encoder's row order is one flag for all its formats. It is set once, before the first encode on any thread,
// and never changed, so concurrent encodes never race on it.
void ReadBottomRowFirst() {
    static const bool set = [] {
        stbi_flip_vertically_on_write(1);
        return true;
    }();
    (void)set;
}

}  // namespace

bool WritePng(int width, int height, const std::uint8_t* pixels, std::vector<std::uint8_t>& out) {
    ReadBottomRowFirst();
    const ScratchUse scratch;
    out.clear();
    return stbi_write_png_to_func(Append, &out, width, height, 4, pixels, width * 4) != 0;
}

bool WriteJpeg(int width, int height, const std::uint8_t* pixels, int quality, std::vector<std::uint8_t>& out) {
    ReadBottomRowFirst();
    const ScratchUse scratch;
    out.clear();
    return stbi_write_jpg_to_func(Append, &out, width, height, 4, pixels, quality) != 0;
}

}  // namespace tarvik::ImageEncoder
