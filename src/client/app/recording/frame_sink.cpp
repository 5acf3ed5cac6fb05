/*
 * Passes frames from the capturing thread to one writer thread through a fixed ring, and recycles
 * their buffers through a pool. Rent and Push run on the capture side, Run on the writer's, and a
 * concrete sink supplies WriteFrame. Queue, pool and the two end flags are shared under _lock, and
 * _changed signals both new work and free room. Finish sets _completed, and the writer answers
 * with _writerDone once the queue is empty.
 */
#include "client/app/recording/frame_sink.h"

#include <chrono>
#include <exception>
#include <string_view>

#include "host/app/log.h"

namespace tarvik {

namespace {

constexpr std::string_view WriterStalled = "writer stopped taking frames";

}  // namespace

FrameSink::FrameSink(int width, int height) : _width(width), _height(height) {
    _pool.reserve(PoolCapacity);
}

FrameSink::~FrameSink() {
    JoinWriter();
}

std::size_t FrameSink::FrameBytes() const {
    // Widening before the multiplication avoids int overflow. A 1920x1080 frame takes 8,294,400
    // bytes.
    return static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4;
}

std::optional<std::string> FrameSink::Error() const {
    std::lock_guard lock(_lock);
    return _error;
}

// Reads an atomic without the lock, so Push can call it while already holding _lock.
bool FrameSink::HasError() const {
    return _failed.load(std::memory_order_acquire);
}

FrameBuffer FrameSink::Rent() {
    {
        std::lock_guard lock(_lock);
        while (!_pool.empty()) {
            FrameBuffer buffer = std::move(_pool.back());
            _pool.pop_back();
            // A pooled buffer of another size is dropped here and the search goes on.
            if (buffer.size() == FrameBytes()) {
                return buffer;
            }
        }
    }
    return FrameBuffer(FrameBytes(), 0);
}

void FrameSink::Push(FrameBuffer frame) {
    std::unique_lock lock(_lock);
    if (HasError() || _completed) {
        _pool.push_back(std::move(frame));
        return;
    }
    if (!_changed.wait_for(lock, std::chrono::milliseconds(StallTimeoutMs),
                           [this] { return _queueCount < QueueFrames || _writerDone; })) {
        // The writer is stuck (an encoder that stopped reading): the game must not hang with it. Later frames go
        // straight back to the pool, and what is recorded beside the video goes on.
        _pool.push_back(std::move(frame));
        // RecordError takes the same mutex, which is not recursive, so holding it here would
        // deadlock.
        lock.unlock();
        RecordError(std::string(WriterStalled));
        Abandon();
        return;
    }
    if (_writerDone) {
        _pool.push_back(std::move(frame));
        return;
    }
    // With head 4 and 3 frames waiting, the new one goes to (4 + 3) % 6 = 1.
    _queue[(_queueHead + _queueCount) % QueueFrames] = std::move(frame);
    ++_queueCount;
    _changed.notify_all();
}

void FrameSink::Run() {
    for (;;) {
        FrameBuffer frame;
        {
            std::unique_lock lock(_lock);
            // _completed ends the wait but not the loop: the writer leaves only on an empty queue,
            // so frames queued before Finish are still handled.
            _changed.wait(lock, [this] { return _queueCount > 0 || _completed; });
            if (_queueCount == 0) {
                _writerDone = true;
                _changed.notify_all();
                return;
            }
            frame = std::move(_queue[_queueHead]);
            _queueHead = (_queueHead + 1) % QueueFrames;
            --_queueCount;
            _changed.notify_all();
        }
        // Writing happens outside the lock, so capture can queue frames meanwhile. Only this
        // thread raises _written, which makes it a steady frame index.
        if (!HasError()) {
            try {
                WriteFrame(frame, Written());
                _written.fetch_add(1, std::memory_order_acq_rel);
            } catch (const std::exception& error) {
                RecordError(Log::Describe(error));
            } catch (...) {
                RecordError("unknown: writing a frame failed");
            }
        } else {
            // The frame still counts, so the summary says how long the video should have been.
            _written.fetch_add(1, std::memory_order_acq_rel);
        }
        std::lock_guard lock(_lock);
        _pool.push_back(std::move(frame));
    }
}

void FrameSink::RecordError(std::string error) {
    std::lock_guard lock(_lock);
    if (!_error) {
        _error = std::move(error);
    }
    _failed.store(true, std::memory_order_release);
}

std::optional<std::string> FrameSink::Finish(int timeoutMs) {
    std::unique_lock lock(_lock);
    _completed = true;
    _changed.notify_all();
    if (!_thread.joinable()) {
        return _error;
    }
    const bool done = _changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return _writerDone; });
    // The thread stays joinable after a timeout, and JoinWriter still has to wait for it later.
    if (!done) {
        return std::string("writer did not finish in time");
    }
    lock.unlock();
    _thread.join();
    return Error();
}

bool FrameSink::WriterRunning() const {
    std::lock_guard lock(_lock);
    return _thread.joinable() && !_writerDone;
}

// The lock is released before the join, because the writer needs it to drain the queue and end.
void FrameSink::JoinWriter() {
    {
        std::lock_guard lock(_lock);
        _completed = true;
        _changed.notify_all();
    }
    if (_thread.joinable()) {
        _thread.join();
    }
}

void FrameSink::Dispose() {
    std::lock_guard lock(_lock);
    for (FrameBuffer& frame : _queue) {
        // Swapping with an empty buffer frees the memory, which clear() would keep.
        FrameBuffer().swap(frame);
    }
    _queueHead = 0;
    _queueCount = 0;
    std::vector<FrameBuffer>().swap(_pool);
}

}  // namespace tarvik
