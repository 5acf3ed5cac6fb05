/*
 * Copies textures into a ring of reusable buffers. Request fills the next slot before it returns,
 * and Take hands slots out in the same order, so every request, failed or not, needs exactly one
 * Take.
 */
#include "client/app/recording/readback_slots.h"

#include <exception>

#include "host/render/gpu/graphics.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/shading/color.h"

namespace tarvik {

ReadbackSlots::Readback ReadbackSlots::Request(RenderTexture& texture, int width, int height) {
    Readback request;
    request.Slot = _request;
    _request = (_request + 1) % Count;
    FrameBuffer& slot = _slots[static_cast<std::size_t>(request.Slot)];
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (slot.size() != bytes) {
        FrameBuffer(bytes).swap(slot);
    }
    try {
        std::span<Color32> pixels(reinterpret_cast<Color32*>(slot.data()), bytes / 4);
        Graphics::ReadTarget(&texture, 0, 0, width, height, 0, 0, width, pixels);
    } catch (const std::exception&) {
        // The slot stays used up, so the caller must still take it.
        request.Failed = true;
    }
    return request;
}

// The span points into the slot itself and must be copied before that slot is requested again or
// Dispose frees it.
std::span<const std::uint8_t> ReadbackSlots::Take() {
    const FrameBuffer& slot = _slots[static_cast<std::size_t>(_take)];
    _take = (_take + 1) % Count;
    return slot;
}

void ReadbackSlots::Dispose() {
    for (FrameBuffer& slot : _slots) {
        FrameBuffer().swap(slot);
    }
    _request = 0;
    _take = 0;
}

}  // namespace tarvik
