#pragma once

#include <cstddef>
#include <mutex>

namespace tarvik {

/// What a socket has read and its reader has not yet taken, counted between the thread that reads and the reader's.
/// Reading stops while the count is over the limit and goes on once the reader has taken it down to half, so that
/// TCP holds the sender back: a reader that lags costs the limit and one message, however much the peer sends.
class UnreadBudget {
public:
    /// Each message counts its bytes and this much besides: keeping it costs a string, a queue entry and a posted
    /// call, so that a flood of empty messages is bounded too.
    static constexpr std::size_t MessageOverheadBytes = 256;
    /// The least limit: a cap on small messages must not make a burst of them wait on every few.
    static constexpr std::size_t MinimumLimitBytes = 64 * 1024;

    /// For messages of at most `maxMessageBytes`: the limit is four of the largest, and at least the minimum.
    explicit UnreadBudget(std::size_t maxMessageBytes);
    UnreadBudget(const UnreadBudget&) = delete;
    UnreadBudget& operator=(const UnreadBudget&) = delete;

    /// The reading side: a message of `bytes` was read. True when reading must stop until `Take` lets it go on.
    [[nodiscard]] bool Add(std::size_t bytes);
    /// The reader's side: a message of `bytes` was taken. True, once, when reading had stopped and may go on.
    [[nodiscard]] bool Take(std::size_t bytes);
    /// Nothing is unread any more (what was kept was dropped); reading may go on.
    void Clear();

    [[nodiscard]] std::size_t LimitBytes() const { return _limit; }

private:
    std::mutex _lock;
    const std::size_t _limit;
    std::size_t _unread = 0;
    bool _stopped = false;
};

}  // namespace tarvik
