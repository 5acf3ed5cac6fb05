#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "client/app/recording/frame_sink.h"

namespace tarvik {

class RenderTexture;

/// A ring of `Count` read-back buffers: requests take the next buffer in turn and results are taken
/// in the same order, so a frame's pixels stay apart from those of the requests still in flight.
class ReadbackSlots {
public:
    static constexpr int MaxInFlight = 4;
    static constexpr int Count = MaxInFlight + 1;

    /// A read-back into one slot. The host reads back at once, so a request is complete when made.
    struct Readback {
        bool Failed = false;
        int Slot = -1;
    };

    /// Reads `width` x `height` RGBA pixels of `texture` into the next slot, reallocating a slot of
    /// another size. A read-back that fails (no GL context) is a failed request.
    Readback Request(RenderTexture& texture, int width, int height);
    /// The next slot in request order.
    [[nodiscard]] std::span<const std::uint8_t> Take();
    /// Frees every slot.
    void Dispose();

private:
    std::array<FrameBuffer, Count> _slots;
    int _request = 0;
    int _take = 0;
};

}  // namespace tarvik
