#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace tarvik {

/// One captured frame: width x height RGBA pixels, 4 bytes each.
using FrameBuffer = std::vector<std::uint8_t>;

/// The writer side of a recording: frames pushed on the main thread are written in order on a
/// background thread "TarvikRecordWriter". Buffers are pooled, and the queue holds at most
/// `QueueFrames`, so a slow writer blocks capture instead of growing memory. The first failure of
/// the writer stops the writing but not the counting.
class FrameSink {
public:
    static constexpr int QueueFrames = 6;
    static constexpr int PoolCapacity = 14;

    FrameSink(const FrameSink&) = delete;
    FrameSink& operator=(const FrameSink&) = delete;
    /// Joins the writer (after `Dispose`), so a sink is never freed under its running thread.
    virtual ~FrameSink();

    [[nodiscard]] int Width() const { return _width; }
    [[nodiscard]] int Height() const { return _height; }
    [[nodiscard]] std::size_t FrameBytes() const;
    /// Frames taken by the writer, written or (after a failure) skipped.
    [[nodiscard]] int Written() const { return _written.load(std::memory_order_acquire); }
    /// The writer's first failure as "type: message", or none.
    [[nodiscard]] std::optional<std::string> Error() const;

    /// A buffer of exactly `FrameBytes`: a recycled one (it still holds an earlier frame) or a new black one.
    [[nodiscard]] FrameBuffer Rent();
    /// Hands a frame to the writer, waiting while the queue is full. After a failure or once
    /// finished the buffer goes straight back to the pool. A writer that takes no frame for
    /// `StallTimeoutMs` is given up: the failure is recorded, the sink is abandoned and capture goes on.
    void Push(FrameBuffer frame);

    /// How long capture waits on a full queue before it gives the writer up.
    int StallTimeoutMs = 180000;

    /// Lets the writer drain the queue and end, waiting up to `timeoutMs`. The writer's error, none
    /// when all went well, or "writer did not finish in time".
    [[nodiscard]] virtual std::optional<std::string> Finish(int timeoutMs);
    /// Empties the queue and the pool.
    virtual void Dispose();

protected:
    FrameSink(int width, int height);
    /// Starts the writer thread; the concrete sink calls it once it is ready to write.
    void StartWriter();
    /// Writes one frame; `index` counts from 0. Throws on failure.
    virtual void WriteFrame(std::span<const std::uint8_t> rgba, int index) = 0;
    /// Frees a writer stuck on what it writes to, so it can drain and end; main thread, after a stall.
    virtual void Abandon() {}
    /// Waits for the writer thread to end and joins it (no-op when it was never started or joined).
    void JoinWriter();
    [[nodiscard]] bool WriterRunning() const;

private:
    void Run();
    void RecordError(std::string error);
    [[nodiscard]] bool HasError() const;

    std::array<FrameBuffer, QueueFrames> _queue;
    int _queueHead = 0;
    int _queueCount = 0;
    std::vector<FrameBuffer> _pool;
    mutable std::mutex _lock;
    std::condition_variable _changed;
    bool _completed = false;
    bool _writerDone = false;
    std::thread _thread;
    int _width;
    int _height;
    std::atomic<int> _written{0};
    std::optional<std::string> _error;  // under _lock
    std::atomic<bool> _failed{false};
};

}  // namespace tarvik
